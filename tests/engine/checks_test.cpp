/*
 * Checks the rules for typed text: the digit and size filters, the limits, rounding to a step and
 * removal of the last character. checkEntry() combines the filters and the removal, and reports
 * the text left with a count of removals for each reason. Its result is compared with fixed cases
 * and, on random text, with a plain loop built from the same small functions, so the fast and the
 * slow way must agree in text and in both counts.
 */
#include "engine/checks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace engine;

// An empty text passes both input filters. Against the limits it behaves like 0: below a lower
// limit of 5, but within an upper limit of 250.
TEST(ValueChecks, Tests) {
  const struct {
    const char* call;
    bool got, expected;
  } cases[] = {
      {"InputFilter1 empty", InputFilter1(""), true},
      {"InputFilter1 0123456789", InputFilter1("0123456789"), true},
      {"InputFilter1 12a", InputFilter1("12a"), false},
      {"InputFilter1 -5", InputFilter1("-5"), false},
      {"InputFilter1 1.5", InputFilter1("1.5"), false},
      {"InputFilter1 space", InputFilter1(" "), false},
      {"InputFilter1 full-width digit", InputFilter1("1\xEF\xBC\x91"), false},
      {"InputFilter2 empty", InputFilter2(""), true},
      {"InputFilter2 65534", InputFilter2("65534"), true},
      {"InputFilter2 065534", InputFilter2("065534"), true},
      {"InputFilter2 65535", InputFilter2("65535"), false},
      {"LowerLimit 50/50", LowerLimit("50", 50), true},
      {"LowerLimit 49.9/50", LowerLimit("49.9", 50), false},
      {"LowerLimit -100/-100", LowerLimit("-100", -100), true},
      {"LowerLimit empty/5", LowerLimit("", 5), false},
      {"UpperLimit 500/500", UpperLimit("500", 500), true},
      {"UpperLimit 501/500", UpperLimit("501", 500), false},
      {"UpperLimit empty/250", UpperLimit("", 250), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.call;
}

// Halves go up, towards the larger number: 12.5 / 5 = 2.5 becomes 3 and gives 15, while -2.5 / 5 =
// -0.5 becomes 0, written without a sign.
TEST(ValueChecks, RoundItSnapsToTheStep) {
  const struct {
    const char* text;
    int32_t step;
    const char* expected;
  } cases[] = {
      {"12.5", 5, "15"}, {"7.49", 5, "5"}, {"100", 5, "100"},  {"10.5", 1, "11"},
      {"9.49", 1, "9"},  {"2.51", 5, "5"}, {"-2.51", 5, "-5"}, {"-2.5", 5, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundIt(c.text, c.step), c.expected) << c.text;
}

// Removal works on UTF-8 characters, not bytes, which is why the removal counts of an entry are
// counts of characters.
TEST(ValueChecks, ChopItRemovesOneWholeCharacter) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"7", ""},
      {"123", "12"},
      {"12\xC3\xA9", "12"},        // two-byte character
      {"\xE2\x82\xAC", ""},        // three-byte character
      {"a\xF0\x9F\x98\x80", "a"},  // four-byte character
      {"1\x80\x80", "1\x80"},      // stray continuation bytes go one at a time
      {"1\xE2\x82", "1"},          // a cut-off character goes whole
  };
  for (const auto& c : cases) EXPECT_EQ(ChopIt(c.text), c.expected) << c.text;
}

// The entry field as it would run without the one-pass shortcut.
EntryCheckResult repeatedCheck(std::string text) {
  EntryCheckResult r;
  // Both loops end because ChopIt() shortens a text that is not empty and the empty text passes
  // both filters. The size loop runs second, so it sees digits only.
  while (!InputFilter1(text)) {
    text = ChopIt(text);
    ++r.nonDigitRemovals;
  }
  while (!InputFilter2(text)) {
    text = ChopIt(text);
    ++r.tooLargeRemovals;
  }
  r.text = text;
  return r;
}

TEST(EntryCheck, EditsOfAnEntry) {
  // Characters go from the end, so one bad character takes all that follows it: "1x23" loses
  // three. "123456x" loses x as a non-digit, then 6 as too large. The literal with the two-byte
  // character is split because the digits 34 would otherwise be read as part of the hex escape.
  const struct {
    const char* text;
    const char* left;
    size_t nonDigit, tooLarge;
  } cases[] = {
      {"", "", 0, 0},
      {"0", "0", 0, 0},
      {"00000", "00000", 0, 0},
      {"007", "007", 0, 0},
      {"65534", "65534", 0, 0},
      {"000000000065534", "000000000065534", 0, 0},
      {"65535", "6553", 0, 1},
      {"65537", "6553", 0, 1},
      {"655340", "65534", 0, 1},
      {"75000", "7500", 0, 1},
      {"70000", "7000", 0, 1},
      {"0000099999", "000009999", 0, 1},
      {"x123", "", 4, 0},
      {"12a", "12", 1, 0},
      {"12a34", "12", 3, 0},
      {"1x23", "1", 3, 0},
      {"123456x", "12345", 1, 1},
      {"99999a", "9999", 1, 1},
      {"-5", "", 2, 0},
      {" 7", "", 2, 0},
      {"1.5", "1", 2, 0},
      {"12\xC3\xA9"
       "34",
       "12", 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const EntryCheckResult r = checkEntry(c.text);
    EXPECT_EQ(r.text, c.left);
    EXPECT_EQ(r.nonDigitRemovals, c.nonDigit);
    EXPECT_EQ(r.tooLargeRemovals, c.tooLarge);
  }
}

TEST(EntryCheck, AgreesWithRemovingOneCharacterAtATime) {
  // Digits weighted heavily so that long valid prefixes and large values
  // occur; the rest covers signs, blanks, multi-byte and malformed bytes.
  const std::string fragments[] = {"0",
                                   "1",
                                   "5",
                                   "6",
                                   "9",
                                   "3",
                                   "4",
                                   "x",
                                   ".",
                                   " ",
                                   "-",
                                   "\xC3\xA9",
                                   "\xE2\x82\xAC",
                                   "\xF0\x9F\x98\x80",
                                   "\x80",
                                   "\xE2"};
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  // The digit range 0 to 6 relies on the first seven fragments being the digits; keep them in
  // front when adding others. Three draws in four use it, and the fourth picks from the whole
  // list.
  std::uniform_int_distribution<size_t> fragment(0, std::size(fragments) - 1), digit(0, 6),
      length(0, 14);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (size_t n = length(rng); n > 0; --n)
      text += fragments[rng() % 4 ? digit(rng) : fragment(rng)];
    const EntryCheckResult fast = checkEntry(text), slow = repeatedCheck(text);
    ASSERT_EQ(fast.text, slow.text) << text;
    ASSERT_EQ(fast.nonDigitRemovals, slow.nonDigitRemovals) << text;
    ASSERT_EQ(fast.tooLargeRemovals, slow.tooLargeRemovals) << text;
  }
}

// Removing one character at a time would rescan a million digits for each removal. Five ones stay
// because 11111 is within 65534 and 111111 is not; a leading x takes the whole text with it.
TEST(EntryCheck, MegabytePaste) {
  const std::string digits(1 << 20, '1');
  EntryCheckResult r = checkEntry(digits);
  EXPECT_EQ(r.text, "11111");
  EXPECT_EQ(r.nonDigitRemovals, 0u);
  EXPECT_EQ(r.tooLargeRemovals, digits.size() - 5);

  r = checkEntry("x" + digits);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.nonDigitRemovals, digits.size() + 1);
  EXPECT_EQ(r.tooLargeRemovals, 0u);
}

}  // namespace
