// The swatches: each entry's colour lives in its swatch's own drawing context
// as the drawing colour, and nowhere else. A click opens the colour picker at
// that colour; whatever comes back (the old colour after a cancel) is set,
// shown and drawn into the preview.
#include <string>

#include "numtext/numtext.h"
#include "platform/dialogs.h"
#include "window/window1.h"

bool Window1::swatchMouseDown(pf::Canvas& me, int entry, int /*x*/, int /*y*/) {
  // The paint fills the whole swatch in the entry colour, so the drawing
  // colour is what a pixel read at the click would give, without depending
  // on the swatch having been painted yet.
  const pf::Color start = me.graphics().foreColor();
  const std::string prompt = "Select a color:   Part " + num::StrInt(entry);
  const pf::Color chosen = pf::dialogs().pickColor(start, prompt).value_or(start);

  me.graphics().setForeColor(chosen);
  me.refresh(true);
  redraw();
  return false;
}

void Window1::swatchPaint(pf::Canvas& me, int entry) {
  // Drawn through the swatch's own context: its drawing colour is the entry
  // colour, whatever context the paint event hands over.
  pf::Graphics& own = me.graphics();
  own.fillRect(0, 0, me.width(), me.height());
  if (entry == 1) Window1::instance().find<pf::PushButton>("DrawButton").setEnabled(true);
}

bool Window1::Canvas1_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(1)), 1, x, y);
}
bool Window1::Canvas2_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(2)), 2, x, y);
}
bool Window1::Canvas3_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(3)), 3, x, y);
}
bool Window1::Canvas4_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(4)), 4, x, y);
}
bool Window1::Canvas5_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(5)), 5, x, y);
}
bool Window1::Canvas6_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(6)), 6, x, y);
}
bool Window1::Canvas7_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(7)), 7, x, y);
}
bool Window1::Canvas8_MouseDown(int x, int y) {
  return swatchMouseDown(find<pf::Canvas>(swatchName(8)), 8, x, y);
}

void Window1::Canvas1_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(1)), 1); }
void Window1::Canvas2_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(2)), 2); }
void Window1::Canvas3_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(3)), 3); }
void Window1::Canvas4_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(4)), 4); }
void Window1::Canvas5_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(5)), 5); }
void Window1::Canvas6_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(6)), 6); }
void Window1::Canvas7_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(7)), 7); }
void Window1::Canvas8_Paint(pf::Graphics&) { swatchPaint(find<pf::Canvas>(swatchName(8)), 8); }
