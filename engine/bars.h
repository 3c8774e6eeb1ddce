// Pharmacode bar patterns of the document's entries. Pure functions over the
// eight entry texts; the window reads its fields and passes them in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/document.h"

namespace engine {

using EntryTexts = std::array<std::string, kEntryCount>;

// One entry's bars, leftmost first: "N" narrow, "W" wide, at most 15 letters.
// A value above 65534 gives its fifteen rightmost bars.
std::string DecToBinary(std::string_view text);

// Every entry's pattern in entry order, nothing between them.
std::string BinaryAssemble(const EntryTexts& entries);

// Each non-empty entry's letter followed by its pattern.
std::string BinaryFlag(const EntryTexts& entries);

// Each non-empty entry's pattern preceded by one space.
std::string BinaryBreak(const EntryTexts& entries);

// Bars and gaps in bar modules: narrow 1, wide 3, each gap 2; 0 with no bars.
int32_t BinaryMeasure(const EntryTexts& entries);

}  // namespace engine
