#include "numtext/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace num {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the leading number of `s` (from its first character), 0 if none.
size_t numberLength(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t intDigits = 0;
  while (i < s.size() && isDigit(s[i])) {
    ++i;
    ++intDigits;
  }
  size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    size_t j = i + 1;
    while (j < s.size() && isDigit(s[j])) {
      ++j;
      ++fracDigits;
    }
    if (intDigits + fracDigits > 0) i = j;
  }
  if (intDigits + fracDigits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && isDigit(s[j])) {
      ++j;
      ++expDigits;
    }
    if (expDigits > 0) i = j;
  }
  return i;
}

// Whether the number's first significant digit lies after the decimal point
// (its decimal exponent is negative); a number with no significant digit
// counts as tiny. Only called for numbers out of a double's range, to tell
// the too large from the too small.
bool isTiny(std::string_view number) {
  long long exponent = 0;
  if (const size_t e = number.find_first_of("eE"); e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool minus = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
      digits.remove_prefix(1);
    for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
    if (minus) exponent = -exponent;
    number = number.substr(0, e);
  }
  const size_t point = std::min(number.find('.'), number.size());
  const size_t first = number.find_first_not_of("0.");
  if (first == std::string_view::npos) return true;
  const long long position = first < point ? static_cast<long long>(point - first - 1)
                                           : -static_cast<long long>(first - point);
  return position + exponent < 0;
}

}  // namespace

double Val(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  std::string_view s = text.substr(start);
  const size_t len = numberLength(s);
  if (len == 0) return 0.0;
  std::string_view number = s.substr(0, len);
  const bool negative = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  // from_chars wants "digits.digits"; a bare ".5" or "5." is fine for it.
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: decide by its order of magnitude.
    value = isTiny(number) ? 0.0 : std::numeric_limits<double>::max();
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  (void)ptr;
  if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
  return negative ? -value : value;
}

std::string Str(double value) {
  if (value == 0.0 || std::isnan(value)) return "0";
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, ptr);
}

std::string StrSingle(float value) {
  if (value == 0.0f || std::isnan(value)) return "0";
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, ptr);
}

std::string StrInt(long long value) {
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, ptr);
}

int32_t ToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // cuts toward zero
}

std::string FormatTwoDecimals(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? ".00" : (value > 0 ? "inf" : "-inf");
  const bool negative = value < 0;
  const double hundredths = std::round(std::fabs(value) * 100.0);
  if (hundredths >= 9.0e18) return (negative ? "-" : "") + Str(std::fabs(value));
  const long long whole = static_cast<long long>(hundredths);
  const long long units = whole / 100;
  const long long frac = whole % 100;
  std::string out = negative && whole != 0 ? "-" : "";
  if (units != 0) out += StrInt(units);
  out += '.';
  out += static_cast<char>('0' + frac / 10);
  out += static_cast<char>('0' + frac % 10);
  return out;
}

}  // namespace num
