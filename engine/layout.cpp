#include "engine/layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/bars.h"
#include "engine/colour.h"
#include "numtext/numtext.h"

namespace engine {

namespace {

// The entry colours and the CMYK texts the PostScript fills them with, made
// once per rendering; black's text stands for the colour before any entry.
struct Inks {
  explicit Inks(const std::array<Rgb, kEntryCount>& colours) : colours(colours) {
    for (size_t i = 0; i < kEntryCount; ++i) texts[i] = RGBtoCMYK(colours[i]);
  }
  const std::array<Rgb, kEntryCount>& colours;
  std::array<std::string, kEntryCount> texts;
  const std::string black = RGBtoCMYK(Rgb{});
};

// What one walk over the flagged pattern needs, in the precision of its caller.
template <typename Real>
struct Walk {
  const std::string& flagged;
  const Inks& inks;
  Real narrow, wide, gap, height;
  bool widenAtColourChange;
};

// Places the bars from x0 and returns the widened width, starting from w.
// `last` (the CMYK text at the last colour change) carries across walks on
// purpose: the drawing walk starts from wherever the measuring walk left it.
// A colour change is a change of CMYK text, the test the PostScript's
// expansion shift makes, so the picture widens exactly where the EPS does:
// colours that differ only below a whole percent are one ink and get no blank.
template <typename Real>
Real walk(const Walk<Real>& in, Real x0, Real w, const std::string*& last,
          std::vector<FillRect>* out) {
  Real x = x0;
  Rgb fore{};
  const std::string* foreInk = &in.inks.black;
  auto fill = [&](Real width) {
    if (out)
      out->push_back({num::ToInt(x), 0, num::ToInt(width), num::ToInt(in.height), fore,
                      static_cast<double>(x), static_cast<double>(width)});
  };
  for (char c : in.flagged) {
    bool widen = false;
    if (isEntryLetter(c)) {
      const size_t entry = static_cast<size_t>(c - kFirstEntryLetter);
      fore = in.inks.colours[entry];
      foreInk = &in.inks.texts[entry];
      if (c == kFirstEntryLetter) last = foreInk;
    }
    if (*foreInk != *last) {
      widen = in.widenAtColourChange;
      last = foreInk;
    }
    if (widen) {
      w = w + in.narrow;
      x = x + in.narrow;
    }
    if (c == 'N') {
      fill(in.narrow);
      x = (x + in.narrow) + in.gap;
    } else if (c == 'W') {
      fill(in.wide);
      x = (x + in.wide) + in.gap;
    }
  }
  return w;
}

bool pictureFits(double width, double height) {
  if (!std::isfinite(width) || !std::isfinite(height)) return false;
  const int64_t w = num::ToInt(width), h = num::ToInt(height);
  return w >= 1 && h >= 1 && w * h <= kMaxPicturePixels;
}

// Keeps what a fill would leave on a clipW x clipH surface.
void clip(std::vector<FillRect>& rects, int32_t clipW, int32_t clipH) {
  std::erase_if(rects, [&](FillRect& r) {
    const int64_t x1 = std::max<int64_t>(r.x, 0), x2 = std::min<int64_t>(int64_t{r.x} + r.w, clipW);
    const int64_t y1 = std::max<int64_t>(r.y, 0), y2 = std::min<int64_t>(int64_t{r.y} + r.h, clipH);
    if (x2 <= x1 || y2 <= y1) return true;
    r = {static_cast<int32_t>(x1),
         static_cast<int32_t>(y1),
         static_cast<int32_t>(x2 - x1),
         static_cast<int32_t>(y2 - y1),
         r.colour,
         r.left,
         r.width};
    return false;
  });
}

// The widening ratio; 0 where the quotient has no value (0 / 0), so that no
// NaN reaches the EPS writer's arithmetic.
template <typename Real>
float ratio(Real w, Real nominal) {
  if (nominal == 0) return 0.0f;
  const Real q = w / nominal;
  return std::isnan(q) ? 0.0f : static_cast<float>(q);
}

}  // namespace

CodeRender renderCode(const Document& doc, double scale, const Units& units) {
  const double S = scale;
  const double mod = units.theModule;
  const std::string flagged = BinaryFlag(doc.entries);
  const double mag = num::Val(doc.mag) / 100.0;
  const double m = num::Val(doc.margin) * S;
  const double bwa = (num::Val(doc.bwa) * static_cast<double>(units.PPM)) * S;

  CodeRender out;
  RenderGeometry& g = out.geometry;
  g.theHeight = (num::Val(doc.height) * (mod * 2.0)) * S;
  const Inks inks(doc.colours);
  const Walk<double> in{flagged,
                        inks,
                        (mod * mag + bwa / S) * S,
                        ((mod * mag) * 3.0 + bwa / S) * S,
                        ((mod * mag) * 2.0 - bwa / S) * S,
                        g.theHeight,
                        doc.expansion};
  const double M = BinaryMeasure(doc.entries);
  g.theCodeWidth = (mod * (M * mag + (m * 4.0) / S) + bwa / S) * S;
  g.theCodeHeightDisplay = (g.theHeight * static_cast<double>(units.theConA)) / S;
  const double x0 = (m * mod) * 2.0;

  // The code width is bwa plus bars and margins: equal to bwa means neither.
  double w = 0.0;
  const std::string* last = &inks.black;
  int32_t drawnWidth = 0;  // the width of the surface the last walk drew on
  out.drawn = g.theCodeWidth != bwa;
  if (out.drawn) {
    out.rects.reserve(flagged.size());
    // With the switch on the first walk only measures: its bars would be cut
    // at the nominal width, so the second walk draws on the widened one.
    w = walk(in, x0, g.theCodeWidth, last, doc.expansion ? nullptr : &out.rects);
    drawnWidth = num::ToInt(g.theCodeWidth);
    if (doc.expansion) {
      drawnWidth = num::ToInt(w);
      w = walk(in, x0, g.theCodeWidth, last, &out.rects);
    }
  }

  g.theRat = ratio(w, g.theCodeWidth);
  g.theCodeWidthDisplay = (w * static_cast<double>(units.theConA)) / S;
  if (!out.drawn) return out;

  g.theCodeWidth = w;
  out.hasPicture = pictureFits(w, g.theHeight);
  if (!out.hasPicture) {
    out.rects.clear();
    return out;
  }
  out.width = num::ToInt(w);
  out.height = num::ToInt(g.theHeight);
  // The drawn surface is copied unscaled into one of the final width, so
  // whichever of the two is narrower cuts the bars.
  clip(out.rects, std::min(drawnWidth, out.width), out.height);
  return out;
}

OneBitRender renderOneBit(const Document& doc, const Units& units) {
  const float mod = units.theModule;
  const std::string flagged = BinaryFlag(doc.entries);
  const float mag = static_cast<float>(num::Val(doc.mag)) / 100.0f;
  const float margin = static_cast<float>(num::Val(doc.margin));
  const float bwa = static_cast<float>(num::Val(doc.bwa)) * units.PPM;
  const float height = static_cast<float>(num::Val(doc.height)) * (mod * 2.0f);
  const Inks inks(doc.colours);
  const Walk<float> in{
      flagged, inks, (mod * mag) + bwa, (mod * mag) * 3.0f + bwa, (mod * mag) * 2.0f - bwa,
      height,  true};
  const float M = static_cast<float>(BinaryMeasure(doc.entries));
  const float codeWidth = mod * (M * mag + margin * 4.0f) + bwa;
  const float x0 = (margin * mod) * 2.0f;

  OneBitRender out;
  out.theCodeHeightDisplay = height * units.theConA;
  float w = 0.0f;
  const std::string* last = &inks.black;
  int32_t drawnWidth = 0;
  out.drawn = codeWidth != bwa;
  if (out.drawn) {
    out.rects.reserve(flagged.size());
    drawnWidth = num::ToInt(walk(in, x0, codeWidth, last, nullptr));
    w = walk(in, x0, codeWidth, last, &out.rects);
    out.theCodeWidthDisplay = w * units.theConA;
  }
  out.theRat = ratio(w, codeWidth);
  if (!out.drawn) return out;

  out.hasPicture = pictureFits(w, height);
  if (!out.hasPicture) {
    out.rects.clear();
    return out;
  }
  out.width = num::ToInt(w);
  out.height = num::ToInt(height);
  clip(out.rects, std::min(drawnWidth, out.width), out.height);
  // One bit per pixel: only white stays white.
  constexpr Rgb kWhite{255, 255, 255};
  for (FillRect& r : out.rects) r.colour = r.colour == kWhite ? kWhite : Rgb{};
  return out;
}

}  // namespace engine
