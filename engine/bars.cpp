/*
 * Turns entry texts into strings of N and W bars and measures them. DecToBinary converts one
 * entry; the others join its results in entry order, and BinaryMeasure sums widths over the
 * unseparated join, so the gap between two entries counts like any other.
 */
#include "engine/bars.h"

#include "numtext/numtext.h"

namespace engine {

namespace {
constexpr int kMaxBars = 15;
}

std::string DecToBinary(std::string_view text) {
  int32_t n = num::ToInt(num::Val(text));

  int k = kMaxBars;
  // Finds the fewest bars that can hold n, as k bars reach at most 2^(k+1) - 2; zero or less gives
  // none.
  for (int i = 0; i < kMaxBars; ++i) {
    if (n < (int32_t{1} << (i + 1)) - 1) {
      k = i;
      break;
    }
  }

  // Rightmost bar first: a wide bar carries twice a narrow bar's weight, so
  // the bar is wide exactly when what is left divides by its wide weight.
  std::string bars(static_cast<size_t>(k), 'N');
  // For 4, k is 2: 4 % 2 is 0, so W leaves 2; 2 % 4 is not 0, so N takes 2, giving "NW".
  for (int j = 1; j <= k; ++j) {
    const int32_t p = int32_t{1} << j;
    if (n % p == 0) {
      bars[static_cast<size_t>(k - j)] = 'W';
      n -= p;
    } else {
      n -= p / 2;
    }
  }
  return bars;
}

std::string BinaryAssemble(const EntryTexts& entries) {
  std::string joined;
  for (const std::string& text : entries) joined += DecToBinary(text);
  return joined;
}

std::string BinaryFlag(const EntryTexts& entries) {
  std::string flagged;
  for (int i = 0; i < kEntryCount; ++i) {
    if (entries[i].empty()) continue;
    // The letter follows the entry's position, so skipped empty entries don't shift later letters.
    flagged += static_cast<char>(kFirstEntryLetter + i);
    flagged += DecToBinary(entries[i]);
  }
  return flagged;
}

std::string BinaryBreak(const EntryTexts& entries) {
  std::string list;
  for (const std::string& text : entries) {
    if (text.empty()) continue;
    list += ' ';
    list += DecToBinary(text);
  }
  return list;
}

int32_t BinaryMeasure(const EntryTexts& entries) {
  const std::string joined = BinaryAssemble(entries);
  int32_t modules = 0;
  for (char bar : joined) modules += bar == 'N' ? 1 : 3;
  modules += 2 * (static_cast<int32_t>(joined.size()) - 1);
  // Without bars the gap term is 2 * (0 - 1) = -2; a single bar already gives at least 1.
  return modules == -2 ? 0 : modules;
}

}  // namespace engine
