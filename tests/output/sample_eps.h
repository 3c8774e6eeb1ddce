// Small documents and preview buffers for the output tests. The real preview
// comes from the window's redraw; here a plain pixel buffer stands in for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/document.h"
#include "output/eps.h"
#include "output/tiff.h"

namespace sample {

inline constexpr const char* kVersion = "1.2.0";
inline constexpr const char* kDateLine = "%%CreationDate: (12/21/26) (20:32)";

struct PreviewBuffer {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  TIFFModule::Preview view() const { return {width, height, pixels}; }
};

// A picture whose every pixel has its own colour, so that a reader that swaps
// components, drops a row or pads one shows it.
inline PreviewBuffer distinctPixels(int32_t width, int32_t height) {
  PreviewBuffer p{width, height, {}};
  p.pixels.reserve(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      p.pixels.push_back(static_cast<uint32_t>((x * 2654435761u + y * 40503u) & 0xFFFFFF));
  return p;
}

inline engine::Document document(std::initializer_list<std::string> entries,
                                 std::initializer_list<engine::Rgb> colours = {}) {
  engine::Document d;
  int i = 0;
  for (const std::string& e : entries) d.entries[i++] = e;
  i = 0;
  for (const engine::Rgb& c : colours) d.colours[i++] = c;
  return d;
}

// The EPS document with the program's start-up units and the fixed version and date.
inline output::EpsOutcome eps(const engine::Document& doc, const PreviewBuffer& preview,
                              float theRat = 1.0f) {
  return output::PS_Standard(doc, preview.view(), TIFFModule::kBigEndian, theRat,
                             engine::startupUnits(), kVersion, kDateLine);
}

// The PostScript program of a document: everything after the TIFF preview.
inline std::string program(const std::string& epsBytes, const PreviewBuffer& preview) {
  return epsBytes.substr(30 + 196 + 3 * static_cast<size_t>(preview.width) * preview.height);
}

// The program's lines, split at its carriage returns.
inline std::vector<std::string> lines(const std::string& program) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t cr; (cr = program.find('\r', start)) != std::string::npos; start = cr + 1)
    out.push_back(program.substr(start, cr - start));
  out.push_back(program.substr(start));
  return out;
}

}  // namespace sample
