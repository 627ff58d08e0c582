/*
 * Checks the platform layer's string and number helpers against fixed inputs: integer parsing and
 * printing, format strings, trimming, case-insensitive comparison in ASCII and locale forms, file
 * path extraction, UTF-8 decoding and the seeded random generator. The tests share no state except
 * the Random test, which sets the global RandSeed before it draws.
 */
#include <gtest/gtest.h>

#include "platform/SysUtils.h"

#include <climits>

TEST(StrToInt, ReadsDecimalAndHexadecimal)
{
  // Leading blanks and a sign are accepted. Hexadecimal is read as 32 bits, so "$FFFFFFFF" gives
  // -1 instead of overflowing.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
    {"0", 0},           {"-12", -12},
    {"+7", 7},          {"  42", 42},
    {"$FF", 255},       {"0x10", 16},
    {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    {"$FFFFFFFF", -1},
  };
  // Streaming the text names the failing input in the test's output.
  for (const auto& c : cases) EXPECT_EQ(c.value, StrToInt(c.text)) << c.text;
}

TEST(StrToInt, RejectsWhatIsNotAWholeInteger)
{
  // Decimal is range-checked as signed, so 2147483648 fails. Hexadecimal fails only past 32 bits,
  // so "$100000000" fails while "$FFFFFFFF" does not. Trailing and inner blanks are refused.
  for (const char* text : {"", " ", "-", "$", "0x", "12a", "42 ", "4 2", "2147483648",
                           "-2147483649", "$100000000"}) {
    try {
      StrToInt(text);
      // ADD_FAILURE records the failure without stopping, so every text in the list is still
      // tried.
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ("'" + AnsiString(text) + "' is not a valid integer value", e.Message);
    }
  }
}

TEST(IntToStr, WritesSignedDecimal)
{
  EXPECT_EQ("0", IntToStr(0));
  EXPECT_EQ("-2147483648", IntToStr(INT_MIN));
  EXPECT_EQ("9223372036854775807", IntToStr(INT64_MAX));
}

TEST(Format, FormatsTheSupportedItems)
{
  EXPECT_EQ("42", Format("%d", 42));
  EXPECT_EQ("[   42]", Format("[%5d]", 42));
  EXPECT_EQ("[42   ]", Format("[%-5d]", 42));
  // Precision pads the digits with zeros after the sign: -7 at ".3" gives "-007".
  EXPECT_EQ("-007", Format("%.3d", -7));
  EXPECT_EQ("FF", Format("%x", 255));
  // "%u" reads -1 as its unsigned 32-bit value.
  EXPECT_EQ("4294967295", Format("%u", -1));
  EXPECT_EQ("2.50", Format("%.2f", 2.5));
  EXPECT_EQ("abc", Format("%.3s", "abcdef"));
  // "%1:s" takes argument 1 and "%0:s" takes argument 0. The plain "%s" then takes the argument
  // after the last one used, 0 + 1 = 1, giving "b".
  EXPECT_EQ("b a b", Format("%1:s %0:s %s", "a", "b"));
  EXPECT_EQ("100%", Format("%d%%", 100));
  EXPECT_EQ("Class TFoo not found", Format("Class %s not found", AnsiString("TFoo")));
}

TEST(Format, RejectsMissingOrMismatchedArguments)
{
  EXPECT_THROW(Format("%d", "text"), EConvertError);
  EXPECT_THROW(Format("%s", 1), EConvertError);
  EXPECT_THROW(Format("%d %d", 1), EConvertError);
  EXPECT_THROW(Format("%q", 1), EConvertError);
  // A lone "%" at the end of the format is an error, not literal text.
  EXPECT_THROW(Format("50%", 1), EConvertError);
  try {
    Format("%d", "x");
  } catch (const EConvertError& e) {
    EXPECT_EQ("Format '%d' invalid or incompatible with argument", e.Message);
  }
}

TEST(Trim, RemovesBlanksAndControlCharacters)
{
  EXPECT_EQ("a b", Trim("  a b \t\r\n"));
  // Control bytes such as \x01 count as blanks, as well as space, tab and line ends.
  EXPECT_EQ("x", Trim("\x01x\x02"));
  EXPECT_EQ("", Trim(" \t "));
}

TEST(CompareText, FoldsOnlyTheAsciiLetters)
{
  EXPECT_EQ(0, CompareText("Button1", "BUTTON1"));
  EXPECT_LT(CompareText("a", "B"), 0);
  EXPECT_GT(CompareText("ab", "A"), 0);
  // '[' lies between 'Z' and 'a': it sorts after every letter once they are upper case.
  EXPECT_GT(CompareText("[", "a"), 0);
  // Bytes above 127 are compared as they are, never folded.
  EXPECT_NE(0, CompareText("\xE9", "\xC9"));
  EXPECT_TRUE(SameText("clBtnFace", "CLBTNFACE"));
}

TEST(AnsiCompareText, FoldsTheLettersOfTheUsersLocale)
{
  // The same kind of bytes that CompareText keeps apart compare equal here.
  EXPECT_TRUE(AnsiSameText("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_TRUE(AnsiSameText("", ""));
  EXPECT_FALSE(AnsiSameText("Medium", "Medium "));
  EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
  EXPECT_GT(AnsiCompareText("b", "A"), 0);
}

TEST(ExtractFilePath, KeepsTheTrailingDelimiter)
{
  EXPECT_EQ("C:\\Games\\Zarinelle\\", ExtractFilePath("C:\\Games\\Zarinelle\\shell.exe"));
  EXPECT_EQ("\\\\server\\share\\", ExtractFilePath("\\\\server\\share\\a.swf"));
  // A drive colon counts as a delimiter, but a forward slash does not (see the next two cases).
  EXPECT_EQ("C:", ExtractFilePath("C:shell.exe"));
  EXPECT_EQ("", ExtractFilePath("shell.exe"));
  EXPECT_EQ("", ExtractFilePath("modules/menu.swf"));
}

TEST(Utf8ToUtf16, DecodesAndReplacesWhatIsMalformed)
{
  // Each byte of a malformed sequence becomes its own U+FFFD: two for the two-byte overlong form,
  // four for the sequence beyond U+10FFFF.
  const struct {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
    {"abc", u"abc"},
    {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
    {"\xF0\x9F\x98\x80", u"\U0001F600"},
    {"\xC0\xAF", u"\uFFFD\uFFFD"},             // overlong
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    {"\xE2\x82", u"\uFFFD\uFFFD"},             // cut short
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  // EXPECT_TRUE compares the u16strings without needing gtest to print them.
  for (const auto& c : cases) EXPECT_TRUE(c.utf16 == Utf8ToUtf16(c.utf8)) << c.utf8;
}

TEST(Random, ReproducesThePlatformSequenceFromSeedZero)
{
  RandSeed = 0;
  const int32_t expected[] = {0, 31, 861, 202, 272, 671};
  for (int32_t value : expected) EXPECT_EQ(value, Random(1000));

  // A range of 0 gives 0 but still advances the generator.
  RandSeed = 0;
  EXPECT_EQ(0, Random(0));
  EXPECT_EQ(31, Random(1000));
  // Random(0) used one step: the 31 that follows it is the second value of the seed-0 sequence.
  EXPECT_EQ(134775814u, RandSeed);
}
