// The TIFF preview of the EPS document: an uncompressed big-endian RGB image
// (TIFF 6.0 baseline, one strip, 72 pixels per inch) of the preview picture,
// as bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace TIFFModule {

// The preview picture as plain pixels: `width` x `height` values 0x00RRGGBB,
// row-major from the top-left pixel. The top byte is ignored, so the bits of a
// 32-bit RGB image can be handed over as they are.
struct Preview {
  int32_t width = 0;
  int32_t height = 0;
  std::span<const uint32_t> pixels;
};

// The byte-order mark of a big-endian TIFF header, the only order written.
inline constexpr std::string_view kBigEndian = "MM";

// `value` as digits / 2 bytes (digits is 8 wherever the program calls it): most
// significant byte first, reversed for order "II"; `swap` exchanges the two
// 16-bit halves, which turns "MM" into a SHORT in a 4-byte TIFF value field.
std::string myHexEndFormat(uint32_t value, int32_t digits, std::string_view order, bool swap);

// The value of a text of hexadecimal digits ("FE" gives 254).
int32_t myHexLookUp(std::string_view hex);

// The 196-byte TIFF header for a width x height picture, starting with the
// two bytes of `byteOrder`.
std::string myTIFFHeader(int32_t width, int32_t height, std::string_view byteOrder);

// The pixel bytes (red, green, blue per pixel, rows from the top) of the
// preview's width x height pixels at the start of its pixels. Throws
// std::invalid_argument when the pixels are fewer.
std::string myGraphicsToHex(const Preview& preview);

inline constexpr size_t kTIFFHeaderLength = 196;

}  // namespace TIFFModule
