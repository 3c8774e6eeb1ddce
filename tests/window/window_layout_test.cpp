// The main window once built: every control by its name and class, in
// creation order, at its place; how the edge locks move them on a resize;
// the start state; the tab order; and that building it ran no handler.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <vector>

#include "platform/fonts.h"
#include "tests/window/window_fixture.h"
#include "window/alert_window.h"
#include "window/menu_bar.h"

namespace {

// Compares the window that start-up built with one table, kControls, which states each control's
// name, class, initial place and edge locks in creation order. The tests walk that table and look
// each control up by name, so a control that is added, moved or reordered needs its row changed
// too. Place, resize, font and timer checks read the same rows, while texts, captions and the tab
// order have lists of their own. Helpers turn a control into its rectangle, its kind or the name
// of the focus holder. The last tests check that opening the window ran no handler and that events
// then reach theirs.
enum class Kind { Field, Label, Area, Button, Check, Canvas, Timer };

// The place is the one in the window's initial size of 460 by 450. The locks say what a resize
// does: left and right together stretch the width, right alone moves the control, and bottom
// stretches the height.
struct Row {
  const char* name;
  Kind kind;
  int left, top, width, height;
  bool lockLeft, lockRight, lockBottom;  // every control is locked to the top
};

// A lock column in the table holds the letter of its edge, or _ where the control is not locked to
// it.
constexpr bool L = true, R = true, B = true, _ = false;

// In creation order. Timers have no place.
const Row kControls[] = {
    {"PushButton1", Kind::Button, 404, 410, 40, 20, L, R, B},
    {"DataEntry1", Kind::Field, 51, 41, 55, 22, L, _, _},
    {"DataEntry2", Kind::Field, 51, 77, 55, 22, L, _, _},
    {"DataEntry3", Kind::Field, 51, 113, 55, 22, L, _, _},
    {"DataEntry4", Kind::Field, 51, 149, 55, 22, L, _, _},
    {"DataEntry5", Kind::Field, 157, 41, 55, 22, L, _, _},
    {"MagText", Kind::Field, 344, 41, 48, 22, _, R, _},
    {"HeightText", Kind::Field, 344, 77, 48, 22, _, R, _},
    {"GuardBarText", Kind::Field, 344, 113, 48, 22, _, R, _},
    {"CodeTitle", Kind::Label, 13, 44, 40, 16, L, _, _},
    {"Canvas1", Kind::Canvas, 110, 41, 22, 22, L, _, _},
    {"Canvas2", Kind::Canvas, 110, 77, 22, 22, L, _, _},
    {"Canvas3", Kind::Canvas, 110, 113, 22, 22, L, _, _},
    {"Canvas4", Kind::Canvas, 110, 149, 22, 22, L, _, _},
    {"Canvas5", Kind::Canvas, 216, 41, 22, 22, L, _, _},
    {"CodeID", Kind::Label, 13, 13, 80, 16, L, _, _},
    {"MagTitle", Kind::Label, 254, 44, 86, 16, _, R, _},
    {"HeightTitle", Kind::Label, 254, 80, 86, 16, _, R, _},
    {"MagScale", Kind::Label, 396, 44, 26, 16, _, R, _},
    {"HeightScale", Kind::Label, 396, 80, 26, 16, _, R, _},
    {"GuardBarTitle", Kind::Label, 254, 116, 86, 16, _, R, _},
    {"GuardBarScale", Kind::Label, 396, 116, 26, 16, _, R, _},
    {"CodeCanvas", Kind::Canvas, 13, 226, 432, 172, L, R, B},
    {"DisplayField", Kind::Area, 110, 4, 334, 31, L, R, _},
    {"DrawButton", Kind::Button, 381, 191, 60, 20, _, R, _},
    {"HeightUP", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"HeightDOWN", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"HeightRaise", Kind::Canvas, 428, 72, 16, 16, _, R, _},
    {"HeightLower", Kind::Canvas, 428, 87, 16, 16, _, R, _},
    {"MagUP", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"MagDOWN", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"GuardBarUP", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"GuardBarDOWN", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"MagRaise", Kind::Canvas, 428, 36, 16, 16, _, R, _},
    {"MagLower", Kind::Canvas, 428, 51, 16, 16, _, R, _},
    {"GuardBarRaise", Kind::Canvas, 428, 108, 16, 16, _, R, _},
    {"GuardBarLower", Kind::Canvas, 428, 123, 16, 16, _, R, _},
    {"MarginText", Kind::Field, 344, 149, 48, 22, _, R, _},
    {"MarginTitle", Kind::Label, 254, 152, 86, 16, _, R, _},
    {"MarginScale", Kind::Label, 396, 152, 26, 16, _, R, _},
    {"MarginRaise", Kind::Canvas, 428, 144, 16, 16, _, R, _},
    {"MarginLower", Kind::Canvas, 428, 159, 16, 16, _, R, _},
    {"MarginUP", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"MarginDOWN", Kind::Timer, 0, 0, 0, 0, _, _, _},
    {"CheckBox1", Kind::Check, 51, 191, 180, 20, L, _, _},
    {"DataEntry6", Kind::Field, 157, 77, 55, 22, L, _, _},
    {"DataEntry7", Kind::Field, 157, 113, 55, 22, L, _, _},
    {"DataEntry8", Kind::Field, 157, 149, 55, 22, L, _, _},
    {"Canvas6", Kind::Canvas, 216, 77, 22, 22, L, _, _},
    {"Canvas7", Kind::Canvas, 216, 113, 22, 22, L, _, _},
    {"Canvas8", Kind::Canvas, 216, 149, 22, 22, L, _, _},
};

// The casts become true when the control is of that class or derived from it. A null control gives
// false, so a name that lookup() does not find fails the check instead of crashing.
bool isKind(pf::Control* c, Kind k) {
  switch (k) {
    case Kind::Field:
      return dynamic_cast<pf::TextField*>(c);
    case Kind::Label:
      return dynamic_cast<pf::StaticText*>(c);
    case Kind::Area:
      return dynamic_cast<pf::TextArea*>(c);
    case Kind::Button:
      return dynamic_cast<pf::PushButton*>(c);
    case Kind::Check:
      return dynamic_cast<pf::CheckBox*>(c);
    case Kind::Canvas:
      return dynamic_cast<pf::Canvas*>(c);
    case Kind::Timer:
      return dynamic_cast<pf::Timer*>(c);
  }
  return false;
}

QRect placeOf(const pf::Control& c) { return {c.left(), c.top(), c.width(), c.height()}; }

TEST_F(MainWindowTest, EveryControlIsFoundByItsNameAsItsClassInCreationOrder) {
  const auto& made = w->controls();
  // The loop indexes kControls by the position in the window's list, so the sizes must match
  // before it starts.
  ASSERT_EQ(made.size(), std::size(kControls));
  for (size_t i = 0; i < made.size(); ++i) {
    const Row& r = kControls[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(made[i]->name(), r.name);
    // The control is looked up by name rather than taken from the list, so this tests the lookup
    // as well as the class.
    EXPECT_TRUE(isKind(w->lookup(r.name), r.kind));
  }
  EXPECT_EQ(w->lookup("DataEntry9"), nullptr);
  // CodeID exists but is a label: asking for it as another class throws, whereas lookup() answers
  // an unknown name with null.
  EXPECT_THROW(w->find<pf::TextField>("CodeID"), pf::NilObjectException);
}

TEST_F(MainWindowTest, AtItsInitialSizeEveryControlStandsAtItsPlace) {
  EXPECT_EQ(w->width(), 460);
  EXPECT_EQ(w->height(), 450);
  for (const Row& r : kControls) {
    if (r.kind == Kind::Timer) continue;
    SCOPED_TRACE(r.name);
    EXPECT_EQ(placeOf(w->find<pf::Control>(r.name)), QRect(r.left, r.top, r.width, r.height));
  }
}

TEST_F(MainWindowTest, ResizedTo600x500TheControlsFollowTheEdgesTheyAreLockedTo) {
  w->resize(600, 500);
  w->flushResize();
  ASSERT_EQ(w->width(), 600);
  ASSERT_EQ(w->height(), 500);
  // The window grows from 460 to 600 and from 450 to 500.
  const int dx = 140, dy = 50;
  for (const Row& r : kControls) {
    if (r.kind == Kind::Timer) continue;
    SCOPED_TRACE(r.name);
    QRect want(r.left, r.top, r.width, r.height);
    // setWidth and setHeight keep the top left corner, and moveLeft keeps the size. CodeCanvas,
    // locked to all edges, becomes 572 by 222 at its old corner; MagText, locked to the right
    // only, moves from 344 to 484 and stays 48 wide. No control moves down, because the top lock
    // holds for all of them.
    if (r.lockRight && r.lockLeft) want.setWidth(r.width + dx);
    if (r.lockRight && !r.lockLeft) want.moveLeft(r.left + dx);
    if (r.lockBottom) want.setHeight(r.height + dy);
    EXPECT_EQ(placeOf(w->find<pf::Control>(r.name)), want);
  }
  // The places a person would check by eye.
  EXPECT_EQ(placeOf(preview()), QRect(13, 226, 572, 222));
  EXPECT_EQ(placeOf(field("MagText")).topLeft(), QPoint(484, 41));
  EXPECT_EQ(placeOf(w->find<pf::Control>("MagTitle")).topLeft(), QPoint(394, 44));
  EXPECT_EQ(placeOf(w->find<pf::Control>("MagScale")).topLeft(), QPoint(536, 44));
  EXPECT_EQ(placeOf(w->find<pf::Control>("DrawButton")).topLeft(), QPoint(521, 191));
  EXPECT_EQ(canvas("MarginLower").left(), 568);
}

TEST_F(MainWindowTest, TheWindowCannotBeMadeSmallerThanItsInitialSize) {
  EXPECT_EQ(w->host()->windowTitle(), QString("Brindlemark"));
  EXPECT_EQ(w->menuBar(), &Menu::instance());
  // A request below the minimum must leave the window at 460 by 450 or more, since the table's
  // places assume at least that much room.
  w->resize(300, 200);
  w->flushResize();
  EXPECT_GE(w->width(), 460);
  EXPECT_GE(w->height(), 450);
}

TEST_F(MainWindowTest, ItStartsWithOnlyTheFirstEntryOpenAndEverythingElseAtRest) {
  EXPECT_TRUE(field(entryFieldName(1)).enabled());
  for (int n = 2; n <= 8; ++n) EXPECT_FALSE(field(entryFieldName(n)).enabled()) << n;
  for (const char* p : {"MagText", "HeightText", "GuardBarText", "MarginText"})
    EXPECT_TRUE(field(p).enabled()) << p;

  auto& box = w->find<pf::CheckBox>("CheckBox1");
  EXPECT_FALSE(box.value());
  EXPECT_EQ(box.caption(), "Expand multi-colour codes");
  auto& draw = w->find<pf::PushButton>("DrawButton");
  EXPECT_TRUE(draw.enabled());
  EXPECT_EQ(draw.caption(), "Draw");
  EXPECT_EQ(w->defaultButton(), &draw);
  EXPECT_EQ(w->find<pf::PushButton>("PushButton1").caption(), "Test");

  // These two are built and can be found by name, but the user does not see them.
  EXPECT_FALSE(w->find<pf::Control>("PushButton1").visible());
  EXPECT_FALSE(w->find<pf::Control>("DisplayField").visible());
  for (const Row& r : kControls)
    if (r.kind == Kind::Timer) {
      // Mode 0 is the resting state: with any other mode a timer might step a field before the
      // user presses anything.
      auto& t = w->find<pf::Timer>(r.name);
      EXPECT_EQ(t.mode(), 0) << r.name;
      EXPECT_EQ(t.period(), 100) << r.name;
    }
}

TEST_F(MainWindowTest, LabelsCarryTheirTextsAlignmentsAndFonts) {
  struct LabelRow {
    const char* name;
    const char* text;
    Qt::Alignment align;
  };
  const LabelRow labels[] = {
      {"CodeID", "Pharmacode", Qt::AlignLeft},
      {"CodeTitle", "Code:", Qt::AlignLeft},
      {"MagTitle", "Mag Factor:", Qt::AlignRight},
      {"HeightTitle", "Height:", Qt::AlignRight},
      {"GuardBarTitle", "BWA:", Qt::AlignRight},
      {"MarginTitle", "Margin:", Qt::AlignRight},
      {"MagScale", "%", Qt::AlignLeft},
      {"HeightScale", "mm", Qt::AlignLeft},
      {"GuardBarScale", "mic", Qt::AlignLeft},
      {"MarginScale", "mm", Qt::AlignLeft},
  };
  for (const LabelRow& l : labels) {
    SCOPED_TRACE(l.name);
    auto& s = w->find<pf::StaticText>(l.name);
    EXPECT_EQ(s.text(), l.text);
    auto* label = qobject_cast<QLabel*>(s.widget());
    // The cast gives null if the widget is not a QLabel, so this must stop the test before the
    // alignment is read.
    ASSERT_NE(label, nullptr);
    // The widget's alignment also carries vertical bits, which the mask removes before the
    // comparison.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, l.align);
  }
  // The expected fonts come from the same fontFor() the platform layer offers, so the test does
  // not depend on which fonts the machine has installed.
  const QFont system = pf::fontFor("System", 12);
  for (const Row& r : kControls) {
    if (r.kind == Kind::Canvas || r.kind == Kind::Timer) continue;
    const QFont want = r.kind == Kind::Area ? pf::fontFor("Geneva", 9) : system;
    EXPECT_EQ(w->find<pf::Control>(r.name).widget()->font(), want) << r.name;
  }
}

// The name of the control whose widget holds the keyboard focus.
std::string focusedName(const Window1& w) {
  QWidget* f = QApplication::focusWidget();
  // The focus may sit in a child widget inside a control's own, so ancestors count as well. The
  // null checks cover controls without a widget and the moment when nothing has the focus.
  for (const auto& c : w.controls())
    if (QWidget* cw = c->widget(); cw && f && (cw == f || cw->isAncestorOf(f))) return c->name();
  return "(none)";
}

// Returns steps + 1 names, the starting control first. The window must be active and one of its
// widgets focused, because each Tab is sent to whatever holds the focus at that moment.
std::vector<std::string> tabWalk(Window1& w, size_t steps) {
  std::vector<std::string> seen{focusedName(w)};
  for (size_t i = 0; i < steps; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.push_back(focusedName(w));
  }
  return seen;
}

TEST_F(MainWindowTest, TabSkipsTheClosedEntriesAndReachesEntriesSixToEightLast) {
  w->host()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->host()));
  field(entryFieldName(1)).setFocus();
  // Entries 2 to 5 are still disabled at this point, so a single Tab goes from the first entry
  // straight to MagText.
  EXPECT_EQ(tabWalk(*w, 1), (std::vector<std::string>{"DataEntry1", "MagText"}));

  for (int n = 2; n <= 8; ++n) field(entryFieldName(n)).setEnabled(true);
  // This is the creation order of kControls without the controls that take no focus, which puts
  // DrawButton before MarginText and entries 6 to 8 at the end. The first entry is repeated to
  // show that the walk wraps round.
  std::vector<std::string> want = {"DataEntry1", "DataEntry2", "DataEntry3", "DataEntry4",
                                   "DataEntry5", "MagText",    "HeightText", "GuardBarText",
                                   "DrawButton", "MarginText", "CheckBox1",  "DataEntry6",
                                   "DataEntry7", "DataEntry8", "DataEntry1"};
  // Buttons and check boxes take the focus by Tab only where the platform lets them.
  std::erase_if(want, [&](const std::string& n) {
    QWidget* wd = w->find<pf::Control>(n).widget();
    return !(wd->focusPolicy() & Qt::TabFocus);
  });
  field(entryFieldName(1)).setFocus();
  // tabWalk() records its start without pressing a key, so the full list of 15 names takes 14
  // presses, and fewer where names were taken out above.
  EXPECT_EQ(tabWalk(*w, want.size() - 1), want);
}

TEST_F(MainWindowTest, BuildingAndOpeningTheWindowRanNoHandlerAndDrewNothing) {
  EXPECT_EQ(&Window1::instance(), w);
  // Drawing done through gg must land on the preview canvas, so it has to be that canvas's own
  // graphics object and not a copy.
  EXPECT_EQ(w->gg, &preview().graphics());
  EXPECT_FALSE(Globals::theExpansion);
  EXPECT_EQ(pf::Window::findOpen<AlertWindow>(), nullptr);
  EXPECT_EQ(Globals::theSurfacePic, nullptr);
  EXPECT_TRUE(blank(preview().image(), preview().image().rect()));
  EXPECT_EQ(redraws, 0);
}

TEST_F(MainWindowTest, EachEventReachesItsHandlerByName) {
  // A timer steps its own field, a swatch press asks for its own colour.
  w->find<pf::Timer>("MagUP").fire();
  // One tick adds 5 to the starting magnification of 100; the margin timer below takes 1 from its
  // 10.
  EXPECT_EQ(field("MagText").text(), "105");
  w->find<pf::Timer>("MarginDOWN").fire();
  EXPECT_EQ(field("MarginText").text(), "9");

  Globals::theFormatSize = 3;
  // The button is hidden from the user, but push() still runs its handler, which shows
  // theFormatSize in DisplayField.
  w->find<pf::PushButton>("PushButton1").push();
  EXPECT_EQ(w->find<pf::TextArea>("DisplayField").text(), "3");

  // The preview's own press does nothing.
  preview().pressMouse(5, 5);
  preview().releaseMouse(5, 5);
  EXPECT_EQ(redraws, 0);
  EXPECT_FALSE(w->CodeCanvas_MouseDown(5, 5));
}

}  // namespace
