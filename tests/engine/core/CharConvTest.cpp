#include "engine/core/CharConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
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

// Log texts of floats written without the standard writer: they read back exactly, with
// no more digits than the standard's shortest text, and a short buffer is refused.
TEST(ToChars, SnprintfWritingReadsBackAsTheSameFloat) {
  for (float v : {0.0f, 1.0f, -2.5f, 0.1f, 1.0f / 3.0f, 123456.7f, 1e-7f, 3.4e38f}) {
    char buf[32], shortest[32];
    auto r = engine::SnprintfToChars(buf, buf + sizeof buf, v);
    ASSERT_EQ(r.ec, std::errc());
    const std::string text(buf, r.ptr);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    auto s = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific);
    const std::string mantissa(shortest, std::find(shortest, s.ptr, 'e'));
    // Significant digits: those before the exponent, leading zeros not counted.
    auto digits = [](const std::string& t) {
      long n = 0;
      bool leading = true;
      for (char c : t.substr(0, t.find('e'))) {
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        if (leading && c == '0') continue;
        leading = false;
        ++n;
      }
      return std::max(n, 1L);
    };
    EXPECT_LE(digits(text), digits(mantissa)) << text << " against " << mantissa;
  }
  char small[2];
  EXPECT_EQ(engine::SnprintfToChars(small, small + sizeof small, 0.125f).ec, std::errc::value_too_large);
}

}  // namespace
