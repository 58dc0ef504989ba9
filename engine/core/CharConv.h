#pragma once
// std::from_chars and std::to_chars for floating-point numbers, also where the standard
// library has only the integer forms (the browser build's).
//
// FromChars has the standard contract: plain decimal or exponent notation,
// no leading spaces or '+', "inf" and "nan" accepted, the end after the last character
// used, std::errc::invalid_argument (and the value untouched) when nothing was read.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <version>

namespace engine {

// The floating-point reading through strtod, for libraries without it; compiled everywhere so
// that it is tested beside the standard one.
template <class T>
std::from_chars_result StrtodFromChars(const char* first, const char* last, T& value) {
  static_assert(std::is_floating_point_v<T>);
  // strtod reads the same notation once leading spaces and signs are ruled out and a "0x" is
  // read as the 0 before it; it reads its own copy, which ends where the text does. The C
  // locale is in force.
  std::string text(first, last);
  size_t skip = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (text.size() <= skip || std::isspace(static_cast<unsigned char>(text[skip])) || text[skip] == '+' ||
      text[skip] == '-')
    return {first, std::errc::invalid_argument};
  if (text.size() > skip + 1 && text[skip] == '0' && (text[skip + 1] == 'x' || text[skip + 1] == 'X'))
    text.resize(skip + 1);
  char* end = nullptr;
  errno = 0;
  double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = static_cast<T>(parsed);
  return {stop, std::errc()};
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  if constexpr (std::is_floating_point_v<T>)
    return StrtodFromChars(first, last, value);
  else
#endif
    return std::from_chars(first, last, value);
}

// The one reading of a number the game's own texts use (input scripts, frame-time lists, the
// command line): a whole text in plain decimal or exponent notation with an optional sign, a
// finite value. Hexadecimal, "inf", "nan", spaces and trailing characters are refused.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

// ToChars writes the shortest text that reads back as the same float where the library can;
// the fallback writes the fewest "%g" digits that do, which may choose the other notation
// (1e+05 for 100000). Used for log texts.
inline std::to_chars_result SnprintfToChars(char* first, char* last, float value) {
  int written = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    written = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", digits, static_cast<double>(value));
    if (written < 0 || written >= last - first) return {last, std::errc::value_too_large};
    if (std::strtof(first, nullptr) == value) break;
  }
  return {first + written, std::errc()};
}

inline std::to_chars_result ToChars(char* first, char* last, float value) {
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
  return SnprintfToChars(first, last, value);
#else
  return std::to_chars(first, last, value);
#endif
}

}  // namespace engine
