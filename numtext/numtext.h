// The program's one set of number conversions. Every text that becomes a number,
// every number that becomes a text, and every real that becomes an integer goes
// through here, so a value written anywhere reads back the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace num {

// Lenient text to number: the longest leading decimal number (blanks before it,
// an optional sign, digits with an optional point, an optional exponent). A text
// without a leading number is 0. Locale-free. Never NaN or infinity: a number
// too large for a double gives the largest finite double of its sign.
double Val(std::string_view text);

// Shortest text that reads back (through Val) as exactly the same double.
// Locale-free; zero is "0", never "-0".
std::string Str(double value);

// Shortest text that reads back as exactly the same single-precision value.
std::string StrSingle(float value);

// Plain decimal digits, a minus sign for negative values.
std::string StrInt(long long value);

// Real to 32-bit integer, cut toward zero; saturates at the integer limits
// instead of overflowing, and NaN gives 0.
int32_t ToInt(double value);

// The "#.00" pattern: two decimals, rounded half away from zero, no leading
// zero before the point for values below 1 (".50"), "-" for negatives.
std::string FormatTwoDecimals(double value);

}  // namespace num
