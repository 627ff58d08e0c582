// The base of the Flash player's tests: OLE started, our Flash control's class registered
// in-process, a form to put players on, and small movies written for the test.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flash_player/Qv_flashplayer.h"
#include "platform/Forms.h"
#include "tests/common/Messages.h"

namespace flash_player_test {

// Writes a file into the test's temporary folder and returns its full path.
AnsiString WriteTestFile(const AnsiString& name, const std::string& bytes);
// A one-frame movie whose frame sends the FSCommand `command` with `args`.
std::string FSCommandMovie(const std::string& command, const std::string& args);
// The bytes of a file; empty when there is none.
std::string FileBytes(const std::string& path);

// What a player's events report.
class TEventLog : public TObject {
public:
  std::vector<std::string> Log;
  TObject* LastSender = nullptr;
  void ReadyStateChange(TObject* sender, int32_t state);
  void FSCommand(TObject* sender, const WideString& command, const WideString& args);
};

// OLE started, our Flash control's class registered in-process, and a form to put players on. At
// the end the players go with the form, and no control may be left alive.
class PlayerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A player of 100 by 50 pixels on the form, owned by it.
  TqvFlashPlayer* NewPlayer();
  // Loads a movie and waits until the control reports it loaded (ready state 4).
  void LoadAndWait(TqvFlashPlayer* player, const AnsiString& path);
  // Registers a class object for the control's class that refuses to make one, as on a machine
  // without the control.
  void MakeControlUnavailable();

  TForm* Form = nullptr;
  TEventLog Events;

private:
  DWORD FFactoryCookie = 0;
  DWORD FRefusingCookie = 0;
};

}  // namespace flash_player_test
