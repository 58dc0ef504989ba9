#include "engine/core/FromChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The strtod reading stands in for the standard one where the library lacks it: both must
// agree on the value, the end and the error for every kind of text the game reads.
TEST(FromChars, StrtodReadingAgreesWithTheStandardOne) {
  const char* cases[] = {"0", "1.5", "-0.25", "3e2", "1E-3", ".5", "5.", "12abc", "1.5.2", "-", "", " 1", "+1",
                         "0x10", "-0x1p3", "abc", "inf", "-inf", "nan", "1e999", "0.1 ", "7e"};
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const std::string s(text);
    double expected = -123.0, got = -123.0;
    auto want = std::from_chars(s.data(), s.data() + s.size(), expected);
    auto have = engine::StrtodFromChars(s.data(), s.data() + s.size(), got);
    EXPECT_EQ(have.ec, want.ec);
    if (want.ec == std::errc()) {
      EXPECT_EQ(have.ptr - s.data(), want.ptr - s.data());
      if (std::isnan(expected)) EXPECT_TRUE(std::isnan(got));
      else EXPECT_EQ(got, expected);
    } else if (want.ec == std::errc::invalid_argument) {
      EXPECT_EQ(have.ptr, s.data());
      EXPECT_EQ(got, -123.0);  // untouched
    }
  }
}

TEST(FromChars, FloatsReadAsFloats) {
  const std::string s = "0.1";
  float value = 0.0f;
  auto r = engine::StrtodFromChars(s.data(), s.data() + s.size(), value);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(value, 0.1f);
}

}  // namespace
