// The code picture as arithmetic: where every bar of the document falls at a
// given scale, how large the picture is, and the render geometry the window
// keeps and the EPS writer is handed afterwards. No pixels are made here; the
// caller fills the rectangles into whatever surface it draws on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/document.h"

namespace engine {

// Largest picture made, in pixels: twice the biggest code the field limits
// allow at the image scale. Texts loaded from a file or typed but not yet
// clamped can ask for any size, and a surface that big is never wanted.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

// One bar as the picture receives it. x, y, w and h are the integer
// conversions the fill takes, already clipped to the picture, so w and h are
// positive and the rectangle lies inside; left and width are where the walk
// placed the bar before conversion and clipping.
struct FillRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
  Rgb colour;
  double left = 0.0, width = 0.0;
};

struct RenderGeometry {
  double theCodeWidth = 0.0;          // pixels at the scale
  double theHeight = 0.0;             // pixels at the scale
  double theCodeWidthDisplay = 0.0;   // millimetres
  double theCodeHeightDisplay = 0.0;  // millimetres
  float theRat = 0.0f;                // widened width / nominal width
};

struct CodeRender {
  RenderGeometry geometry;
  bool drawn = false;       // the code had a width to walk: bars or margins
  bool hasPicture = false;  // drawn, and the size is finite, at least 1 x 1 and within the cap
  int32_t width = 0, height = 0;  // picture size in pixels when hasPicture
  std::vector<FillRect> rects;    // in drawing order, on a white picture; empty without one
};

// The code at `scale` pixels per point, in double precision.
CodeRender renderCode(const Document& doc, double scale, const Units& units);

// The one-bit rendering: one pixel per point, single precision, a blank
// before every colour change whatever the switch, bars in black or white.
struct OneBitRender {
  bool drawn = false;
  bool hasPicture = false;
  int32_t width = 0, height = 0;
  std::vector<FillRect> rects;        // colours are black or white only
  double theCodeHeightDisplay = 0.0;  // a single-precision product
  float theRat = 0.0f;
  double theCodeWidthDisplay = 0.0;  // meaningful only when drawn
};

OneBitRender renderOneBit(const Document& doc, const Units& units);

}  // namespace engine
