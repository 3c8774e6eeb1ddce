// The settings block: what the writer records, what the reader brings back,
// and the files the reader must survive without letting anything through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "numtext/numtext.h"
#include "output/settings.h"
#include "tests/output/sample_eps.h"

namespace {

using engine::Document;
using engine::kEntryCount;
using engine::Rgb;

// Each value of a settings block sits directly behind this exact byte run, carriage return first.
// The expected blocks are built from it and the injection check counts it, so a changed prefix in
// the writer or reader has to be matched here.
const std::string kSeparator = "\r%%brmk ";

// A block of exactly these values, each behind the separator.
std::string block(const std::vector<std::string>& values) {
  std::string out;
  // The separator goes in front of a value and nothing follows the last one, so n values give
  // exactly n carriage returns and the text ends with the last value.
  for (const std::string& v : values) out += kSeparator + v;
  return out;
}

// The 39 values of the start-up document.
std::vector<std::string> startupValues() {
  // Values are numbered from 1 in the tests: 1 to 8 are the entry texts, 9 to 32 red, green and
  // blue for each of the eight entries, 33 to 36 magnification, height, bar width adjustment and
  // margin, 37 the version, 38 the expansion switch and 39 the closing word. Value n therefore
  // stands at index n - 1.
  std::vector<std::string> v(8, "");
  v.insert(v.end(), 24, "0");
  v.insert(v.end(), {"100", "10", "0", "10", "1.2.0", "False", "Saved"});
  return v;
}

// The tuple holds references into the document, not copies. Comparing the fields of a temporary
// works inside one expression, but a tuple kept from a temporary would dangle.
auto fields(const Document& d) {
  return std::tie(d.entries, d.colours, d.mag, d.height, d.bwa, d.margin, d.expansion);
}

Document read(std::string_view bytes) { return output::ParsePrefs(bytes, "\r"); }

// What the reader returns when it finds no block. It is not the start-up document: the four
// measures are empty texts here, where a fresh Document has 100, 10, 0 and 10.
Document emptied() {
  Document d;
  d.mag = d.height = d.bwa = d.margin = "";
  return d;
}

TEST(SettingsWriter, RecordsTheStartUpDocument) {
  EXPECT_EQ(output::PrefsOut(Document{}, "1.2.0", "\r"), block(startupValues()));
}

TEST(SettingsBlock, ReadsBackEverythingTheWriterRecorded) {
  // The texts are deliberately not all valid numbers. The block has to carry multi-byte
  // characters, a leading blank, letters and empty texts unchanged, since judging them is not the
  // reader's job.
  Document doc;
  doc.entries = {"65534", "Grüße", "日本語", "0", "", "12a34", " 7", "€"};
  // The three components differ within every entry, so swapped ones would show, and all fit in a
  // byte: the last entry gets 248, 210 and 50.
  for (int i = 0; i < kEntryCount; ++i)
    doc.colours[i] = Rgb{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 30),
                         static_cast<uint8_t>(i * 7 + 1)};
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> parameters = {
      {"100", "10", "0", "10"}, {"1000", "-5", "12.5", ""}, {"5e1", "abc", "-100", "Größe"}};
  for (const auto& [mag, height, bwa, margin] : parameters) {
    for (bool expansion : {false, true}) {
      doc.mag = mag, doc.height = height, doc.bwa = bwa, doc.margin = margin;
      doc.expansion = expansion;
      EXPECT_EQ(fields(read(output::PrefsOut(doc, "1.2.0", "\r"))), fields(doc))
          << mag << " " << expansion;
    }
  }
}

TEST(SettingsBlock, IsFoundBehindTheBinaryPartsOfASavedDocument) {
  Document doc = sample::document({"91", "4", "1234"}, {{255, 0, 128}, {0, 0, 0}, {1, 2, 3}});
  doc.entries[3] = "Größe";
  doc.mag = "250";
  doc.expansion = true;
  // Black pixels put NUL bytes into the TIFF preview ahead of the block.
  sample::PreviewBuffer preview = sample::distinctPixels(40, 7);
  // Twenty pixels of value 0 give sixty NUL bytes in a row. A reader that treated the bytes as a C
  // string would stop there and never reach the block.
  std::fill(preview.pixels.begin(), preview.pixels.begin() + 20, 0u);
  const output::EpsOutcome eps = sample::eps(doc, preview);
  ASSERT_TRUE(eps) << eps.failure;
  // Guards the premise of the test: without a NUL in the bytes, the comparison below would prove
  // less than it claims.
  ASSERT_NE(eps.bytes.find('\0'), std::string::npos);
  EXPECT_EQ(fields(read(eps.bytes)), fields(doc));
}

TEST(SettingsReader, EdgeCases) {
  const auto withValue = [](int number, const std::string& text) {
    std::vector<std::string> v = startupValues();
    // The number counts from 1, as the values of the block do, hence the step back to the index:
    // 38 changes the switch at index 37.
    v[number - 1] = text;
    return block(v);
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(const Document&)> check;
  };
  const Case cases[] = {
      {"colour fields of entry 1",
       [] {
         std::vector<std::string> v = startupValues();
         // Indexes 8 to 10 are the first entry's red, green and blue. Index 11 is the second
         // entry's red, left empty to show that an empty component reads as 0.
         v[8] = "255", v[9] = "0", v[10] = "128", v[11] = "";
         return block(v);
       }(),
       [](const Document& d) {
         EXPECT_EQ(d.colours[0], (Rgb{255, 0, 128}));
         EXPECT_EQ(d.colours[1], (Rgb{0, 0, 0}));
       }},
      {"True", withValue(38, "True"), [](const Document& d) { EXPECT_TRUE(d.expansion); }},
      {"False", withValue(38, "False"), [](const Document& d) { EXPECT_FALSE(d.expansion); }},
      {"empty switch", withValue(38, ""), [](const Document& d) { EXPECT_FALSE(d.expansion); }},
      {"lower-case true", withValue(38, "true"),
       [](const Document& d) { EXPECT_FALSE(d.expansion); }},
      {"True and a blank", withValue(38, "True "),
       [](const Document& d) { EXPECT_FALSE(d.expansion); }},
      {"entry text kept for the entry check", withValue(1, "12a34"),
       [](const Document& d) { EXPECT_EQ(d.entries[0], "12a34"); }},
      {"magnification kept beyond the limit", withValue(33, "1000"),
       [](const Document& d) { EXPECT_EQ(d.mag, "1000"); }},
      {"the first of two blocks", withValue(1, "1") + "\r\r" + withValue(1, "2"),
       [](const Document& d) { EXPECT_EQ(d.entries[0], "1"); }},
      {"truncated after entry 1's red", block({"4", "", "", "", "", "", "", "", "200"}),
       [](const Document& d) {
         EXPECT_EQ(d.entries[0], "4");
         EXPECT_EQ(d.colours[0], (Rgb{200, 0, 0}));
         // Values behind the cut come back empty and not as start-up defaults, so the
         // magnification is not 100 here.
         EXPECT_EQ(d.mag, "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(read(c.bytes));
  }
}

TEST(SettingsReader, TextWithoutABlockEmptiesTheDocument) {
  std::string lineFeeds = block(startupValues());
  // The separator needs its carriage return immediately before the percent signs. Line feeds alone
  // lack it, and in the CRLF text below the line feed stands between the two, so neither text
  // holds a block.
  std::replace(lineFeeds.begin(), lineFeeds.end(), '\r', '\n');
  std::string crlf;
  for (const std::string& v : startupValues()) crlf += "\r\n%%brmk " + v;
  for (const std::string& bytes : {std::string(), std::string("%!PS-Adobe-3.0\r%%EOF"), lineFeeds,
                                   crlf, std::string("%%brmk 4%%brmk 5")})
    EXPECT_EQ(fields(read(bytes)), fields(emptied())) << testing::PrintToString(bytes);
}

// What the next save writes for a document read from `bytes` holds exactly the
// 39 lines of a block, and reads back as the same document.
void expectNothingInjected(const Document& doc) {
  // Pass a document that came from the reader, not one typed in. A typed TAB or control byte is
  // altered by the writer, and the last comparison would then fail for a reason other than
  // injection. The fuzz target requires the same line count and ending, so a change to the block's
  // length concerns both.
  const std::string next = output::PrefsOut(doc, "1.2.0", "\r");
  EXPECT_EQ(next.find_first_of("\n\f"), std::string::npos);
  EXPECT_EQ(std::count(next.begin(), next.end(), '\r'), 39);
  // Together with the count of carriage returns, this shows that each one begins a separator. A
  // return let through inside a value would raise that count to 40 and leave this one at 39.
  size_t separators = 0;
  for (size_t at = next.find(kSeparator); at != std::string::npos;
       at = next.find(kSeparator, at + 1))
    ++separators;
  EXPECT_EQ(separators, 39u);
  EXPECT_TRUE(next.ends_with(kSeparator + "Saved"));
  EXPECT_EQ(fields(read(next)), fields(doc));
}

TEST(SettingsReader, SurvivesHostileFiles) {
  const auto withValue = [](int number, const std::string& text) {
    std::vector<std::string> v = startupValues();
    v[number - 1] = text;
    return block(v);
  };
  // The check for this case captures the text by reference, so it has to be declared before the
  // cases and outlive them.
  const std::string megabyte(1 << 20, '7');
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(const Document&)> check;
  };
  // Colour components are cut down to a byte: 1e9 and 1e999 become 255, -7 becomes 0 and 12.9
  // loses its fraction, while the words inf and nan count as 0. The NUL case splits its literal
  // because a digit directly after the escape would be taken into it.
  const Case cases[] = {
      {"line feed and PostScript in an entry", withValue(1, "12\n/showpage { } def (x) print"),
       [](const Document& d) { EXPECT_EQ(d.entries[0], "12"); }},
      {"form feed and PostScript in the magnification", withValue(33, "100\ferasepage"),
       [](const Document& d) { EXPECT_EQ(d.mag, "100"); }},
      {"carriage return inside a value", withValue(36, "10\rquit"),
       [](const Document& d) { EXPECT_EQ(d.margin, "10"); }},
      {"1e9 red", withValue(9, "1e9"), [](const Document& d) { EXPECT_EQ(d.colours[0].r, 255); }},
      {"inf green", withValue(10, "inf"), [](const Document& d) { EXPECT_EQ(d.colours[0].g, 0); }},
      {"nan blue", withValue(11, "nan"), [](const Document& d) { EXPECT_EQ(d.colours[0].b, 0); }},
      {"1e999 red", withValue(12, "1e999"),
       [](const Document& d) { EXPECT_EQ(d.colours[1].r, 255); }},
      {"negative green", withValue(13, "-7"),
       [](const Document& d) { EXPECT_EQ(d.colours[1].g, 0); }},
      {"fraction blue", withValue(14, "12.9"),
       [](const Document& d) { EXPECT_EQ(d.colours[1].b, 12); }},
      {"a megabyte entry text", withValue(8, megabyte),
       [&](const Document& d) { EXPECT_EQ(d.entries[7], megabyte); }},
      {"NUL bytes before and inside",
       std::string("\0\0\xC5\0", 4) + withValue(2, std::string("1\0"
                                                               "2",
                                                               3)),
       [](const Document& d) { EXPECT_EQ(d.entries[1], "1"); }},
      {"cut inside a separator", std::string("\r%%brmk 4\r%%brm"),
       [](const Document& d) { EXPECT_EQ(d.entries[0], "4"); }},
      {"a separator alone", kSeparator, [](const Document& d) { EXPECT_EQ(d.entries[0], ""); }},
      {"empty", "", [](const Document& d) { EXPECT_EQ(fields(d), fields(emptied())); }},
      {"a thousand separators",
       [&] {
         std::string s;
         // Each text is its own index, so value n reads n - 1: the margin, value 36, gets 35. The
         // switch, value 38, gets 37, which is not True and leaves expansion off.
         for (int i = 0; i < 1000; ++i) s += kSeparator + std::to_string(i);
         return s;
       }(),
       [](const Document& d) {
         EXPECT_EQ(d.entries[0], "0");
         EXPECT_EQ(d.margin, "35");
         EXPECT_FALSE(d.expansion);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document doc = read(c.bytes);
    c.check(doc);
    // Surviving the read is only half of the matter: whatever was accepted must also be harmless
    // to write out again.
    expectNothingInjected(doc);
  }
}

// A control byte other than TAB ends a value wherever it stands, read from a
// file or typed: what comes after it reaches neither the document nor the next
// save.
TEST(SettingsBlock, ControlBytesEndEveryValue) {
  // The NUL needs the counted constructor, since a literal holding only a NUL would convert to an
  // empty string.
  const std::string controls[] = {std::string(1, '\0'), "\v", "\x7f", "\x1b", "\x01"};
  const auto cut = [](std::string value, const std::string& control) {
    // The control byte goes in after the first byte, or at the end of a text of one byte or none:
    // 65534 keeps only its 6, and 3 stays 3. The first character of each text used here is ASCII,
    // so no multi-byte character is split.
    return value.insert(value.size() > 1 ? 1 : value.size(), control + "9 quit");
  };
  for (const std::string& control : controls) {
    SCOPED_TRACE(testing::PrintToString(control));
    Document typed;
    typed.entries = {"65534", "12", "3", "4", "5", "6", "7", "Grüße"};
    typed.mag = "100", typed.height = "10", typed.bwa = "-5", typed.margin = "12.5";
    // Copied before the cuts, so that the expected first bytes come from the untouched texts.
    Document expected = typed;
    for (std::string& e : typed.entries) e = cut(e, control);
    for (std::string* v : {&typed.mag, &typed.height, &typed.bwa, &typed.margin})
      *v = cut(*v, control);
    for (std::string& e : expected.entries) e = e.substr(0, 1);
    for (std::string* v : {&expected.mag, &expected.height, &expected.bwa, &expected.margin})
      *v = v->substr(0, 1);

    // The version is cut as well. It has no field in the document, so only the search for the
    // control byte and the line counts can show that it was cleaned.
    const std::string written = output::PrefsOut(typed, cut("1.2.0", control), "\r");
    EXPECT_EQ(written.find(control), std::string::npos);
    EXPECT_EQ(fields(read(written)), fields(expected));
    expectNothingInjected(read(written));

    // The same bytes stored by someone else are cut on the way in.
    std::vector<std::string> stored = startupValues();
    for (int number : {1, 8, 33, 34, 35, 36, 37})
      stored[number - 1] = cut(stored[number - 1] + "7", control);
    const Document doc = read(block(stored));
    EXPECT_EQ(doc.entries[0], "7");
    EXPECT_EQ(doc.entries[7], "7");
    EXPECT_EQ(doc.mag, "1");
    EXPECT_EQ(doc.height, "1");
    EXPECT_EQ(doc.bwa, "0");
    EXPECT_EQ(doc.margin, "1");
    expectNothingInjected(doc);
  }
}

// A TAB is a blank: stored or typed, it stands in the value as a space, so the
// number reader skips it as it always has and the switch reads as it always
// has; no TAB is ever written.
struct TabCase {
  const char* name;
  int number;  // of the value
  // The text put into the block or the document, and the same text with a space in place of the
  // TAB, which is what has to come back.
  std::string withTab, asRead;
};

class SettingsTab : public testing::TestWithParam<TabCase> {};

TEST_P(SettingsTab, IsReadAndWrittenAsASpace) {
  const TabCase& c = GetParam();
  std::vector<std::string> stored = startupValues();
  stored[c.number - 1] = c.withTab;
  const Document doc = read(block(stored));
  std::vector<std::string> asRead = startupValues();
  asRead[c.number - 1] = c.asRead;
  // Compares two reads rather than one field, so the same check serves an entry, a measure and the
  // switch.
  EXPECT_EQ(fields(doc), fields(read(block(asRead))));
  expectNothingInjected(doc);

  // Typed into the document, the TAB is written as a space.
  Document typed;
  // The text is put in an entry, the magnification and the version whichever value the case names,
  // so all three paths of the writer meet the TAB.
  typed.entries[0] = c.withTab;
  typed.mag = c.withTab;
  const std::string written = output::PrefsOut(typed, c.withTab, "\r");
  EXPECT_EQ(written.find('\t'), std::string::npos);
  const Document back = read(written);
  EXPECT_EQ(back.entries[0], c.asRead);
  EXPECT_EQ(back.mag, c.asRead);
  // Only the magnification is followed by the height's 10; the entry is followed by an empty entry
  // and the version by the switch. The match therefore pins the space to the magnification.
  EXPECT_NE(written.find(kSeparator + c.asRead + kSeparator + "10" + kSeparator),
            std::string::npos);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LeadingAndTrailing, SettingsTab,
    testing::Values(TabCase{"leading_in_the_magnification", 33, "\t150", " 150"},
                    TabCase{"trailing_in_the_switch", 38, "True\t", "True "},
                    TabCase{"trailing_in_an_entry", 1, "65534\t", "65534 "}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST(SettingsBlock, ATabLeavesWhatAStoredValueMeansAsItWas) {
  std::vector<std::string> stored = startupValues();
  stored[33 - 1] = "\t150";
  stored[38 - 1] = "True\t";
  const Document doc = read(block(stored));
  // The space is skipped when the number is taken, giving 150, but the switch has to be exactly
  // True, so the trailing blank leaves expansion off.
  EXPECT_EQ(num::Val(doc.mag), 150);
  EXPECT_FALSE(doc.expansion);
}

// Open refuses a file in which no block is found; one that holds a block, even
// one cut short, is read as the reader reads it.
TEST(SettingsReader, TellsWhetherATextHoldsABlock) {
  std::string lineFeeds = block(startupValues());
  std::replace(lineFeeds.begin(), lineFeeds.end(), '\r', '\n');
  std::string crlf;
  for (const std::string& v : startupValues()) crlf += "\r\n%%brmk " + v;
  const struct {
    const char* name;
    std::string bytes;
    bool holds;
  } cases[] = {
      {"empty", "", false},
      {"another program's EPS", "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 0 0 72 72\r%%EOF", false},
      {"line feeds", lineFeeds, false},
      {"carriage returns and line feeds", crlf, false},
      {"prefixes without line separators", "%%brmk 4%%brmk 5", false},
      {"upper-case prefix", "\r%%BRMK 4", false},
      {"a whole block", block(startupValues()), true},
      {"behind binary bytes", std::string("\xC5\xD0\xD3\xC6\0\0", 6) + block(startupValues()),
       true},
      {"cut after three values", block({"12", "", "7"}), true},
      {"a separator alone", kSeparator, true},
  };
  // One separator is enough to count as a block, even with no value behind it, and the prefix is
  // matched with its case.
  for (const auto& c : cases) EXPECT_EQ(output::HoldsPrefs(c.bytes, "\r"), c.holds) << c.name;
}

}  // namespace
