// The tests that keep entry and parameter texts valid, and the entry field's
// whole repair of a changed text. Texts are UTF-8; a character is a code point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The highest value an entry may hold: fifteen wide bars.
inline constexpr int32_t kMaxEntryValue = 65534;

// True when every character is a digit 0 to 9; true for the empty text.
bool InputFilter1(std::string_view text);

// True when the text's value is at most 65534; the empty text is 0 and passes.
bool InputFilter2(std::string_view text);

// The text without its last character; the empty text stays empty.
std::string ChopIt(std::string_view text);

// True unless the text's value lies below the limit.
bool LowerLimit(std::string_view text, int32_t limit);

// True unless the text's value lies above the limit.
bool UpperLimit(std::string_view text, int32_t limit);

// The value snapped to a whole multiple of the step, as text; a value within
// a thousandth of a step below half-way already goes up. The step is not 0.
std::string RoundIt(std::string_view text, int32_t step);

// What the entry field's check leaves of a changed text: the field removes the
// last character and tests again until the text passes, one alert per removal.
struct EntryCheckResult {
  std::string text;             // the text that finally passes
  size_t nonDigitRemovals = 0;  // "Numbers Only Please!" removals, all shown first
  size_t tooLargeRemovals = 0;  // "65534 is the MAX!" removals, shown after them
};

// The same outcome as the repeated test-and-shorten, in one linear pass.
EntryCheckResult checkEntry(std::string_view text);

}  // namespace engine
