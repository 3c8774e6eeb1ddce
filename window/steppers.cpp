// The four parameter fields and their steppers, one mechanism driven by a row
// per field. A field holds whatever was typed or loaded until it is left or
// stepped; then it is clamped to its limits. A step moves the value to the
// neighbouring multiple of the field's step in the arrow's direction; a held
// arrow repeats it every timer tick, and only the release redraws.
#include <cstdint>
#include <string>

#include "engine/checks.h"
#include "numtext/numtext.h"
#include "window/module_state.h"
#include "window/window1.h"

namespace {

struct StepperRow {
  const char* field;
  const char* raise;  // up arrow
  const char* lower;  // down arrow
  const char* upTimer;
  const char* downTimer;
  // The limits are read at every use: start-up sets them after the window is built.
  const int32_t* low;
  const int32_t* high;
  const int32_t* step;
  // The bar-width adjustment steps up by a hundredth more than half a step,
  // so a value just off the grid still reaches the next multiple.
  double upExtra;
};

const StepperRow kMag{"MagText",        "MagRaise",        "MagLower",        "MagUP", "MagDOWN",
                      &Globals::MagLow, &Globals::MagHigh, &Globals::MagStep, 0.0};
const StepperRow kHeight{"HeightText",         "HeightRaise",        "HeightLower",
                         "HeightUP",           "HeightDOWN",         &Globals::HeightLow,
                         &Globals::HeightHigh, &Globals::HeightStep, 0.0};
const StepperRow kGuardBar{"GuardBarText",    "GuardBarRaise",   "GuardBarLower",
                           "GuardBarUP",      "GuardBarDOWN",    &Globals::BWALow,
                           &Globals::BWAHigh, &Globals::BWAStep, 0.01};
const StepperRow kMargin{"MarginText",         "MarginRaise",        "MarginLower",
                         "MarginUP",           "MarginDOWN",         &Globals::MarginLow,
                         &Globals::MarginHigh, &Globals::MarginStep, 0.0};

enum class Direction { Up, Down };

pf::TextField& fieldOf(const StepperRow& row) {
  return Window1::instance().find<pf::TextField>(row.field);
}

pf::Timer& timerOf(const StepperRow& row, Direction d) {
  return Window1::instance().find<pf::Timer>(d == Direction::Up ? row.upTimer : row.downTimer);
}

// Each test reads the text as it stands at that moment: setting the text runs
// the field's TextChange in between.
void clamp(const StepperRow& row) {
  pf::TextField& f = fieldOf(row);
  if (!engine::UpperLimit(f.text(), *row.high)) f.setText(num::StrInt(*row.high));
  if (!engine::LowerLimit(f.text(), *row.low)) f.setText(num::StrInt(*row.low));
}

void stepOnce(const StepperRow& row, Direction d) {
  pf::TextField& f = fieldOf(row);
  double v = num::Val(f.text());
  // Halves in floating point: the margin's step of 1 must give 0.5, not 0.
  const double h = static_cast<double>(*row.step) / 2.0;
  if (d == Direction::Up)
    v = v + (h + row.upExtra);
  else
    v = v - (h + 0.01);
  f.setText(engine::RoundIt(num::Str(v), *row.step));
  clamp(row);
}

bool press(Window1& w, const StepperRow& row, Direction d) {
  pf::Canvas& arrow = w.find<pf::Canvas>(d == Direction::Up ? row.raise : row.lower);
  const pf::PicturePtr pressed = d == Direction::Up ? w.DrawRaiseDown() : w.DrawLowerDown();
  arrow.graphics().drawPicture(*pressed, 0, 0);
  stepOnce(row, d);
  // Ends the editing of whichever field held the focus: its own clamp runs now.
  Window1::instance().clearFocus();
  timerOf(row, d).setMode(2);
  return true;  // the release must come back to this arrow
}

void release(Window1& w, const StepperRow& row, Direction d) {
  pf::Canvas& arrow = w.find<pf::Canvas>(d == Direction::Up ? row.raise : row.lower);
  const pf::PicturePtr released = d == Direction::Up ? w.DrawRaiseUp() : w.DrawLowerUp();
  arrow.graphics().drawPicture(*released, 0, 0);
  timerOf(row, d).setMode(0);
  w.redraw();
}

// A paint always shows the released face, also while the arrow is held.
void paintArrow(Window1& w, pf::Graphics& g, Direction d) {
  const pf::PicturePtr released = d == Direction::Up ? w.DrawRaiseUp() : w.DrawLowerUp();
  g.drawPicture(*released, 0, 0);
}

void enableDraw() { Window1::instance().find<pf::PushButton>("DrawButton").setEnabled(true); }

}  // namespace

void Window1::MagText_LostFocus() { clamp(kMag); }
void Window1::HeightText_LostFocus() { clamp(kHeight); }
void Window1::GuardBarText_LostFocus() { clamp(kGuardBar); }
void Window1::MarginText_LostFocus() { clamp(kMargin); }

void Window1::MagText_TextChange() { enableDraw(); }
void Window1::HeightText_TextChange() { enableDraw(); }
void Window1::GuardBarText_TextChange() { enableDraw(); }
void Window1::MarginText_TextChange() { enableDraw(); }

bool Window1::MagRaise_MouseDown(int, int) { return press(*this, kMag, Direction::Up); }
bool Window1::MagLower_MouseDown(int, int) { return press(*this, kMag, Direction::Down); }
bool Window1::HeightRaise_MouseDown(int, int) { return press(*this, kHeight, Direction::Up); }
bool Window1::HeightLower_MouseDown(int, int) { return press(*this, kHeight, Direction::Down); }
bool Window1::GuardBarRaise_MouseDown(int, int) { return press(*this, kGuardBar, Direction::Up); }
bool Window1::GuardBarLower_MouseDown(int, int) { return press(*this, kGuardBar, Direction::Down); }
bool Window1::MarginRaise_MouseDown(int, int) { return press(*this, kMargin, Direction::Up); }
bool Window1::MarginLower_MouseDown(int, int) { return press(*this, kMargin, Direction::Down); }

void Window1::MagRaise_MouseUp(int, int) { release(*this, kMag, Direction::Up); }
void Window1::MagLower_MouseUp(int, int) { release(*this, kMag, Direction::Down); }
void Window1::HeightRaise_MouseUp(int, int) { release(*this, kHeight, Direction::Up); }
void Window1::HeightLower_MouseUp(int, int) { release(*this, kHeight, Direction::Down); }
void Window1::GuardBarRaise_MouseUp(int, int) { release(*this, kGuardBar, Direction::Up); }
void Window1::GuardBarLower_MouseUp(int, int) { release(*this, kGuardBar, Direction::Down); }
void Window1::MarginRaise_MouseUp(int, int) { release(*this, kMargin, Direction::Up); }
void Window1::MarginLower_MouseUp(int, int) { release(*this, kMargin, Direction::Down); }

void Window1::MagRaise_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Up); }
void Window1::MagLower_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Down); }
void Window1::HeightRaise_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Up); }
void Window1::HeightLower_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Down); }
void Window1::GuardBarRaise_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Up); }
void Window1::GuardBarLower_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Down); }
void Window1::MarginRaise_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Up); }
void Window1::MarginLower_Paint(pf::Graphics& g) { paintArrow(*this, g, Direction::Down); }

void Window1::MagUP_Action() { stepOnce(kMag, Direction::Up); }
void Window1::MagDOWN_Action() { stepOnce(kMag, Direction::Down); }
void Window1::HeightUP_Action() { stepOnce(kHeight, Direction::Up); }
void Window1::HeightDOWN_Action() { stepOnce(kHeight, Direction::Down); }
void Window1::GuardBarUP_Action() { stepOnce(kGuardBar, Direction::Up); }
void Window1::GuardBarDOWN_Action() { stepOnce(kGuardBar, Direction::Down); }
void Window1::MarginUP_Action() { stepOnce(kMargin, Direction::Up); }
void Window1::MarginDOWN_Action() { stepOnce(kMargin, Direction::Down); }
