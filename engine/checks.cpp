#include "engine/checks.h"

#include <cmath>
#include <string>

#include "numtext/numtext.h"

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isLead(char c) { return static_cast<unsigned char>(c) >= 0xC0; }

// Where the last character of a non-empty text begins. A lead byte with up to
// three continuation bytes is one character; any byte that does not fit that
// shape counts as a character of its own, so shortening always makes progress.
size_t lastCharacterStart(std::string_view text) {
  size_t i = text.size() - 1;
  int continuations = 0;
  while (continuations < 3 && i > 0 && isContinuation(text[i])) {
    --i;
    ++continuations;
  }
  if (continuations > 0 && isLead(text[i])) return i;
  return text.size() - 1;
}

}  // namespace

bool InputFilter1(std::string_view text) {
  // A byte of a multi-byte character is never a digit, so testing bytes gives
  // the same answer as testing characters.
  bool digitsOnly = true;
  for (char c : text)
    if (!isDigit(c)) digitsOnly = false;
  return digitsOnly;
}

bool InputFilter2(std::string_view text) {
  return !(num::Val(text) > static_cast<double>(kMaxEntryValue));
}

std::string ChopIt(std::string_view text) {
  if (text.empty()) return {};
  return std::string(text.substr(0, lastCharacterStart(text)));
}

bool LowerLimit(std::string_view text, int32_t limit) {
  return !(num::Val(text) < static_cast<double>(limit));
}

bool UpperLimit(std::string_view text, int32_t limit) {
  return !(num::Val(text) > static_cast<double>(limit));
}

std::string RoundIt(std::string_view text, int32_t step) {
  const double s = static_cast<double>(step);
  double q = num::Val(text) / s;
  q = q + 0.001;
  const double r = std::round(q);
  return num::Str(r * s);
}

EntryCheckResult checkEntry(std::string_view text) {
  EntryCheckResult result;

  // Shortening from the end stops at the first text without a non-digit: the
  // text before the first non-digit. A multi-byte character's lead byte is
  // itself a non-digit, so that point is always a character boundary.
  size_t digits = 0;
  while (digits < text.size() && isDigit(text[digits])) ++digits;
  std::string_view rest = text;
  while (rest.size() > digits) {
    rest = rest.substr(0, lastCharacterStart(rest));
    ++result.nonDigitRemovals;
  }

  // All digits now: the value exceeds the limit exactly when more digits
  // follow the leading zeros than the limit has, or as many that compare
  // above the limit's digits. Dropping digits from the end keeps as many
  // significant ones as the limit has if they pass, else one fewer.
  static const std::string limit = num::StrInt(kMaxEntryValue);
  const size_t n = limit.size();
  size_t zeros = 0;
  while (zeros < digits && text[zeros] == '0') ++zeros;
  const std::string_view significant = text.substr(zeros, digits - zeros);
  size_t keep = digits;
  if (significant.size() > n || (significant.size() == n && significant > limit))
    keep = zeros + (significant.substr(0, n) > limit ? n - 1 : n);
  result.tooLargeRemovals = digits - keep;
  result.text = std::string(text.substr(0, keep));
  return result;
}

}  // namespace engine
