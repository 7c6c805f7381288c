/*
 * Converts colours to and from hex text and checks arithmetic on their channels. Parsing reports
 * failure by its return value and hands the colour back through an argument, which must stay
 * untouched on failure. Printing gives eight digits with alpha last, so its result can be parsed
 * again.
 */
#include "platform/math/color.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(ColorHex, ParsesSixAndEightDigitForms) {
  Color c;
  ASSERT_TRUE(Color::fromHex("#FF8000", c));
  EXPECT_EQ(c, (Color{1, 128 / 255.0f, 0, 1}));
  ASSERT_TRUE(Color::fromHex("#00ff0080", c));
  EXPECT_EQ(c, (Color{0, 1, 0, 128 / 255.0f}));
}

TEST(ColorHex, RejectsBadInputAndKeepsOutput) {
  const char* bad[] = {"", "#", "FF8000", "#FF800", "#FF80000", "#FF8000FFF", "#GG8000", "#FF800G", "#FFFFFFFg",
                       "#FF 800", "#-F8000", "##FF8000", "#FF8000\n"};
  for (const char* text : bad) {
    Color c = Color::magenta();
    EXPECT_FALSE(Color::fromHex(text, c)) << '"' << text << '"';
    EXPECT_EQ(c, Color::magenta()) << '"' << text << '"';
  }
}

TEST(ColorHex, ToHexRoundTripsAndClamps) {
  const Color c{0.2f, 0.4f, 0.6f, 0.8f};
  EXPECT_EQ(c.toHex(), "#336699CC");
  Color back;
  ASSERT_TRUE(Color::fromHex(c.toHex(), back));
  EXPECT_NEAR(back.g, c.g, 1.0f / 255);
  // 2 and -1 are clamped to FF and 00, while 0.5 * 255 = 127.5 goes up to 128, which is 80 in hex.
  EXPECT_EQ((Color{2, -1, 0.5f, 1}).toHex(), "#FF0080FF");
}

TEST(ColorArithmetic, LerpClampsAndOperatorsWorkPerChannel) {
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 2), Color::white());
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Color::red() * Color::yellow(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(Color::white() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  // Addition does not clamp: the two opaque alphas add up to 2.
  EXPECT_EQ(Color::red() + Color::blue(), (Color{1, 0, 1, 2}));
  EXPECT_EQ(Color::grey(), Color::gray());
  EXPECT_EQ(Color::clear().a, 0.0f);
}

}  // namespace
}  // namespace qz
