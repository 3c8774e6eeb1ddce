// An entry colour as the printing inks see it. The PostScript fills every bar
// of an entry with this CMYK text, and the code picture of the screen, the
// TIFF preview and the printer asks the same text whether two neighbouring
// entries differ in colour, so that a blank stands wherever the PostScript
// shifts and nowhere else.
#pragma once

#include <string>

#include "engine/document.h"

namespace engine {

// The four numbers "c m y k" that every bar of an entry of this colour is
// filled with: whole hundredths, the colour's grey part on K alone, so black
// gives "0 0 0 1" and red "0 1 1 0". Colours whose components round to the
// same percentages give the same text: to the inks they are one colour.
std::string RGBtoCMYK(Rgb colour);

}  // namespace engine
