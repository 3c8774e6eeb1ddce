// The engine's named operations as the rest of the program calls them: each
// takes the document from the main window as it stands at the call and hands
// it to the plain functions of engine/. The code picture is a recorded
// picture: it keeps its rectangles and rasterises them only at the scale it is
// drawn at, so a picture at five pixels per point costs no more than its bars.
#include <algorithm>
#include <string>

#include "engine/bars.h"
#include "engine/layout.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "window/globals_window.h"
#include "window/module_state.h"
#include "window/window1.h"

namespace {

std::string textOf(const Window1& w, const char* name) {
  return w.find<pf::TextField>(name).text();
}

engine::EntryTexts entryTexts() {
  const Window1& w = Window1::instance();
  engine::EntryTexts texts;
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = textOf(w, entryFieldName(int(i) + 1));
  return texts;
}

pf::Color toColor(engine::Rgb c) { return pf::Color::rgb(c.r, c.g, c.b); }

void fill(pf::Graphics& g, const std::vector<engine::FillRect>& rects) {
  for (const engine::FillRect& r : rects) {
    g.setForeColor(toColor(r.colour));
    g.fillRect(r.x, r.y, r.w, r.h);
  }
}

}  // namespace

engine::Document Globals::snapshot() {
  const Window1& w = Window1::instance();
  engine::Document d;
  for (size_t i = 0; i < engine::kEntryCount; ++i) {
    d.entries[i] = textOf(w, entryFieldName(int(i) + 1));
    // The entry colour lives only in the swatch's drawing context.
    d.colours[i] = engine::Rgb::fromValue(
        w.find<pf::Canvas>(swatchName(int(i) + 1)).graphics().foreColor().value);
  }
  d.mag = textOf(w, "MagText");
  d.height = textOf(w, "HeightText");
  d.bwa = textOf(w, "GuardBarText");
  d.margin = textOf(w, "MarginText");
  d.expansion = Globals::theExpansion;
  return d;
}

void Globals::applyGeometry(const engine::CodeRender& render) {
  const engine::RenderGeometry& g = render.geometry;
  Globals::theCodeWidth = g.theCodeWidth;
  Globals::theHeight = g.theHeight;
  Globals::theCodeWidthDisplay = g.theCodeWidthDisplay;
  Globals::theCodeHeightDisplay = g.theCodeHeightDisplay;
  Globals::theRat = g.theRat;
}

void Globals::applyGeometry(const engine::OneBitRender& render) {
  Globals::theCodeHeightDisplay = render.theCodeHeightDisplay;
  Globals::theRat = render.theRat;
  if (render.drawn) Globals::theCodeWidthDisplay = render.theCodeWidthDisplay;
}

std::string Globals::DecToBinary(const std::string& text) { return engine::DecToBinary(text); }
std::string Globals::BinaryAssemble() { return engine::BinaryAssemble(entryTexts()); }
std::string Globals::BinaryFlag() { return engine::BinaryFlag(entryTexts()); }
std::string Globals::BinaryBreak() { return engine::BinaryBreak(entryTexts()); }
int32_t Globals::BinaryMeasure() { return engine::BinaryMeasure(entryTexts()); }

pf::PicturePtr Globals::DrawMain(double scale) {
  const engine::CodeRender r = engine::renderCode(snapshot(), scale, Globals::units());
  applyGeometry(r);
  if (!r.hasPicture) return nullptr;
  pf::PicturePtr pic = pf::Picture::NewRecordedPicture(r.width, r.height);
  fill(pic->graphics(), r.rects);
  return pic;
}

bool Globals::DrawCodeOnPage(pf::Graphics& page, double left, double top, double scale) {
  const engine::CodeRender r = engine::renderCode(snapshot(), scale, Globals::units());
  applyGeometry(r);
  if (!r.hasPicture) return false;
  // The walk's own edges, not the whole pixels of the picture: at the scale's
  // whole pixels every bar would lose up to a fifth of a point, and a narrow
  // bar a larger share of its width than a wide one. Each bar is cut at the
  // code's edges as the picture cuts it.
  const double codeWidth = r.geometry.theCodeWidth, height = r.geometry.theHeight;
  for (const engine::FillRect& bar : r.rects) {
    const double from = std::max(bar.left, 0.0), to = std::min(bar.left + bar.width, codeWidth);
    if (!(to > from)) continue;
    page.setForeColor(toColor(bar.colour));
    page.fillRectF(left + from / scale, top, (to - from) / scale, height / scale);
  }
  return true;
}

pf::PicturePtr Globals::DrawTest() {
  const engine::OneBitRender r = engine::renderOneBit(snapshot(), Globals::units());
  applyGeometry(r);
  if (!r.hasPicture) return nullptr;
  pf::PicturePtr pic = pf::Picture::NewPicture(r.width, r.height, 1);
  if (pic) fill(pic->graphics(), r.rects);
  return pic;
}
