// The PostScript program of the EPS document: colours, entry loops, the frame
// of a small document line by line, and the documents the writer refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "numtext/numtext.h"
#include "output/eps.h"
#include "output/postscript.h"
#include "output/version.h"
#include "tests/output/sample_eps.h"

namespace {

using engine::Document;
using engine::kEntryCount;
using engine::Rgb;
using engine::startupUnits;

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0};

// Black is the distance of the strongest channel from 255, and each ink is the distance of its
// channel from the strongest. For 200, 100, 0 black is 55/255 = 0.22, magenta 100/255 = 0.39 and
// yellow 200/255 = 0.78. The inks are not scaled up by the black share, and trailing zeros are
// dropped, so a half is "0.5".
TEST(RGBtoCMYK, PutsTheGreyPartOnBlackInWholeHundredths) {
  struct Case {
    Rgb colour;
    const char* cmyk;
  };
  const Case cases[] = {
      {{0, 0, 0}, "0 0 0 1"},
      {{255, 255, 255}, "0 0 0 0"},
      {{255, 0, 0}, "0 1 1 0"},
      {{128, 128, 128}, "0 0 0 0.5"},
      {{1, 1, 1}, "0 0 0 1"},
      {{0, 128, 0}, "0.5 0 0.5 0.5"},
      {{200, 100, 0}, "0 0.39 0.78 0.22"},
      {{0, 0, 255}, "1 1 0 0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::RGBtoCMYK(c.colour), c.cmyk)
        << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
}

// The array gets one string per letter, each followed by a space, so that the program can index it
// with the entry's counter. No letters give an empty array, and an unknown block name gives empty
// text.
TEST(EntryLoop, HeadHoldsOneStringPerBar) {
  EXPECT_EQ(output::BinaryLoose("NWW"), " {\r(W) [(N) (W) (W) ] ");
  EXPECT_EQ(output::BinaryLoose(""), " {\r(W) [] ");
  EXPECT_EQ(output::PatternBlock("part6"), "");
}

// In the first argument a letter from a on opens each entry's bars: "aNWbNcW" is NW, N and W. The
// second argument holds the same bars with a space before each entry. Black, red, black makes two
// colour changes, so two shifts are due with expansion and none without.
TEST(EntryLoop, ShiftsBeforeEachColourChangeOnlyWithExpansion) {
  const std::array<Rgb, kEntryCount> colours{kBlack, kRed, kBlack};
  const std::string shift = output::PatternBlock("part5");
  const std::string with = output::EntryLoops("aNWbNcW", " NW N W", colours, true);
  const std::string without = output::EntryLoops("aNWbNcW", " NW N W", colours, false);

  // The block ends in two characters that are not part of its line, so they are cut before it is
  // compared with single lines.
  const std::string shiftLine = shift.substr(0, shift.size() - 2);
  // Keeps just the loop heads, such as "2 {", and the shift lines, in program order, so that the
  // comparison shows where each shift stands and not merely that it is there.
  const auto loopsAndShifts = [&](const std::string& text) {
    std::vector<std::string> heads;
    for (const std::string& line : sample::lines(text))
      if (std::regex_match(line, std::regex("\\d+ \\{")) || line == shiftLine)
        heads.push_back(line);
    return heads;
  };
  // No shift stands before the first loop, as the first entry has no colour to change from.
  EXPECT_THAT(loopsAndShifts(with), ElementsAreArray(std::vector<std::string>{
                                        "2 {", shiftLine, "1 {", shiftLine, "1 {"}));
  EXPECT_THAT(loopsAndShifts(without), ElementsAreArray({"2 {", "1 {", "1 {"}));
  EXPECT_THAT(with, HasSubstr("(W) [(N) (W) ] theCounta get eq {"));
  EXPECT_THAT(with, HasSubstr("0 1 1 0 fillCMYK"));
}

// The markers start at b here, so the counter names must follow the marker letter and not the
// position of the entry in the text.
TEST(EntryLoop, EachEntryDrawsItsOwnBarsWhenAnEarlierOneWasCleared) {
  // Entry 1 emptied after the last redraw: entries 2 and 3 still draw their own bars.
  const std::string loops = output::EntryLoops("bNWcW", " NW W", {kBlack, kBlack, kRed}, false);
  EXPECT_THAT(loops, HasSubstr("2 {\r(W) [(N) (W) ] theCountb get eq {"));
  EXPECT_THAT(loops, HasSubstr("1 {\r(W) [(W) ] theCountc get eq {"));
  // The counter is raised at the end of the loop body; without that, each pass would look up the
  // same bar again.
  EXPECT_THAT(loops, HasSubstr("/theCountc theCountc 1 add def\r} repeat\r\r"));
}

// Entry b has no bars but is red after black, so its shift is written ahead of a loop that runs 0
// times. Entry c is red too and needs no further shift.
TEST(EntryLoop, ZeroEntryRunsNoTimesButStillShifts) {
  const std::string loops = output::EntryLoops("aNbcN", " N  N", {kBlack, kRed, kRed}, true);
  const std::string shift = output::PatternBlock("part5");
  EXPECT_THAT(loops, HasSubstr(shift + "0 {\r(W) [] theCountb get eq {"));
  // The first and the last place of the shift are the same, which means it occurs once; the check
  // above has already shown that it is there.
  EXPECT_EQ(loops.find(shift), loops.rfind(shift));
}

std::vector<std::string> repeated(int count, const std::string& line) {
  return std::vector<std::string>(count, line);
}

// Compares the whole program, so an added, lost or moved line fails, not just a changed value. A
// deliberate change to the program text has to be made here as well.
TEST(EPSProgram, OneEntryDocumentLineByLine) {
  const sample::PreviewBuffer preview = sample::distinctPixels(2, 1);
  const output::EpsOutcome eps = sample::eps(sample::document({"4"}), preview);
  ASSERT_TRUE(eps) << eps.failure;

  std::vector<std::string> expected = {
      "%!PS-Adobe-3.0 EPSF-3.0",
      "%%BoundingBox: 0 0 66 29",
      "%%HiResBoundingBox: 0 0 65.19683575630188 28.346450328826904",
      "%%Creator: Brindlemark",
      "%%CreationDate: (12/21/26) (20:32)",
      "%%Version: 1.2.0",
      "%%DocumentProcessColors: Cyan Magenta Yellow Black",
      "%%brmk 4"};
  // The first entry line is written out above, so seven empty ones complete the eight entries. The
  // 24 zeros are the red, green and blue values of eight black colours.
  for (const auto& part : {repeated(7, "%%brmk "), repeated(24, "%%brmk 0")})
    expected.insert(expected.end(), part.begin(), part.end());
  // Entry 4 is a narrow and a wide bar: 1 + 2 + 3 modules of 0.5 mm with the gap, 3 mm in all. Two
  // margins of 10 mm make it 23 mm, or 65.197 points at 2.834645 points per mm, hence the 66 in
  // the bounding box. Where setcmykcolor is absent, the CMYKColor procedure sets each RGB channel
  // to 1 minus black minus its ink, held at 0 or above.
  for (const char* line : {"%%brmk 100",
                           "%%brmk 10",
                           "%%brmk 0",
                           "%%brmk 10",
                           "%%brmk 1.2.0",
                           "%%brmk False",
                           "%%brmk Saved",
                           "",
                           "/theBWA 0 def",
                           "/theNarrowPlus 1.4173225 def",
                           "/theNarrowMinus -1.4173225 def",
                           "/theWidePlus 4.2519674 def",
                           "/theWideMinus -4.2519674 def",
                           "/theHeightPlus 28.346450328826904 def",
                           "/theHeightMinus -28.346450328826904 def",
                           "/theOriginX 28.34645 def",
                           "/theOriginY 0 def",
                           "/theGap 2.834645 def",
                           "/theCodeWidthPlus 65.19683575630188 def",
                           "/theCodeWidthMinus -65.19683575630188 def",
                           "/theCounta 0 def",
                           "/theCountb 0 def",
                           "/theCountc 0 def",
                           "/theCountd 0 def",
                           "/theCounte 0 def",
                           "/theCountf 0 def",
                           "/theCountg 0 def",
                           "/theCounth 0 def",
                           "/CMYKColor",
                           " /setcmykcolor where {",
                           "  /setcmykcolor get",
                           " }{",
                           "  {",
                           "   1 sub 4 1 roll 3 {",
                           "    3 index add neg dup 0 lt { pop 0 } if 3 1 roll",
                           "   } repeat",
                           "   setrgbcolor pop",
                           "  } bind",
                           " } ifelse",
                           "def",
                           "",
                           "%%Define the BOX procedures",
                           "/fillCMYK",
                           "{ CMYKColor fill } def",
                           "/WideBox",
                           "{ theWidePlus 0 rlineto",
                           "0 theHeightPlus rlineto",
                           "theWideMinus 0 rlineto",
                           "closepath } def",
                           "/NarrowBox",
                           "{ theNarrowPlus 0 rlineto",
                           "0 theHeightPlus rlineto",
                           "theNarrowMinus 0 rlineto",
                           "closepath } def",
                           "/LightBox",
                           "{ theCodeWidthPlus 0 rlineto",
                           "0 theHeightPlus rlineto",
                           "theCodeWidthMinus 0 rlineto",
                           "closepath } def",
                           "",
                           "%%Begin Program",
                           "",
                           "newpath",
                           "0 0 moveto LightBox",
                           "0 0 0 0 fillCMYK",
                           "",
                           "2 {",
                           "(W) [(N) (W) ] theCounta get eq {",
                           "newpath",
                           "theOriginX theOriginY moveto WideBox",
                           "0 0 0 1 fillCMYK",
                           "/theShift theWidePlus theGap add def",
                           "} {",
                           "newpath",
                           "theOriginX theOriginY moveto NarrowBox",
                           "0 0 0 1 fillCMYK",
                           "/theShift theNarrowPlus theGap add def",
                           "} ifelse",
                           "/theOriginX theOriginX theShift add def",
                           "/theCounta theCounta 1 add def",
                           "} repeat",
                           "",
                           "%%Trailer",
                           "%%EOF"})
    expected.push_back(line);
  EXPECT_THAT(sample::lines(sample::program(eps.bytes, preview)), ElementsAreArray(expected));
}

// At 50 percent a module is 0.25 mm, and the adjustment takes 3 mm off each bar: narrow becomes
// -2.75 mm and wide -2.25 mm. The Minus values must then be positive.
TEST(EPSProgram, NegativeBarValuesKeepNumbersInTheirMinusLines) {
  // A bar-width adjustment far below the field's limit, typed and saved before
  // the field lost the focus: narrow and wide bars come out negative.
  const sample::PreviewBuffer preview = sample::distinctPixels(2, 1);
  Document doc = sample::document({"4"});
  doc.mag = "50";
  doc.bwa = "-3000";
  const output::EpsOutcome eps = sample::eps(doc, preview);
  ASSERT_TRUE(eps) << eps.failure;
  const std::vector<std::string> lines = sample::lines(sample::program(eps.bytes, preview));
  // Returns what follows the name, " def" included. A name that is not found gives a word instead
  // of empty text, so the front() call below has a character to read and the check fails cleanly.
  const auto value = [&](const std::string& name) {
    for (const std::string& line : lines)
      if (line.starts_with("/" + name + " ")) return line.substr(name.size() + 2);
    return std::string("missing");
  };
  for (const char* name : {"theNarrow", "theWide"}) {
    const std::string plus = value(std::string(name) + "Plus");
    const std::string minus = value(std::string(name) + "Minus");
    ASSERT_EQ(plus.front(), '-') << name;
    // Five characters go from the Plus text, the leading minus sign and the four of " def"; the
    // rest is the number that the Minus line must hold.
    EXPECT_EQ(minus, plus.substr(1, plus.size() - 5) + " def") << name;
  }
  // PostScript reads a token such as --7.8 as a name and not as a number, so a doubled sign would
  // stop the program with an error.
  EXPECT_THAT(sample::program(eps.bytes, preview), Not(HasSubstr("--")));
}

TEST(EPSProgram, BoundingBoxIsWholePointsRoundedUpBesideTheExactOne) {
  const sample::PreviewBuffer preview = sample::distinctPixels(2, 1);
  Document doc = sample::document({"65534"});
  doc.margin = "5";
  const output::EpsOutcome eps = sample::eps(doc, preview, 1.25f);
  ASSERT_TRUE(eps) << eps.failure;
  const std::vector<std::string> lines = sample::lines(sample::program(eps.bytes, preview));
  std::smatch box, hiRes;
  ASSERT_TRUE(std::regex_match(lines[1], box, std::regex("%%BoundingBox: 0 0 (\\d+) (\\d+)")));
  ASSERT_TRUE(
      std::regex_match(lines[2], hiRes, std::regex("%%HiResBoundingBox: 0 0 (\\S+) (\\S+)")));
  // Group 1 is the width and group 2 the height; group 0 would be the whole line.
  for (int i : {1, 2}) {
    const double exact = std::strtod(hiRes[i].str().c_str(), nullptr);
    EXPECT_EQ(std::stod(box[i].str()), std::ceil(exact)) << lines[i];
  }
  // The exact texts are the ones the program draws with.
  EXPECT_THAT(lines, testing::Contains("/theCodeWidthPlus " + hiRes[1].str() + " def"));
  EXPECT_THAT(lines, testing::Contains("/theHeightPlus " + hiRes[2].str() + " def"));
}

// Each case spoils one side of a document that is otherwise accepted. Some limits in numbers:
// 65535 by 65535 pixels at three bytes each need about 12.9 billion bytes, over the 4294967295
// that 32 bits hold; a 3 by 3 preview needs nine pixels where the buffer has six; and 1e41 exceeds
// the largest single, about 3.4e38.
TEST(EPSDocument, IsRefusedWhenItCannotDescribeTheCode) {
  const sample::PreviewBuffer small = sample::distinctPixels(3, 2);
  const std::vector<uint32_t> none;
  struct Case {
    const char* name;
    std::function<void(Document&)> edit;
    std::optional<TIFFModule::Preview> preview;
    float theRat;
  };
  const auto keep = [](Document&) {};
  const Case cases[] = {
      {"no preview yet", keep, std::nullopt, 1.0f},
      {"preview 0 pixels wide", keep, TIFFModule::Preview{0, 2, none}, 1.0f},
      {"preview 65536 pixels high", keep, TIFFModule::Preview{1, 65536, none}, 1.0f},
      {"pixel bytes beyond 32 bits", keep, TIFFModule::Preview{65535, 65535, none}, 1.0f},
      {"pixels missing", keep, TIFFModule::Preview{3, 3, small.pixels}, 1.0f},
      {"no rendering yet", keep, small.view(), 0.0f},
      {"magnification beyond single", [](Document& d) { d.mag = "1e41"; }, small.view(), 1.0f},
      {"margin beyond double", [](Document& d) { d.margin = "1e309"; }, small.view(), 1.0f},
      {"bar height 0", [](Document& d) { d.height = ""; }, small.view(), 1.0f},
      {"bar height negative", [](Document& d) { d.height = "-5"; }, small.view(), 1.0f},
      {"no bars, no margin",
       [](Document& d) {
         // The assignment replaces every field, so the margin has to be set after it.
         d = Document{};
         d.margin = "0";
       },
       small.view(), 1.0f},
  };
  for (const Case& c : cases) {
    // A fresh document for each case keeps one edit from reaching the next.
    Document doc = sample::document({"4"});
    c.edit(doc);
    // Called directly because sample::eps takes a PreviewBuffer, which cannot express an absent
    // preview.
    const output::EpsOutcome eps =
        output::PS_Standard(doc, c.preview, TIFFModule::kBigEndian, c.theRat, startupUnits(),
                            sample::kVersion, sample::kDateLine);
    EXPECT_FALSE(eps) << c.name;
    // A refusal must leave no partial document behind and must give a reason.
    EXPECT_TRUE(eps.bytes.empty()) << c.name;
    EXPECT_FALSE(eps.failure.empty()) << c.name;
  }
}

// The same entry and preview size are accepted in the line-by-line test, so the refusal here comes
// from the byte-order argument.
TEST(EPSDocument, IsRefusedWithoutTheTIFFByteOrder) {
  const sample::PreviewBuffer preview = sample::distinctPixels(2, 1);
  EXPECT_FALSE(output::PS_Standard(sample::document({"4"}), preview.view(), "", 1.0f,
                                   startupUnits(), sample::kVersion, sample::kDateLine));
}

// The numbers are neither padded nor cut to one digit.
TEST(VersionText, JoinsTheThreeNumbersWithFullStops) {
  EXPECT_EQ(output::SetVersion(2, 1, 0), "2.1.0");
  EXPECT_EQ(output::SetVersion(10, 0, 12), "10.0.12");
}

// The fields are given as year, month, day, hour and minute but written month first, with each
// part padded to two digits and the year cut to its last two: 2009 becomes 09. Without an argument
// the value is not known in advance, so just its shape is checked.
TEST(CreationDate, IsTheSameShortFormInEveryLocale) {
  EXPECT_EQ(output::DateIt({2026, 12, 21, 20, 32}), "%%CreationDate: (12/21/26) (20:32)");
  EXPECT_EQ(output::DateIt({2009, 1, 5, 7, 3}), "%%CreationDate: (01/05/09) (07:03)");
  EXPECT_TRUE(std::regex_match(output::DateIt(),
                               std::regex(R"(%%CreationDate: \(\d\d/\d\d/\d\d\) \(\d\d:\d\d\))")));
}

// DSC readers take the whole-point box as 32-bit integers: every box is plain
// decimal digits (never an exponent, which the shortest text of a round large
// number would be), and a code beyond 2147483647 points gets no document.
TEST(EPSProgram, WholePointBoxIsPlainDigitsWithinThirtyTwoBits) {
  const sample::PreviewBuffer preview = sample::distinctPixels(2, 1);
  // A module is 0.5 mm, so two of them give the points in a millimetre. Taking the figure from the
  // startup units keeps the heights below in step with the writer's own scale.
  const double millimetre = 2.0 * static_cast<double>(startupUnits().theModule);
  struct Case {
    const char* name;
    std::string height, margin;
    const char* heightBox;  // nullptr: refused
  };
  // Turns a height in points into the millimetre text that a document holds.
  const auto heightFor = [&](double points) { return num::Str(points / millimetre); };
  // The heights near a limit lie a fraction of a point away from whole numbers, so rounding in the
  // conversion cannot tip them over: 2147483646.5 rounds up to the largest 32-bit value, and
  // 2147483647.5 would need one more. For the margins, twice 3.7e8 mm is about 2.10e9 points and
  // fits, while twice 3.8e8 mm is about 2.15e9 and does not.
  const Case cases[] = {
      {"height 28.5 pt", heightFor(28.5), "10", "29"},
      {"height just below a million points", heightFor(999999.5), "10", "1000000"},
      {"height just below two million points", heightFor(1999999.7), "10", "2000000"},
      {"height at the largest box", heightFor(2147483646.5), "10", "2147483647"},
      {"height past the largest box", heightFor(2147483647.5), "10", nullptr},
      {"height of 1e29 points", heightFor(1e29), "10", nullptr},
      {"margins near the largest box", "10", "3.7e8", "29"},
      {"margins past the largest box", "10", "3.8e8", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = sample::document({"4"});
    doc.height = c.height;
    doc.margin = c.margin;
    const output::EpsOutcome eps = sample::eps(doc, preview);
    if (!c.heightBox) {
      EXPECT_FALSE(eps);
      EXPECT_TRUE(eps.bytes.empty());
      // The wording shows that the size was the cause, since other refusals leave an empty
      // document too.
      EXPECT_THAT(eps.failure, HasSubstr("too large"));
      continue;
    }
    ASSERT_TRUE(eps) << eps.failure;
    const std::vector<std::string> lines = sample::lines(sample::program(eps.bytes, preview));
    std::smatch box, hiRes;
    // Digits alone are accepted, so an exponent, a sign or a decimal point fails the match.
    ASSERT_TRUE(std::regex_match(lines[1], box, std::regex("%%BoundingBox: 0 0 ([0-9]+) ([0-9]+)")))
        << lines[1];
    ASSERT_TRUE(
        std::regex_match(lines[2], hiRes, std::regex("%%HiResBoundingBox: 0 0 (\\S+) (\\S+)")));
    EXPECT_EQ(box[2].str(), c.heightBox);
    // The width follows from the bars and margins and has no literal in the table, so it is
    // checked against the exact width rounded up.
    EXPECT_EQ(std::stod(box[1].str()), std::ceil(std::stod(hiRes[1].str()))) << lines[1];
    EXPECT_LE(std::stod(box[1].str()), 2147483647.0);
  }
}

}  // namespace
