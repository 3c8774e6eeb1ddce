#include "output/eps.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <utility>

#include "engine/bars.h"
#include "numtext/numtext.h"
#include "output/doseps.h"
#include "output/postscript.h"
#include "output/settings.h"

namespace output {

// Out-of-range doubles must become infinities when rounded to single, so that
// the finiteness check below sees them.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

constexpr char kCR = '\r';
constexpr int64_t kLargestTIFFSide = 65535;  // ImageWidth and ImageLength are SHORTs

float single(double x) { return static_cast<float>(x); }
double wide(float x) { return static_cast<double>(x); }

// The values the PostScript program is drawn with, in points.
struct CodeValues {
  float f, m, a, u;    // magnification factor, margin (mm), adjustment, bar module
  float N, Wd, G, X0;  // narrow bar, wide bar, gap, left margin
  double Ht, CW;       // bar height, code width

  bool finite() const {
    for (float v : {f, m, a, u, N, Wd, G, X0})
      if (!std::isfinite(v)) return false;
    return std::isfinite(Ht) && std::isfinite(CW);
  }
};

CodeValues codeValues(const engine::Document& doc, float theRat, const engine::Units& units,
                      int32_t M) {
  CodeValues v{};
  v.f = single(num::Val(doc.mag) / 100.0);
  v.m = single(num::Val(doc.margin));
  v.a = single(num::Val(doc.bwa) * wide(units.PPM));
  v.u = single(wide(units.theModule) * wide(v.f));
  v.N = single(wide(v.u) + wide(v.a));
  v.Wd = single(wide(v.u) * 3.0 + wide(v.a));
  v.G = single(wide(v.u) * 2.0 - wide(v.a));
  v.Ht = (num::Val(doc.height) * wide(units.theModule)) * 2.0;
  v.X0 = single(wide(single(wide(v.m) * wide(units.theModule))) * 2.0);
  v.CW =
      wide(theRat) *
      (wide(units.theModule) * (static_cast<double>(M) * wide(v.f) + wide(v.m) * 4.0) + wide(v.a));
  return v;
}

// A "Minus" name holds the negated value; "-" in front of a negative value's
// text would make a PostScript name ("--1.5"), not a number.
std::string minusText(float v) { return v < 0 ? num::StrSingle(-v) : "-" + num::StrSingle(v); }
std::string minusText(double v) { return v < 0 ? num::Str(-v) : "-" + num::Str(v); }

// The DSC grammar wants whole points in %%BoundingBox, and its readers take
// them as 32-bit integers; rounding up keeps every bar inside it.
constexpr double kLargestWholePoints = std::numeric_limits<int32_t>::max();

bool fitsWholePoints(double v) { return std::ceil(v) <= kLargestWholePoints; }

// Plain decimal digits: the shortest text of a double would write a large
// whole number in exponent form ("1e+06"), which no DSC reader takes.
std::string wholePoints(double v) { return num::StrInt(static_cast<long long>(std::ceil(v))); }

std::string twoDigits(int v) {
  const std::string digits = num::StrInt(v);
  return v >= 0 && v < 10 ? "0" + digits : digits;
}

EpsOutcome failure(std::string reason) { return EpsOutcome{{}, std::move(reason)}; }

// Why the preview cannot become a TIFF preview, or the empty text.
std::string previewFault(const std::optional<TIFFModule::Preview>& preview,
                         std::string_view byteOrder) {
  if (!preview)
    return "There is no preview of the code: with these settings nothing can be drawn "
           "(check the magnification, bar height and margin).";
  const int64_t w = preview->width, h = preview->height;
  if (w < 1 || h < 1 || w > kLargestTIFFSide || h > kLargestTIFFSide)
    return "The preview of the code is " + num::StrInt(w) + " x " + num::StrInt(h) +
           " pixels; an EPS preview must be 1 to 65535 pixels wide and high.";
  if (3 * w * h > std::numeric_limits<uint32_t>::max())
    return "The preview of the code is too large for an EPS preview.";
  if (preview->pixels.size() != static_cast<uint64_t>(w * h))
    return "The preview of the code does not hold as many pixels as its size says.";
  if (byteOrder != TIFFModule::kBigEndian) return "The TIFF byte order has not been set.";
  return {};
}

}  // namespace

std::string DateIt(const DateTime& when) {
  const int year = ((when.year % 100) + 100) % 100;
  return "%%CreationDate: (" + twoDigits(when.month) + "/" + twoDigits(when.day) + "/" +
         twoDigits(year) + ") (" + twoDigits(when.hour) + ":" + twoDigits(when.minute) + ")";
}

std::string DateIt() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateIt(
      DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min});
}

EpsOutcome PS_Standard(const engine::Document& doc,
                       const std::optional<TIFFModule::Preview>& preview,
                       std::string_view byteOrder, float theRat, const engine::Units& units,
                       std::string_view version, std::string_view dateLine) {
  if (std::string fault = previewFault(preview, byteOrder); !fault.empty())
    return failure(std::move(fault));

  const CodeValues v = codeValues(doc, theRat, units, engine::BinaryMeasure(doc.entries));
  if (!v.finite())
    return failure(
        "The code is too large to write: check the magnification, bar height, bar-width "
        "adjustment and margin.");
  if (!(v.Ht > 0)) return failure("The code has no height: check the bar height.");
  if (!(v.CW > 0))
    return failure(
        "The code has no width: check the entries, magnification and margin, "
        "then draw the code again.");
  if (!fitsWholePoints(v.CW) || !fitsWholePoints(v.Ht))
    return failure(
        "The code is too large to write: its bounding box would be wider or higher than " +
        num::StrInt(static_cast<long long>(kLargestWholePoints)) +
        " points. Check the magnification, bar height, bar-width adjustment and margin.");

  // The version goes into a comment twice: cut it as the settings block does,
  // so that both occurrences carry the same text and neither ends the comment.
  const std::string versionText = CutAtControl(version);
  const std::string cwText = num::Str(v.CW), htText = num::Str(v.Ht);

  std::string program;
  const auto line = [&program](std::string_view text) {
    program += text;
    program += kCR;
  };
  const auto define = [&line](std::string_view name, const std::string& value) {
    line("/" + std::string(name) + " " + value + " def");
  };
  line("%!PS-Adobe-3.0 EPSF-3.0");
  line("%%BoundingBox: 0 0 " + wholePoints(v.CW) + " " + wholePoints(v.Ht));
  line("%%HiResBoundingBox: 0 0 " + cwText + " " + htText);
  line(kCreatorLine);
  line(CutAtControl(dateLine));
  line("%%Version: " + versionText);
  // The settings block starts with the separator that ends this line.
  program += "%%DocumentProcessColors: Cyan Magenta Yellow Black";
  program += PrefsOut(doc, versionText, std::string_view(&kCR, 1));
  line("");  // ends the block's last line, "Saved"
  line("");
  define("theBWA", num::StrSingle(v.a));
  define("theNarrowPlus", num::StrSingle(v.N));
  define("theNarrowMinus", minusText(v.N));
  define("theWidePlus", num::StrSingle(v.Wd));
  define("theWideMinus", minusText(v.Wd));
  define("theHeightPlus", htText);
  define("theHeightMinus", minusText(v.Ht));
  define("theOriginX", num::StrSingle(v.X0));
  define("theOriginY", "0");
  define("theGap", num::StrSingle(v.G));
  define("theCodeWidthPlus", cwText);
  define("theCodeWidthMinus", minusText(v.CW));
  for (char letter = engine::kFirstEntryLetter; engine::isEntryLetter(letter); ++letter)
    define(std::string("theCount") + letter, "0");
  program += subCMYK();
  line("");
  program += BoxBlock();
  program += EntryLoops(engine::BinaryFlag(doc.entries), engine::BinaryBreak(doc.entries),
                        doc.colours, doc.expansion);
  line("%%Trailer");
  program += "%%EOF";

  // The program is made first so that a document too large for the DOS EPS
  // header's 32-bit positions is refused before its pixel bytes are.
  const uint64_t pixelLength = 3 * static_cast<uint64_t>(preview->width) * preview->height;
  const uint64_t bodyLength = TIFFModule::kTIFFHeaderLength + pixelLength + program.size();
  if (TIFFModule::kDOSEPSHeaderLength + bodyLength > std::numeric_limits<uint32_t>::max())
    return failure("The document would be larger than the 4 GB an EPS file can describe.");

  const std::string tiffHeader =
      TIFFModule::myTIFFHeader(preview->width, preview->height, byteOrder);
  const std::string pixelBytes = TIFFModule::myGraphicsToHex(*preview);

  EpsOutcome out;
  out.bytes.reserve(TIFFModule::kDOSEPSHeaderLength + bodyLength);
  out.bytes += TIFFModule::myEPSTIFFHeader(static_cast<uint32_t>(tiffHeader.size()),
                                           static_cast<uint32_t>(pixelBytes.size()),
                                           static_cast<uint32_t>(bodyLength));
  out.bytes += tiffHeader;
  out.bytes += pixelBytes;
  out.bytes += program;
  return out;
}

}  // namespace output
