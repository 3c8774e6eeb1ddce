// The EPS document that Save As writes and Export converts: DOS EPS binary
// header, TIFF preview, and the PostScript program that draws every bar in
// its entry's CMYK colour, with the settings block among its header comments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/document.h"
#include "output/tiff.h"

namespace output {

// The header comment line naming the program, by which a document of ours is
// told apart from other EPS files.
inline constexpr std::string_view kCreatorLine = "%%Creator: Brindlemark";

// A local date and time, as the clock gives it.
struct DateTime {
  int year = 2000, month = 1, day = 1;  // month and day from 1
  int hour = 0, minute = 0;             // 24-hour clock
};

// "%%CreationDate: (MM/DD/YY) (HH:MM)", the same form in every locale.
std::string DateIt(const DateTime& when);
// The same for the clock's local time now.
std::string DateIt();

// The whole document as bytes, or the reason in plain words why none can be
// made; then `bytes` is empty.
struct EpsOutcome {
  std::string bytes;
  std::string failure;
  explicit operator bool() const { return failure.empty(); }
};

// The EPS document for `doc` as it is now, with the TIFF preview (its header
// marked `byteOrder`, which must be TIFFModule::kBigEndian) and the widening
// ratio `theRat` of the last rendering. `version` is the version text and
// `dateLine` the line DateIt makes. Keeps nothing between calls. No document
// is made without a preview, for a preview the TIFF or the DOS EPS header
// cannot describe, or when a bar value, the code width or the bar height is
// not finite, the width or height is not positive, or either is more whole
// points than a DSC reader's 32-bit box can hold.
EpsOutcome PS_Standard(const engine::Document& doc,
                       const std::optional<TIFFModule::Preview>& preview,
                       std::string_view byteOrder, float theRat, const engine::Units& units,
                       std::string_view version, std::string_view dateLine);

}  // namespace output
