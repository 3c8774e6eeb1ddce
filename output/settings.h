// The settings block: the whole document as 39 comment lines "%%brmk " + value
// among the header comments of the EPS document, so that Open and the
// templates can bring the document back.
#pragma once

#include <string>
#include <string_view>

#include "engine/document.h"

namespace output {

// `text` up to its first control character (a byte below 0x20, or DEL), with
// each TAB before it turned into a space. PostScript ends a comment at CR, LF
// or FF, so a stored value holding one would run as program code; NUL, VT and
// the rest have no place in a value and would reach every later save of the
// document. A TAB is a blank, not an end: the number reader skips it as it
// skips a space, so a stored "<TAB>150" still reads as 150.
std::string CutAtControl(std::string_view text);

// The block for `doc`: each of the 39 values preceded by `lineSeparator` and
// "%%brmk ", the last one "Saved" with nothing after it. `version` is value 37.
std::string PrefsOut(const engine::Document& doc, std::string_view version,
                     std::string_view lineSeparator);

// Whether `bytes` holds a settings block at all: the settings separator
// (`lineSeparator` and "%%brmk ") somewhere in it. Every document the program
// writes does; another program's EPS file, one of ours whose line ends were
// converted, or an empty file does not.
bool HoldsPrefs(std::string_view bytes, std::string_view lineSeparator);

// Reads the first settings block in `bytes` (a whole file; any byte values).
// Fields the text does not hold read as empty, so a text without a block
// gives empty entry and parameter texts, black colours and the switch off.
// Texts come back exactly as stored (no check, no clamping); colour
// components are brought into 0..255; the switch is on only for "True".
engine::Document ParsePrefs(std::string_view bytes, std::string_view lineSeparator);

}  // namespace output
