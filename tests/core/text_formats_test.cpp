/*
 * Compares the number formatting helpers with the exact text expected for padding, rounding and
 * thousands separators.
 */
#include <gtest/gtest.h>

#include "core/text_formats.h"

namespace qz::text {
namespace {

// Halves round away from zero (-2.5 gives "-3"), -0.4 loses its sign, and padding ignores the
// minus, so -3 gives "-03".
TEST(TextFormats, EachFormatAsTheScreensShowIt) {
  const struct {
    std::string shown, wanted;
  } cases[] = {
      {twoDigits(7), "07"},      {twoDigits(7.5), "08"},     {twoDigits(123), "123"},  {twoDigits(-3), "-03"},
      {twoDigits(0.4), "00"},    {fixed0(2.5), "3"},         {fixed0(-2.5), "-3"},     {fixed0(-0.4), "0"},
      {fixed0(1234.49), "1234"}, {grouped(0), "0"},          {grouped(999), "999"},    {grouped(1000), "1,000"},
      {grouped(12345.6), "12,346"}, {grouped(-1234567), "-1,234,567"}, {d2(5), "05"}, {d2(42), "42"},
      {d2(100), "100"},          {d2(-5), "-05"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.wanted);
}

}  // namespace
}  // namespace qz::text
