/*
 * Pins down how text and numbers turn into each other, how quotients are rounded, how text moves
 * between UTF-8 and Windows-1251, and where long text is cut for display. The larger tests walk a
 * table of inputs and expected results and name the current row with SCOPED_TRACE, so one wrong
 * row does not hide the others. Refused input shows up as an empty optional or as a PlatformError
 * with a fixed message. The tests share no state.
 */
#include "platform/core/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/PlatformError.h"
#include "platform/core/RealArithmetic.h"
#include "platform/core/Text.h"

namespace {

// An empty value stands for text that must be refused, so one table covers both outcomes.
struct IntCase {
  const char* text;
  std::optional<int> value;
};

TEST(StrToInt, ReadsIntegerTextAndRefusesTheRest) {
  // Accepted text is leading spaces, an optional sign, then decimal digits, or hex digits after $,
  // x or 0x. Nothing may follow the digits, and a tab does not pass as a leading space. The sign
  // counts before the range does: 0X80000000 is 2147483648 and too large, while -$80000000 is
  // exactly the smallest int.
  const IntCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"   7", 7},
      {"+5", 5},
      {"-5", -5},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$1F", 31},
      {"x10", 16},
      {"X10", 16},
      {"0x7fffffff", 2147483647},
      {"0X80000000", std::nullopt},
      {"-$80000000", std::numeric_limits<int>::min()},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$G", std::nullopt},
      {"1F", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"5 ", std::nullopt},
      {"5a", std::nullopt},
      {"- 5", std::nullopt},
      {"\t5", std::nullopt},
      {"1.0", std::nullopt},
      {"007", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TryStrToInt(c.text), c.value);
  }
}

TEST(StrToInt, FailureQuotesTheTextInUtf8) {
  try {
    // The argument is in the ANSI code page while the message is compared in UTF-8, so the quoted
    // text has to be converted on its way into the exception. The trailing space stays inside the
    // quotes.
    StrToInt(Ansi("абв "));
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "'абв ' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt(""), PlatformError);
}

TEST(IntToStr, WritesDecimalDigits) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-17), "-17");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
  // The smallest int has no positive counterpart, so negating it before writing the digits would
  // overflow.
  EXPECT_EQ(IntToStr(std::numeric_limits<int>::min()), "-2147483648");
}

struct FloatCase {
  double value;
  const char* text;
};

TEST(FloatToStr, WritesFifteenSignificantDigits) {
  // Fifteen significant digits are kept and trailing zeros dropped. In these cases the fixed form
  // runs from 0.0001 to 999999999999999; 0.00001 and 1e15 already take the exponent form, written
  // without a plus sign or padding. Negative zero loses its sign.
  const FloatCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.5, "0.5"},
      {2.0 / 3.0, "0.666666666666667"},
      {-0.25, "-0.25"},
      {1.0, "1"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {0.000015, "1.5E-5"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e14, "100000000000000"},
      {12345.678, "12345.678"},
      {1.0 / 9.0, "0.111111111111111"},
      {1.0 / 3.0, "0.333333333333333"},
      {0.9999999999999999, "1"},          // rounds up into a new leading digit
      {9.9999999999999995e-5, "0.0001"},  // the carry moves it into the fixed form
      {-1.5e-7, "-1.5E-7"},
      {1.5e20, "1.5E20"},
      {0.3, "0.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStr(c.value, '.'), c.text);
  }
}

TEST(FloatToStr, UsesTheGivenSeparator) {
  EXPECT_EQ(FloatToStr(2.0 / 3.0, ','), "0,666666666666667");
  EXPECT_EQ(FloatToStr(1.5e-5, ','), "1,5E-5");
  EXPECT_EQ(FloatToStr(-3, ','), "-3");
}

TEST(RealArithmetic, ZeroDivisorsRaiseThePlatformMessages) {
  EXPECT_EQ(RealQuotient(4, 6), 4.0 / 6.0);
  EXPECT_EQ(RealQuotient(-1, 4), -0.25);
  try {
    RealQuotient(1, 0);
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  try {
    // Zero by zero has a message of its own, different from that of a nonzero number divided by
    // zero.
    RealQuotient(0, 0);
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), "Invalid floating point operation");
  }
}

TEST(RealArithmetic, QuotientIsRoundedFromExtendedPrecision) {
  // Rounding to 64 bits first and then to 53 differs from one rounding for some pairs; the
  // extended path must be the one taken. Search a small range for such a pair and check it.
  bool found = false;
  for (long long a = 1; a < 200000 && !found; ++a) {
    for (long long b : {3LL, 7LL, 11LL, 13LL, 1000003LL}) {
      long double extended = static_cast<long double>(a) / b;
      double twice = static_cast<double>(extended);
      // The left side was divided in long double and then rounded, the right side is divided in
      // double directly. Only a pair where the two differ can show which way RealQuotient went.
      if (twice != static_cast<double>(a) / static_cast<double>(b)) {
        EXPECT_EQ(RealQuotient(a, b), twice);
        found = true;
        break;
      }
    }
  }
  // Fails when the search met no such pair, as must happen where long double is no wider than
  // double; otherwise the loop would have checked nothing.
  EXPECT_TRUE(found);
}

TEST(RealArithmetic, DifferenceAndDecimalThresholds) {
  EXPECT_EQ(RealDifference(RealQuotient(4, 6), RealQuotient(2, 6)), RealQuotient(2, 6));
  // The stored double nearest to 0.01 lies above the extended value nearest to it, and the double
  // nearest to 0.31 below its extended value: the thresholds must be extended, not doubles.
  EXPECT_GT(static_cast<long double>(0.01), ExtendedDecimal(1, 2));
  EXPECT_LT(static_cast<long double>(0.31), ExtendedDecimal(31, 2));
  EXPECT_EQ(ExtendedDecimal(31, 2), 0.31L);
}

TEST(Text, ConvertsWindows1251BothWays) {
  const std::string utf8 = "Військове звання: ЄїІіҐґ №";
  const std::string ansi = Utf8ToCp1251(utf8);
  EXPECT_EQ(ansi.size(), 26u);
  EXPECT_EQ(static_cast<unsigned char>(ansi[0]), 0xC2);  // В
  EXPECT_EQ(Cp1251ToUtf8(ansi), utf8);
  // The expected literal is split after the euro sign's byte 0x88, because a hex escape takes in
  // every hex digit that follows and would swallow the b.
  EXPECT_EQ(Utf8ToCp1251("a€b"),
            "a\x88"
            "b");
  // A character outside the code page becomes one question mark, not one for each of its three
  // bytes. The invalid byte further down becomes one too.
  EXPECT_EQ(Utf8ToCp1251("日本"), "??");
  // 0x98 has no character in Windows-1251, so it decodes to the replacement character U+FFFD,
  // written here as its UTF-8 bytes.
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToCp1251("a\xFF"
                         "b"),
            "a?b");
}

}  // namespace

TEST(ShownText, CutsOnlyWhatIsLongerThanAWindowShows) {
  const std::string longest(kMaxShownTextChars, 'x');
  // The ellipsis, byte 0x85, comes on top of the limit: one character too many gives
  // kMaxShownTextChars characters and then the ellipsis.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"a name", Ansi("Петренко П.П."), Ansi("Петренко П.П.")},
      {"as long as shows", longest, longest},
      {"one character more", longest + "y", longest + "\x85"},
      {"a megabyte", std::string(1 << 20, '\xDF'), std::string(kMaxShownTextChars, '\xDF') + "\x85"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownText(c.text), c.shown);
    // The limit counts characters, not bytes: 0xDF takes two bytes in UTF-8, and both functions
    // must still cut at the same place.
    EXPECT_EQ(ShownUtf8Text(Cp1251ToUtf8(c.text)), Cp1251ToUtf8(c.shown));
  }
  EXPECT_EQ(Cp1251ToUtf8("\x85"), "…");
}

TEST(ShownUtf8Lines, CutsLongWordsAndLinesAndNothingElse) {
  const auto repeated = [](std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t k = 0; k < times; ++k) text += piece;
    return text;
  };
  const std::string longestWord = repeated("Ж", kMaxShownTextChars);
  // A line of words of nine characters and a space, as long as a line may be.
  const std::string longestLine = repeated("Іваненко ", kMaxShownLineChars / 9) + "Ж";
  const struct {
    const char* name;
    std::string text;
    // An empty value means that nothing had to be cut.
    std::optional<std::string> shown;
  } cases[] = {
      {"empty", "", std::nullopt},
      {"a report", "Опитано: 3 в/с.\r\n\r\nСтатуси:\r\nсолдат Петренко П.П. -  індекс статусу: 0,5\r\n",
       std::nullopt},
      {"the longest word", longestWord + " " + longestWord, std::nullopt},
      {"the longest line", longestLine, std::nullopt},
      {"a word one letter longer", "солдат " + longestWord + "Я -  індекс статусу: 0,5\r\nдалі",
       "солдат " + longestWord + "… -  індекс статусу: 0,5\r\nдалі"},
      {"a word of a megabyte, in each of two lines", repeated("Ж", 1 << 20) + "\n" + repeated("Ж", 1 << 20),
       longestWord + "…\n" + longestWord + "…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownUtf8Lines(c.text), c.shown);
  }

  // A line too long shows its beginning and its end, where a report line has the figures, each cut
  // between characters.
  const std::size_t half = kMaxShownLineChars / 2;
  for (const std::string& line :
       {longestLine + "Я", repeated("Іваненко ", 120'000) + "-  індекс статусу: 0,5"}) {
    // Decoded to one element a character, since halving the UTF-8 by bytes could split a two-byte
    // letter.
    const std::u32string characters = DecodeUtf8(line);
    const std::optional<std::string> shown = ShownUtf8Lines("до\r\n" + line + "\r\nпісля");
    ASSERT_TRUE(shown);
    EXPECT_EQ(DecodeUtf8(*shown), U"до\r\n" + characters.substr(0, half) + U"…" +
                                      characters.substr(characters.size() - half) + U"\r\nпісля");
  }
}
