// The DOS EPS binary header: the 30 bytes in front of an EPS document with a
// binary preview (Encapsulated PostScript File Format 3.0) that tell a reader
// where the PostScript program and the TIFF preview lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace TIFFModule {

// The first four bytes of the header, by which a reader knows the format.
inline constexpr std::string_view kDOSEPSMagic = "\xC5\xD0\xD3\xC6";
inline constexpr size_t kDOSEPSHeaderLength = 30;

// The header for a body (TIFF header, pixel bytes, PostScript program, in this
// order) of `bodyLength` bytes whose TIFF preview is the first
// tiffHeaderLength + pixelLength of them.
std::string myEPSTIFFHeader(uint32_t tiffHeaderLength, uint32_t pixelLength, uint32_t bodyLength);

}  // namespace TIFFModule
