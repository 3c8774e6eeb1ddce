/*
 * Builds the PostScript text that draws the bars, joined from fixed pieces and per-entry values.
 * For each entry letter of the flagged pattern, EntryLoops writes the bar count, the array head
 * from BinaryLoose and the PatternBlock pieces with the CMYK text between them. Those fragments
 * are complete PostScript only in that order, and names such as theGap and the entry counters must
 * be defined before the loops run.
 */
#include "output/postscript.h"

#include <vector>

#include "numtext/numtext.h"

namespace output {

namespace {

constexpr std::string_view kCR = "\r";

std::string lines(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (std::string_view t : texts) {
    out += t;
    out += kCR;
  }
  return out;
}

// Fields of a text split at single spaces; field 1 (before the first space) is element 0.
std::vector<std::string_view> splitAtSpaces(std::string_view text) {
  // The fields are views into `text`, which must outlive them.
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t space = text.find(' ', start);
    fields.push_back(text.substr(start, space == std::string_view::npos ? space : space - start));
    if (space == std::string_view::npos) return fields;
    start = space + 1;
  }
}

}  // namespace

std::string subCMYK() {
  return lines({"/CMYKColor", " /setcmykcolor where {", "  /setcmykcolor get", " }{", "  {",
                "   1 sub 4 1 roll 3 {", "    3 index add neg dup 0 lt { pop 0 } if 3 1 roll",
                "   } repeat", "   setrgbcolor pop", "  } bind", " } ifelse", "def"});
}

// The boxes use relative lines, so a moveto must come first. The white fill is opaque and has to
// run before the bars.
std::string BoxBlock() {
  return lines({"%%Define the BOX procedures",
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
                ""});
}

// part1 compares the bar at the counter with (W) and opens the wide branch, part2 switches to the
// narrow one, and part3 moves theOriginX past bar and gap.
std::string PatternBlock(std::string_view name) {
  if (name == "part1") return " get eq {\rnewpath\rtheOriginX theOriginY moveto WideBox\r";
  if (name == "part2")
    return " fillCMYK\r/theShift theWidePlus theGap add def\r} {\rnewpath\r"
           "theOriginX theOriginY moveto NarrowBox\r";
  if (name == "part3")
    return " fillCMYK\r/theShift theNarrowPlus theGap add def\r} ifelse\r"
           "/theOriginX theOriginX theShift add def\r/";
  if (name == "part4") return " 1 add def\r} repeat\r\r";
  if (name == "part5") return "/theOriginX theOriginX theNarrowPlus add def\r\r";
  return "";
}

std::string BinaryLoose(std::string_view pattern) {
  std::string head = " {\r(W) [";
  for (char bar : pattern) {
    head += '(';
    head += bar;
    head += ") ";
  }
  head += "] ";
  return head;
}

std::string EntryLoops(std::string_view flagged, std::string_view patternList,
                       const std::array<engine::Rgb, engine::kEntryCount>& colours,
                       bool expansion) {
  const std::vector<std::string_view> patterns = splitAtSpaces(patternList);
  std::string out;
  std::string last;  // CMYK text of the entry before
  size_t lettersMet = 0;
  for (char letter : flagged) {
    if (!engine::isEntryLetter(letter)) continue;  // a bar letter
    const int entry = letter - engine::kFirstEntryLetter;
    const std::string cmyk = engine::RGBtoCMYK(colours[entry]);
    // Each entry is drawn with its own pattern: the list begins with a space
    // and then holds one field per entry letter of the flagged pattern, so the
    // j-th letter met takes field j + 1.
    ++lettersMet;
    // A missing field gives an empty pattern, so the loop repeats 0 times and never indexes its
    // empty array.
    const std::string_view pattern =
        lettersMet < patterns.size() ? patterns[lettersMet] : std::string_view();
    const std::string counter = std::string("theCount") + letter;
    // The first entry letter matches itself here, so no shift is written before it.
    if (letter == engine::kFirstEntryLetter) last = cmyk;
    if (cmyk != last) {
      if (expansion) out += PatternBlock("part5");
      last = cmyk;
    }
    out += num::StrInt(static_cast<long long>(pattern.size()));
    out += BinaryLoose(pattern);
    out += counter;
    out += PatternBlock("part1");
    out += cmyk;
    out += PatternBlock("part2");
    out += cmyk;
    out += PatternBlock("part3");
    // part3 ends in a slash, so this completes "/theCounta theCounta", and part4 adds the 1 that
    // selects the next bar.
    out += counter + " " + counter;
    out += PatternBlock("part4");
  }
  return out;
}

}  // namespace output
