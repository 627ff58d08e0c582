/*
 * Checks how movie locations are split into a path and query variables, how relative paths are
 * joined to a base, the UTF-8 conversions, and the test for plain local paths. ParseMovieUrl
 * returns an optional TMovieUrl, and an empty optional means the location is not a movie. Each
 * case table prints the failing input as UTF-8 so a broken case can be found in the output.
 */
#include <gtest/gtest.h>

#include "flash_control/com/MovieUrl.h"
#include "flash_control/com/Utf8.h"

using namespace flash_control;

// Plain paths pass through unchanged, even with a bare %. File URLs are percent-decoded and use
// forward slashes, localhost is dropped, and any other host becomes a //server share path.
TEST(MovieUrl, LocalPathsAndFileUrls)
{
  const struct {
    std::u16string_view url;
    std::u16string_view path;
  } cases[] = {
    {u"C:\\movies\\menu.swf", u"C:\\movies\\menu.swf"},
    {u"C:/movies/menu.swf", u"C:/movies/menu.swf"},
    {u"movies\\menu.swf", u"movies\\menu.swf"},
    {u"file:///C:/movies/my%20menu.swf", u"C:/movies/my menu.swf"},
    {u"file:///C:\\movies\\menu.swf", u"C:/movies/menu.swf"},
    {u"FILE://localhost/C:/movies/menu.swf", u"C:/movies/menu.swf"},
    {u"file:C:/movies/menu.swf", u"C:/movies/menu.swf"},
    {u"file://server/share/menu.swf", u"//server/share/menu.swf"},
    {u"C:/100%/menu.swf", u"C:/100%/menu.swf"},
  };
  for (const auto& c : cases) {
    const std::optional<TMovieUrl> url = ParseMovieUrl(c.url);
    ASSERT_TRUE(url) << ToUtf8(c.url);
    EXPECT_EQ(c.path, url->Path) << ToUtf8(c.url);
    EXPECT_TRUE(url->Query.empty());
  }
}

// Other schemes, an empty string and a query with no path all yield an empty optional.
TEST(MovieUrl, OtherSchemesAndEmptyPathsAreNotMovies)
{
  for (std::u16string_view url :
       {u"http://example.com/menu.swf", u"ftp://host/a.swf", u"", u"?a=1"})
    EXPECT_FALSE(ParseMovieUrl(url)) << ToUtf8(url);
}

TEST(MovieUrl, TheQueryBecomesVariables)
{
  const std::optional<TMovieUrl> url = ParseMovieUrl(u"T:/Temp/412.swf?fileName=D:/media/clip.flv");
  ASSERT_TRUE(url);
  EXPECT_EQ(u"T:/Temp/412.swf", url->Path);
  ASSERT_EQ(1u, url->Query.size());
  EXPECT_EQ(u"fileName", url->Query[0].first);
  EXPECT_EQ(u"D:/media/clip.flv", url->Query[0].second);
}

// Traced: %41%42 gives AB, c gets an empty value, a pair with an empty name or an empty pair is
// dropped, %E9 is not UTF-8 and reads as Latin-1 é, a trailing % stays, + stays +, and spaces
// survive.
TEST(MovieUrl, QueryPairsArePercentDecoded)
{
  const TVariables variables =
    ParseQuery(u"a=1&b=%41%42&c&=skipped&d=x%3Dy&e=%C3%A9&f=%E9&g=100%&h=a+b&&i=D:/my clip.flv");
  const TVariables expected = {{u"a", u"1"},    {u"b", u"AB"},     {u"c", u""},
                               {u"d", u"x=y"},  {u"e", u"\u00E9"}, {u"f", u"\u00E9"},
                               {u"g", u"100%"}, {u"h", u"a+b"},    {u"i", u"D:/my clip.flv"}};
  EXPECT_EQ(expected, variables);
}

// A drive or UNC path replaces the base. An empty or non-file base leaves the path alone, and a
// file URL base gives a slash path.
TEST(MovieUrl, RelativePathsJoinTheBase)
{
  const struct {
    std::u16string_view base, path, resolved;
  } cases[] = {
    {u"C:\\media", u"clip.flv", u"C:\\media\\clip.flv"},
    {u"C:\\media\\", u"clip.flv", u"C:\\media\\clip.flv"},
    {u"file:///C:/media/", u"clip.flv", u"C:/media/clip.flv"},
    {u"C:\\media", u"D:\\clip.flv", u"D:\\clip.flv"},
    {u"C:\\media", u"\\\\server\\clip.flv", u"\\\\server\\clip.flv"},
    {u"", u"clip.flv", u"clip.flv"},
    {u"http://example.com/", u"clip.flv", u"clip.flv"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.resolved, ResolvePath(c.base, c.path)) << ToUtf8(c.path);
}

// A surrogate pair becomes four bytes. Bytes that are not valid UTF-8 read as Latin-1, and an
// unpaired surrogate becomes the three replacement bytes.
TEST(Utf8, RoundTripsAndReadsStrayBytesAsLatin1)
{
  const std::u16string text = u"a\u00E9\u20AC\U0001F600";
  EXPECT_EQ("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", ToUtf8(text));
  EXPECT_EQ(text, FromUtf8(ToUtf8(text)));
  EXPECT_EQ(u"\u00E9x\u00C0\u0080", FromUtf8("\xE9x\xC0\x80"));  // stray, overlong
  EXPECT_EQ("\xEF\xBF\xBD", ToUtf8(u"\xD800"));                  // unpaired surrogate
}

// Reserved device names are refused with or without an extension or a trailing space, while
// console and com10 are ordinary names. Shares, device and NT prefixes, streams and wildcards are
// refused too.
TEST(MovieUrl, OnlyPlainLocalPathsAreOpened)
{
  const struct {
    std::u16string_view path;
    bool local;
  } cases[] = {
    {u"C:\\movies\\menu.swf", true},
    {u"C:/movies/menu.swf", true},
    {u"\\movies\\menu.swf", true},
    {u"movies/menu.swf", true},
    {u"..\\menu.swf", true},
    {u"C:menu.swf", true},
    {u"console.swf", true},
    {u"com10.swf", true},
    {u"\\\\server\\share\\menu.swf", false},
    {u"//server/share/menu.swf", false},
    {u"\\/server/share/menu.swf", false},
    {u"\\\\.\\C:\\movies\\menu.swf", false},
    {u"\\\\?\\C:\\movies\\menu.swf", false},
    {u"\\??\\C:\\movies\\menu.swf", false},
    {u"\\\\.\\pipe\\movie", false},
    {u"C:\\movies\\nul.swf", false},
    {u"CON", false},
    {u"movies/com1", false},
    {u"lpt9.txt", false},
    {u"C:\\movies\\conin$", false},
    {u"C:\\movies\\aux .swf", false},
    {u"C:\\movies\\menu.swf:stream", false},
    {u"C:\\movies\\*.swf", false},
    {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.local, IsLocalPath(c.path)) << ToUtf8(c.path);
  // A file: URL with a host names a share.
  EXPECT_FALSE(IsLocalPath(ParseMovieUrl(u"file://server/share/menu.swf")->Path));
  EXPECT_TRUE(IsLocalPath(ParseMovieUrl(u"file://localhost/C:/movies/menu.swf")->Path));
}
