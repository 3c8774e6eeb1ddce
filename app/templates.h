// The Templates folder beside the program, listed once at start-up into the
// Formats menu.
#pragma once

#include <string>

// Fills the Formats menu's template items from the Templates folder and sets
// Globals::theFormatSize to the number of templates listed.
void ScanTemplates();

// The creator code a folder entry counts as: its stored code, or "KTVP" for a
// regular file without stored codes whose content this program wrote; empty
// when it has none or is not a regular file.
std::string templateCreatorCode(const std::string& path);

// True when the file starts as this program's EPS documents do: the DOS EPS
// header, and this program's %%Creator line near the start of its PostScript.
// Reads a few hundred bytes at most.
bool isOwnDocument(const std::string& path);
