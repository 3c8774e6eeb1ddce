/*
 * Checks how decimal entry texts become strings of narrow (N) and wide (W) bars, and how the bars
 * of a whole document are joined and measured. Single values are compared with known patterns and
 * then weighed back to the number over the full entry range. The document forms are checked side
 * by side on the same entries, so their treatment of empty and zero entries can be compared.
 */
#include "engine/bars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::EntryTexts;

// Pharmacode weights read back from the bars: bar i from the right (from 1)
// weighs 2^(i-1) narrow and 2^i wide.
long weightOf(const std::string& bars) {
  long sum = 0;
  const size_t k = bars.size();
  for (size_t j = 0; j < k; ++j) {
    // The leftmost bar has the highest position. For "WNW", i runs 3, 2, 1 and the sum is 8 + 2 +
    // 2 = 12.
    const int i = static_cast<int>(k - j);
    sum += bars[j] == 'W' ? (1L << i) : (1L << (i - 1));
  }
  return sum;
}

TEST(BarPattern, KnownValues) {
  const std::string n14(14, 'N'), w14(14, 'W');
  const struct {
    const char* text;
    std::string bars;
  } cases[] = {
      {"", ""},
      {"0", ""},
      {"00", ""},
      {"1", "N"},
      {"2", "W"},
      {"3", "NN"},
      {"4", "NW"},
      {"5", "WN"},
      {"6", "WW"},
      {"7", "NNN"},
      {"007", "NNN"},
      {"12", "WNW"},
      {"32766", w14},
      {"32767", n14 + "N"},
      {"32768", n14 + "W"},
      {"65534", w14 + "W"},
      // Above the entry limit only the fifteen rightmost bars are kept.
      {"65535", n14 + "N"},
      {"65536", n14 + "W"},
      {"131070", w14 + "W"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::DecToBinary(c.text), c.bars) << c.text;
}

TEST(BarPattern, EveryEntryValueWeighsBackToItself) {
  for (long n = 0; n <= 65534; ++n) {
    const std::string bars = engine::DecToBinary(std::to_string(n));
    ASSERT_EQ(bars.find_first_not_of("NW"), std::string::npos) << n;
    ASSERT_EQ(weightOf(bars), n) << bars;
    // k bars carry exactly the values 2^k - 1 to 2^(k+1) - 2.
    const long k = static_cast<long>(bars.size());
    ASSERT_LE((1L << k) - 1, n) << n;
    ASSERT_LE(n, (1L << (k + 1)) - 2) << n;
  }
}

// An empty entry leaves out its letter and its separator, while "0" keeps both and adds no bars.
// Lengths count 1 for narrow, 3 for wide and 2 for each gap between bars: WNWWN is 11 + 4 * 2 =
// 19.
TEST(BarPattern, DocumentForms) {
  const struct {
    EntryTexts entries;
    const char* flagged;
    const char* list;
    const char* joined;
    int32_t length;
  } cases[] = {
      {{}, "", "", "", 0},
      {{"12", "5", "0"}, "aWNWbWNc", " WNW WN ", "WNWWN", 19},
      {{"12", "", "5"}, "aWNWcWN", " WNW WN", "WNWWN", 19},
      {{"0", "5"}, "abWN", "  WN", "WN", 6},
      {{"1"}, "aN", " N", "N", 1},
      {{"2"}, "aW", " W", "W", 3},
      {{"3"}, "aNN", " NN", "NN", 4},
      {{"0"}, "a", " ", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flagged);
    EXPECT_EQ(engine::BinaryFlag(c.entries), c.flagged);
    EXPECT_EQ(engine::BinaryBreak(c.entries), c.list);
    EXPECT_EQ(engine::BinaryAssemble(c.entries), c.joined);
    EXPECT_EQ(engine::BinaryMeasure(c.entries), c.length);
  }
}

TEST(BarPattern, LongestCode) {
  EntryTexts all;
  // Eight entries of fifteen wide bars give 120 bars: 120 * 3 + 119 * 2 = 598.
  all.fill("65534");
  EXPECT_EQ(engine::BinaryAssemble(all), std::string(120, 'W'));
  EXPECT_EQ(engine::BinaryMeasure(all), 598);
}

}  // namespace
