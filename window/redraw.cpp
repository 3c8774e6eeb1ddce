// The redraw's drawing step: the entry fields are brought to a prefix of
// filled entries, the code is drawn at one pixel per point at (30, 20) with
// its corner marks and its size in millimetres, and the preview picture that
// the EPS preview is made from is rebuilt. The code picture is rendered once
// and drawn both into the canvas and into the preview picture: a second
// rendering of the unchanged document would give the same picture.
#include <algorithm>
#include <string>

#include "numtext/numtext.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "window/globals_window.h"
#include "window/module_state.h"
#include "window/window1.h"

namespace {

constexpr int kLeft = 30, kTop = 20;  // where the code stands in the preview

// The preview picture is a Qt image held in static state: it goes while Qt is
// still there. Registered once for each run of Qt.
void releasePreviewAtQtShutdown() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  pf::atQtShutdown([] {
    Globals::theSurfacePic.reset();
    registered = false;
  });
}

// Disables and empties every field after the first empty one, and opens the
// field after each filled one. Each step reads its field after the step
// before may have emptied it; setting a text runs that field's own check.
void cascadeEntries(Window1& w) {
  for (int n = 1; n < engine::kEntryCount; ++n) {
    const pf::TextField& field = w.find<pf::TextField>(entryFieldName(n));
    pf::TextField& next = w.find<pf::TextField>(entryFieldName(n + 1));
    if (field.text().empty()) {
      next.setEnabled(false);
      next.setText("");
    } else {
      next.setEnabled(true);
    }
  }
}

// A mark's coordinate. A loaded or unclamped document can put the marks far
// outside any canvas; they are held within a range the painter handles
// exactly, which changes nothing that can be seen.
int markCoordinate(double v) {
  constexpr int kFar = 1 << 20;
  return std::clamp(num::ToInt(v), -kFar, kFar);
}

// Two 3-pixel strokes at each corner of the code, pointing away from it. They
// stand at the code's size in points, not at the drawn picture's rounded edge.
void drawCornerMarks(pf::Graphics& g) {
  const float a = static_cast<float>(Globals::theCodeWidthDisplay * double(Globals::theConZ));
  const float b = static_cast<float>(Globals::theCodeHeightDisplay * double(Globals::theConZ));
  const int left = kLeft, top = kTop;
  const int right = markCoordinate(kLeft + double(a)),
            rightOut = markCoordinate(kLeft + 3.0 + double(a));
  const int bottom = markCoordinate(kTop + double(b)),
            bottomOut = markCoordinate(kTop + 3.0 + double(b));

  g.setForeColor(pf::kBlack);
  g.drawLine(left - 3, top, left, top);
  g.drawLine(left, top, left, top - 3);
  g.drawLine(right, top, rightOut, top);
  g.drawLine(right, top, right, top - 3);
  g.drawLine(left - 3, bottom, left, bottom);
  g.drawLine(left, bottom, left, bottomOut);
  g.drawLine(right, bottom, rightOut, bottom);
  g.drawLine(right, bottom, right, bottomOut);
}

void drawSizeLabels(pf::Graphics& g) {
  g.setForeColor(pf::kBlack);
  g.setTextFont("Geneva");
  g.setTextSize(9);
  g.drawString("mm", 3, 9);
  g.drawString(num::FormatTwoDecimals(Globals::theCodeWidthDisplay), 34, 9);
  g.drawString(num::FormatTwoDecimals(Globals::theCodeHeightDisplay), 1, 32);
}

}  // namespace

void Window1::DrawTheCode(pf::Graphics& g) {
  cascadeEntries(*this);

  const pf::PicturePtr code = Globals::DrawMain(Globals::theIS);
  // Sizes of the code at one pixel per point (Wp x Hp) and at the image scale (Ws x Hs).
  const int wp = num::ToInt(Globals::theCodeWidth / Globals::theIS);
  const int hp = num::ToInt(Globals::theHeight / Globals::theIS);
  const int ws = num::ToInt(Globals::theCodeWidth);
  const int hs = num::ToInt(Globals::theHeight);

  // Without a code picture, or when the code is below one point, there is
  // nothing to show and no preview picture to keep: the EPS commands then
  // meet the same absent picture as before the first redraw.
  Globals::theSurfacePic.reset();
  if (code && wp >= 1 && hp >= 1) {
    g.drawPicture(*code, kLeft, kTop, wp, hp, 0, 0, ws, hs);
    pf::PicturePtr preview = pf::Picture::NewPicture(wp, hp, 16);
    if (preview) preview->graphics().drawPicture(*code, 0, 0, wp, hp, 0, 0, ws, hs);
    Globals::theSurfacePic = std::move(preview);
    if (Globals::theSurfacePic) releasePreviewAtQtShutdown();
  }

  drawCornerMarks(g);
  drawSizeLabels(g);
}
