// A grey raster that Ghostscript's pgmraw device writes, for tests that
// measure where ink stands on a rendered page or EPS document.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace greyraster {

// Rows from the top, one byte per pixel, 255 white.
struct Raster {
  int width = 0, height = 0;
  std::string pixels;
  bool inked(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]) < 250;
  }
};

// A binary PGM ("P5"), comments allowed; an empty raster when it is none.
inline Raster readPgm(const std::string& pgm) {
  Raster r;
  if (!pgm.starts_with("P5")) return r;
  size_t at = 2;
  std::vector<long> numbers;  // width, height, largest value
  while (numbers.size() < 3 && at < pgm.size()) {
    if (pgm[at] == '#') {
      at = pgm.find('\n', at);
      if (at == std::string::npos) return r;
    } else if (std::isdigit(static_cast<unsigned char>(pgm[at]))) {
      size_t end = at;
      while (end < pgm.size() && std::isdigit(static_cast<unsigned char>(pgm[end]))) ++end;
      numbers.push_back(std::stol(pgm.substr(at, end - at)));
      at = end;
      continue;
    }
    ++at;
  }
  if (numbers.size() < 3 || numbers[2] != 255) return r;
  r.width = int(numbers[0]);
  r.height = int(numbers[1]);
  r.pixels = pgm.substr(at + 1);  // one white space after the largest value
  if (r.pixels.size() != size_t(r.width) * size_t(r.height)) r = Raster{};
  return r;
}

// The runs of ink along row y, as [start, end) pixel columns, left to right.
inline std::vector<std::pair<int, int>> inkRuns(const Raster& r, int y) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < r.width;) {
    if (!r.inked(x, y)) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < r.width && r.inked(x, y)) ++x;
    runs.push_back({start, x});
  }
  return runs;
}

}  // namespace greyraster
