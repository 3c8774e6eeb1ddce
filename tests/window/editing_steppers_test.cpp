// The parameter fields and their steppers: a step moves the value to the
// neighbouring multiple of the field's step and clamps it; leaving a field
// clamps it; a held arrow repeats and only its release redraws.
#include <string>

#include <QElapsedTimer>
#include <QPoint>

#include "numtext/numtext.h"
#include "tests/window/editing_fixture.h"

namespace {

// The names of one parameter's controls: its text field, its two arrows and the timer belonging to
// each arrow.
struct Row {
  std::string field, raise, lower, upTimer, downTimer;
};
const Row kMag{"MagText", "MagRaise", "MagLower", "MagUP", "MagDOWN"};
const Row kHeight{"HeightText", "HeightRaise", "HeightLower", "HeightUP", "HeightDOWN"};
const Row kBwa{"GuardBarText", "GuardBarRaise", "GuardBarLower", "GuardBarUP", "GuardBarDOWN"};
const Row kMargin{"MarginText", "MarginRaise", "MarginLower", "MarginUP", "MarginDOWN"};

enum Arrow { Up, Down };

struct StepCase {
  const Row* row;
  std::string before;
  Arrow arrow;
  std::string after;
};

// The step is 1 for MarginText and 5 for the others. The limits are 50 to 500 for MagText, 5 to
// 100 for HeightText, -100 to 250 for GuardBarText and 5 to 30 for MarginText. A value between two
// multiples goes to the next one in the arrow's direction: 102 becomes 105 or 100. One just beside
// a multiple can count as lying on it: 10.004 down gives 5, not 10. GuardBarText goes from 9.99 up
// to 15, where HeightText gives 10.
const StepCase kStepCases[] = {
    {&kMag, "100", Up, "105"},
    {&kMag, "100", Down, "95"},
    {&kMag, "500", Up, "500"},
    {&kMag, "50", Down, "50"},
    {&kMag, "102", Up, "105"},
    {&kMag, "102", Down, "100"},
    {&kHeight, "7", Up, "10"},
    {&kHeight, "7", Down, "5"},
    {&kHeight, "9.99", Up, "10"},
    {&kHeight, "4.99", Up, "5"},
    {&kHeight, "5", Down, "5"},
    {&kHeight, "10.004", Down, "5"},  // less than five thousandths above 10
    {&kHeight, "500", Down, "100"},   // as loaded, outside the limits
    {&kBwa, "9.99", Up, "15"},
    {&kBwa, "4.99", Up, "10"},
    {&kBwa, "0", Up, "5"},
    {&kBwa, "0", Down, "-5"},
    {&kBwa, "-100", Down, "-100"},
    {&kBwa, "-5", Up, "0"},
    {&kMargin, "10", Up, "11"},
    {&kMargin, "10", Down, "9"},
    {&kMargin, "10.4", Down, "10"},
    {&kMargin, "30", Up, "30"},
    {&kMargin, "30", Down, "29"},
    {&kMargin, "5", Up, "6"},
    {&kMargin, "5", Down, "5"},
    {&kMargin, "7.4", Up, "8"},
    {&kMargin, "7.4", Down, "7"},
    {&kMargin, "7.005", Down, "6"},
    {&kMargin, "29.5", Up, "30"},
    {&kMargin, "5.5", Down, "5"},
    {&kMargin, "40", Down, "30"},
    {&kMargin, "2", Up, "5"},
    {&kMargin, "no number", Up, "5"},
    {&kMargin, "no number", Down, "5"},
};

TEST_F(EditingTest, AClickStepsOnceToTheNeighbouringMultipleAndClamps) {
  // The redraws expected so far; all cases share one window, so its count keeps growing.
  int clicks = 0;
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(c.row->field + " " + c.before + (c.arrow == Up ? " up" : " down"));
    pf::TextField& f = field(c.row->field);
    pf::Canvas& arrow = canvas(c.arrow == Up ? c.row->raise : c.row->lower);
    pf::Timer& timer = w->find<pf::Timer>(c.arrow == Up ? c.row->upTimer : c.row->downTimer);
    f.setText(c.before);
    // Disabled after the text is set, so that finding it enabled below is the work of the press.
    drawButton().setEnabled(false);

    arrow.pressMouse(8, 8);
    EXPECT_EQ(f.text(), c.after);
    // The mode is 2 while the arrow is held and 0 once it is released.
    EXPECT_EQ(timer.mode(), 2);
    EXPECT_TRUE(drawButton().enabled());
    // The press has changed the value but not redrawn; the count goes up only with the release
    // below, even where the value stayed at its limit.
    EXPECT_EQ(redraws, clicks);

    arrow.releaseMouse(8, 8);
    EXPECT_EQ(timer.mode(), 0);
    EXPECT_EQ(f.text(), c.after);
    EXPECT_EQ(redraws, ++clicks);
  }
}

struct ClampCase {
  const Row* row;
  std::string typed, after;
};

// Leaving a field limits its value but does not round it to a step: 123 and 7.4 stay. An empty
// text becomes the lower limit in MagText and MarginText, whose limits lie above 0, and stays
// empty in GuardBarText, whose limits include 0.
const ClampCase kClampCases[] = {
    {&kMargin, "50", "30"}, {&kMargin, "31", "30"}, {&kMargin, "3", "5"},
    {&kMargin, "4", "5"},   {&kMargin, "", "5"},    {&kMargin, "7.4", "7.4"},
    {&kMargin, "30", "30"}, {&kMag, "1000", "500"}, {&kMag, "20", "50"},
    {&kMag, "123", "123"},  {&kMag, "", "50"},      {&kBwa, "-150", "-100"},
    {&kBwa, "300", "250"},  {&kBwa, "", ""},        {&kHeight, "7.3", "7.3"},
};

TEST_F(EditingTest, LeavingAFieldClampsItToItsLimits) {
  for (const ClampCase& c : kClampCases) {
    SCOPED_TRACE(c.row->field + " \"" + c.typed + "\"");
    pf::TextField& f = field(c.row->field);
    f.setFocus();
    // Without the focus there would be no leaving, and the clamp checked below would never be set
    // off.
    ASSERT_TRUE(f.hasFocus());
    f.setText(c.typed);
    EXPECT_EQ(f.text(), c.typed);  // not while the field is being edited
    // Moving the focus to an entry field is what ends the editing of this one.
    field(entryFieldName(1)).setFocus();
    EXPECT_EQ(f.text(), c.after);
  }
  EXPECT_EQ(redraws, 0);
}

TEST_F(EditingTest, APressEndsTheEditingOfTheFieldThatHadTheFocus) {
  pf::TextField& mag = field("MagText");
  mag.setFocus();
  // Below the minimum of 50, so the clamp is visible when an arrow of another field is pressed.
  mag.setText("20");
  canvas("MarginRaise").pressMouse(8, 8);
  EXPECT_EQ(field("MarginText").text(), "11");
  EXPECT_EQ(mag.text(), "50");
  EXPECT_FALSE(mag.hasFocus());
  canvas("MarginRaise").releaseMouse(8, 8);

  // Stepping the field that is being edited starts from what was typed.
  pf::TextField& height = field("HeightText");
  height.setFocus();
  height.setText("7");
  canvas("HeightRaise").pressMouse(8, 8);
  EXPECT_FALSE(height.hasFocus());
  canvas("HeightRaise").releaseMouse(8, 8);
  EXPECT_EQ(height.text(), "10");
}

TEST_F(EditingTest, AHeldArrowRepeatsEveryTickAndRedrawsOnlyOnRelease) {
  pf::TextField& margin = field("MarginText");
  margin.setText("5");
  QWidget* arrow = canvas("MarginRaise").widget();
  // Sent to the widget as a real mouse event, unlike pressMouse in the other tests, so that Qt's
  // own delivery is covered too.
  QTest::mousePress(arrow, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_EQ(margin.text(), "6");

  QElapsedTimer held;
  // The waiting is done with qWait because it runs the event loop, without which the timer could
  // not tick.
  held.start();
  while (held.elapsed() < 1000) QTest::qWait(10);
  EXPECT_EQ(redraws, 0);
  // Released off the arrow: the release still comes back to it.
  QTest::mouseRelease(arrow, Qt::LeftButton, {}, QPoint(40, -20));
  EXPECT_EQ(redraws, 1);

  // Once at the press, then every 100 ms: about eleven steps in a second.
  const int steps = num::ToInt(num::Val(margin.text())) - 5;
  // The bounds are wide because timers run late on a busy machine. Even 13 steps from 5 only reach
  // 18, well below the limit of 30, so the clamp cannot hide a step.
  EXPECT_GE(steps, 7);
  EXPECT_LE(steps, 13);

  const std::string released = margin.text();
  // Long enough for three more ticks, so an unchanged text means that the release stopped the
  // repeating.
  QTest::qWait(300);
  EXPECT_EQ(margin.text(), released);
  EXPECT_EQ(redraws, 1);
}

TEST_F(EditingTest, AHeldArrowAtALimitStaysThere) {
  pf::TextField& bwa = field("GuardBarText");
  // One step above the lower limit: the press already reaches -100, and each tick after it has to
  // stay there.
  bwa.setText("-95");
  canvas("GuardBarLower").pressMouse(8, 8);
  pf::Timer& timer = w->find<pf::Timer>("GuardBarDOWN");
  for (int tick = 0; tick < 3; ++tick) {
    // Runs a tick directly, so the test needs no waiting and knows how many there were.
    timer.fire();
    EXPECT_EQ(bwa.text(), "-100");
  }
  canvas("GuardBarLower").releaseMouse(8, 8);
  EXPECT_EQ(timer.mode(), 0);
  EXPECT_EQ(redraws, 1);
}

}  // namespace
