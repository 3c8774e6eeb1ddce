#include "output/tiff.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace TIFFModule {

namespace {

// TIFF 6.0 field types used by the directory.
enum FieldType : uint16_t { kShort = 3, kLong = 4, kRational = 5 };

struct DirectoryEntry {
  uint16_t tag;
  FieldType type;
  uint32_t count;
  uint32_t value;  // the value itself, or the offset of the values when they do not fit
};

constexpr uint32_t kDirectoryOffset = 8;
constexpr uint16_t kDirectoryEntries = 14;
constexpr uint32_t kBitsPerSampleOffset = kDirectoryOffset + 2 + 12 * kDirectoryEntries + 4;
constexpr uint32_t kResolutionOffset = kBitsPerSampleOffset + 3 * 2;
static_assert(kResolutionOffset + 8 == kTIFFHeaderLength);

void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}

// A SHORT with one value stands in the first two bytes of the value field;
// everything else fills it as a 32-bit big-endian number.
std::string valueField(const DirectoryEntry& e) {
  const bool shortInPlace = e.type == kShort && e.count == 1;
  return myHexEndFormat(e.value, 8, "MM", shortInPlace);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

std::string myHexEndFormat(uint32_t value, int32_t digits, std::string_view order, bool swap) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  do {
    hex.insert(hex.begin(), kHex[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (digits > 0 && hex.size() < static_cast<size_t>(digits))
    hex.insert(0, digits - hex.size(), '0');
  if (hex.size() % 2 != 0) hex.insert(hex.begin(), '0');

  std::vector<std::string_view> pairs;
  for (size_t i = 0; i < hex.size(); i += 2) pairs.push_back(std::string_view(hex).substr(i, 2));
  if (order == "II") std::reverse(pairs.begin(), pairs.end());
  if (swap) std::rotate(pairs.begin(), pairs.begin() + pairs.size() / 2, pairs.end());

  std::string bytes;
  for (std::string_view pair : pairs) bytes += static_cast<char>(myHexLookUp(pair));
  return bytes;
}

int32_t myHexLookUp(std::string_view hex) {
  uint32_t value = 0;
  uint32_t weight = 1;
  for (auto it = hex.rbegin(); it != hex.rend(); ++it) {
    value += static_cast<uint32_t>(hexDigit(*it)) * weight;
    weight *= 16;
  }
  return static_cast<int32_t>(value);
}

std::string myTIFFHeader(int32_t width, int32_t height, std::string_view byteOrder) {
  const uint32_t w = static_cast<uint32_t>(width);
  const uint32_t h = static_cast<uint32_t>(height);
  // Ascending tag order, as TIFF 6.0 requires of a directory.
  const DirectoryEntry directory[kDirectoryEntries] = {
      {254, kLong, 1, 0},                      // NewSubfileType: full-resolution image
      {256, kShort, 1, w},                     // ImageWidth
      {257, kShort, 1, h},                     // ImageLength
      {258, kShort, 3, kBitsPerSampleOffset},  // BitsPerSample 8, 8, 8
      {259, kShort, 1, 1},                     // Compression: none
      {262, kShort, 1, 2},                     // PhotometricInterpretation: RGB
      {273, kLong, 1, kTIFFHeaderLength},      // StripOffsets: pixels follow the header
      {277, kShort, 1, 3},                     // SamplesPerPixel
      {278, kShort, 1, h},                     // RowsPerStrip: one strip
      {279, kLong, 1, w * h * 3},              // StripByteCounts
      {282, kRational, 1, kResolutionOffset},  // XResolution
      {283, kRational, 1, kResolutionOffset},  // YResolution, the same rational
      {284, kShort, 1, 1},                     // PlanarConfiguration: chunky
      {296, kShort, 1, 2},                     // ResolutionUnit: inch
  };

  std::string out;
  out.reserve(kTIFFHeaderLength);
  out += byteOrder.substr(0, 2);
  put16(out, 42);
  out += myHexEndFormat(kDirectoryOffset, 8, "MM", false);
  put16(out, kDirectoryEntries);
  for (const DirectoryEntry& e : directory) {
    put16(out, e.tag);
    put16(out, e.type);
    out += myHexEndFormat(e.count, 8, "MM", false);
    out += valueField(e);
  }
  out += myHexEndFormat(0, 8, "MM", false);  // no next directory
  for (int i = 0; i < 3; ++i) put16(out, 8);
  out += myHexEndFormat(720000, 8, "MM", false);  // 720000 / 10000 = 72 per inch
  out += myHexEndFormat(10000, 8, "MM", false);
  return out;
}

std::string myGraphicsToHex(const Preview& preview) {
  const int64_t w = preview.width;
  const int64_t h = preview.height;
  if (w < 0 || h < 0 || static_cast<uint64_t>(w * h) > preview.pixels.size())
    throw std::invalid_argument("the preview's pixel buffer is smaller than its size");

  std::string result(static_cast<size_t>(3 * w * h), '\0');
  char* out = result.data();
  const uint32_t* p = preview.pixels.data();
  for (int64_t i = 0; i < w * h; ++i, ++p) {
    *out++ = static_cast<char>((*p >> 16) & 0xFF);
    *out++ = static_cast<char>((*p >> 8) & 0xFF);
    *out++ = static_cast<char>(*p & 0xFF);
  }
  return result;
}

}  // namespace TIFFModule
