// The drawing blocks of the EPS document's PostScript program: the CMYK colour
// procedure, the box procedures, and one loop per entry that draws its bars.
// Every line ends with a carriage return.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/colour.h"  // RGBtoCMYK, the CMYK text of an entry colour
#include "engine/document.h"

namespace output {

// Binds CMYKColor to setcmykcolor, or to an RGB stand-in on interpreters without it.
std::string subCMYK();

// fillCMYK, WideBox, NarrowBox and LightBox, then paints the whole code area white.
std::string BoxBlock();

// One of the fixed texts "part1" to "part5" of an entry loop; "part5" is the
// expansion shift. The empty text for any other name.
std::string PatternBlock(std::string_view name);

// The head of an entry loop: the bar array of `pattern` ("N" and "W" letters).
std::string BinaryLoose(std::string_view pattern);

// The entry loops for a flagged pattern ("aNWbW...") and its pattern list
// (" NW W..."), each entry filled in the CMYK text of its colour, with the
// expansion shift before an entry whose CMYK text differs from the one before
// it when `expansion` is on.
std::string EntryLoops(std::string_view flagged, std::string_view patternList,
                       const std::array<engine::Rgb, engine::kEntryCount>& colours, bool expansion);

}  // namespace output
