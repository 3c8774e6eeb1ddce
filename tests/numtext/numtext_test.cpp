/*
 * Checks the number-text conversions against literal tables and random values. The tests that
 * write numbers read the text back with Val and demand the same value, so they rely on the lenient
 * reading that the first two tests pin down. Other cases fix what happens at the edges: overflow
 * saturates, underflow gives zero, and NaN becomes 0 as an integer.
 */
#include "numtext/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using num::Val;

TEST(NumText, ValReadsTheLeadingNumberLeniently) {
  struct Case {
    const char* text;
    double value;
  };
  // Reading stops at the first character that cannot continue the number: "2e+" gives 2 because
  // the exponent has no digits, and "1,5" gives 1 because a comma is no decimal sign.
  const Case cases[] = {
      {"", 0},       {"12", 12},  {"12abc", 12}, {"  7.5", 7.5}, {"-2.51", -2.51}, {"+3", 3},
      {".5", 0.5},   {"5.", 5},   {"1e3", 1000}, {"1E-2", 0.01}, {"2e", 2},        {"2e+", 2},
      {"abc", 0},    {"-", 0},    {".", 0},      {"-.", 0},      {"007", 7},       {"1.5.6", 1.5},
      {"12a34", 12}, {"0x10", 0}, {"inf", 0},    {"nan", 0},     {"-inf", 0},      {"1,5", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumText, ValNeverYieldsNanOrInfinity) {
  EXPECT_EQ(Val("1e999"), std::numeric_limits<double>::max());
  EXPECT_EQ(Val("-1e999"), -std::numeric_limits<double>::max());
  EXPECT_EQ(Val("1e-999"), 0.0);
  EXPECT_EQ(Val(std::string(400, '9')), std::numeric_limits<double>::max());
  // Out of range without an exponent, or with one that the digits outweigh.
  EXPECT_EQ(Val("0." + std::string(330, '0') + "5"), 0.0);
  EXPECT_EQ(Val("-0." + std::string(330, '0') + "5"), -0.0);
  // This is 1e350, still above the largest double of about 1.8e308 despite the negative exponent.
  EXPECT_EQ(Val("1" + std::string(400, '0') + "e-50"), std::numeric_limits<double>::max());
  EXPECT_EQ(Val("0.000001e-320"), 0.0);
}

TEST(NumText, StrIsShortestAndReadsBackExactly) {
  EXPECT_EQ(num::Str(0.0), "0");
  EXPECT_EQ(num::Str(-0.0), "0");
  EXPECT_EQ(num::Str(105), "105");
  EXPECT_EQ(num::Str(9.49), "9.49");
  EXPECT_EQ(num::Str(-5), "-5");
  EXPECT_EQ(num::Str(1234567), "1234567");
  EXPECT_EQ(num::StrSingle(1.4173225f), "1.4173225");
  EXPECT_EQ(num::StrSingle(-0.0f), "0");
  // The fixed seed repeats the same 20000 values on each run.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> d(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) {
    const double v = d(rng);
    EXPECT_EQ(Val(num::Str(v)), v);
    const float f = static_cast<float>(v);
    // Val returns a double, so only the value narrowed back to float has to match.
    EXPECT_EQ(static_cast<float>(Val(num::StrSingle(f))), f);
  }
  for (double v : {1e300, 1e-300, 5e-324, 1e21, 123e-20}) EXPECT_EQ(Val(num::Str(v)), v) << v;
}

TEST(NumText, ToIntCutsAndSaturates) {
  EXPECT_EQ(num::ToInt(58.9), 58);
  EXPECT_EQ(num::ToInt(-2.7), -2);
  EXPECT_EQ(num::ToInt(1e20), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(num::ToInt(-1e20), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(num::ToInt(std::nan("")), 0);
  EXPECT_EQ(num::ToInt(std::numeric_limits<double>::infinity()),
            std::numeric_limits<int32_t>::max());
}

TEST(NumText, TwoDecimalsPattern) {
  EXPECT_EQ(num::FormatTwoDecimals(20.5000008), "20.50");
  EXPECT_EQ(num::FormatTwoDecimals(10.0000003), "10.00");
  // Below one, no zero stands before the point.
  EXPECT_EQ(num::FormatTwoDecimals(0.5), ".50");
  EXPECT_EQ(num::FormatTwoDecimals(0.0), ".00");
  EXPECT_EQ(num::FormatTwoDecimals(1234.567), "1234.57");
  EXPECT_EQ(num::FormatTwoDecimals(-3.25), "-3.25");
}
