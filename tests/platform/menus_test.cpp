// Menus: what the platform makes of menu texts.
#include <gtest/gtest.h>

#include "platform/Menus.h"

namespace {

TEST(StripHotkey, DropsEachAcceleratorMarkAndKeepsADoubledOne)
{
  const struct {
    const char* Text;
    const char* Stripped;
  } rows[] = {{"&File", "File"},  {"E&xit", "Exit"},     {"Save && Exit", "Save & Exit"},
              {"&&&x", "&x"},     {"end&", "end"},       {"", ""},
              {"plain", "plain"}, {"&\xE9t\xE9", "\xE9t\xE9"}};
  // Each single mark is dropped, even at the end. A doubled mark becomes one literal ampersand, so
  // "&&&x" gives "&x". Bytes above 127 pass through.
  for (const auto& row : rows) EXPECT_EQ(row.Stripped, StripHotkey(row.Text)) << row.Text;
}

}  // namespace
