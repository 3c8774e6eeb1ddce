// A parameter field left by way of the menu bar is clamped like any field
// that is left: the menus taking the focus do not end the editing, but the
// focus landing on another control of the window afterwards does, once.
// Real widgets on the offscreen platform: Alt and Escape go through Qt's own
// menu bar.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <map>
#include <string>

#include "tests/window/editing_fixture.h"

namespace {

class FocusDetour : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    if (HasFatalFailure()) return;
    auto* main = qobject_cast<QMainWindow*>(w->host());
    ASSERT_TRUE(main);
    bar = main->menuBar();
    ASSERT_TRUE(bar && !bar->isNativeMenuBar());
    // Counts every focus loss the fields report, and still runs the clamp.
    for (const char* name : {"MagText", "HeightText", "GuardBarText", "MarginText"}) {
      pf::TextField& f = field(name);
      priorLostFocus[name] = f.LostFocus;
      f.LostFocus = [this, name, prior = f.LostFocus] {
        ++losses[name];
        if (prior) prior();
      };
    }
  }

  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (const auto& [name, handler] : priorLostFocus) field(name).LostFocus = handler;
    field(entryFieldName(1)).setFocus();  // the menu bar leaves its keyboard mode
    EditingTest::TearDown();
  }

  void click(const char* name) { QTest::mouseClick(field(name).lineEdit(), Qt::LeftButton); }
  void typeInto(const char* name, const char* text) {
    click(name);
    field(name).lineEdit()->selectAll();
    QTest::keyClicks(field(name).lineEdit(), text);
    ASSERT_EQ(field(name).text(), text);
  }

 public:
  // Alt pressed and released alone: the menu bar takes the keyboard focus.
  void pressAlt() {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyPress(focused, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(focused, Qt::Key_Alt, Qt::NoModifier);
  }
  // The File menu opened with the mouse and closed with one Escape: the menu
  // bar keeps the keyboard focus.
  void openAndEscapeAMenu() {
    QAction* first = bar->actions().value(0);
    ASSERT_TRUE(first);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(first).center());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup);
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_FALSE(QApplication::activePopupWidget());
  }

 protected:
  QMenuBar* bar = nullptr;
  std::map<std::string, int> losses;
  std::map<std::string, std::function<void()>> priorLostFocus;
};

struct Detour {
  const char* what;
  void (FocusDetour::*take)();
};
void PrintTo(const Detour& d, std::ostream* os) { *os << d.what; }

class ThroughTheMenuBar : public FocusDetour, public ::testing::WithParamInterface<Detour> {};

TEST_P(ThroughTheMenuBar, TheFieldIsClampedOnceTheFocusLandsOnAnotherField) {
  typeInto("MagText", "1000");
  (this->*GetParam().take)();
  ASSERT_EQ(QApplication::focusWidget(), bar);
  // The menus have the focus: the editing is still open.
  EXPECT_EQ(field("MagText").text(), "1000");
  EXPECT_EQ(losses["MagText"], 0);

  click("HeightText");

  EXPECT_EQ(field("MagText").text(), "500");
  EXPECT_EQ(losses["MagText"], 1);
  // Further moves of the focus are not the magnification's to hear.
  click("GuardBarText");
  (this->*GetParam().take)();
  click("MarginText");
  EXPECT_EQ(losses["MagText"], 1);
  EXPECT_EQ(losses["HeightText"], 1);
  EXPECT_EQ(losses["GuardBarText"], 1);
}

TEST_P(ThroughTheMenuBar, BackToTheFieldTheEditingGoesOn) {
  typeInto("MagText", "20");
  (this->*GetParam().take)();
  ASSERT_EQ(QApplication::focusWidget(), bar);

  click("MagText");
  EXPECT_EQ(field("MagText").text(), "20");
  EXPECT_EQ(losses["MagText"], 0);

  click("HeightText");  // left now, and only now
  EXPECT_EQ(field("MagText").text(), "50");
  EXPECT_EQ(losses["MagText"], 1);
}

// A stepper arrow takes no focus; its press clears the focus, which ends the
// editing that the trip through the menus left open.
TEST_P(ThroughTheMenuBar, AnArrowPressedAfterwardsClampsTheFieldOnce) {
  typeInto("MagText", "1000");
  (this->*GetParam().take)();
  ASSERT_EQ(QApplication::focusWidget(), bar);

  w->MarginRaise_MouseDown(0, 0);
  w->MarginRaise_MouseUp(0, 0);

  EXPECT_EQ(field("MagText").text(), "500");
  EXPECT_EQ(losses["MagText"], 1);
  EXPECT_EQ(field("MarginText").text(), "11");
  click("HeightText");
  EXPECT_EQ(losses["MagText"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Detours, ThroughTheMenuBar,
    ::testing::Values(Detour{"alt_pressed_and_released", &FocusDetour::pressAlt},
                      Detour{"menu_opened_and_escaped", &FocusDetour::openAndEscapeAMenu}),
    [](const auto& info) { return std::string(info.param.what); });

// Alt twice: the menu bar gives the focus back to the field it came from.
TEST_F(FocusDetour, AltTwiceGivesTheFocusBackWithoutEndingTheEditing) {
  typeInto("HeightText", "700");
  pressAlt();
  ASSERT_EQ(QApplication::focusWidget(), bar);
  pressAlt();
  ASSERT_EQ(QApplication::focusWidget(), field("HeightText").lineEdit());
  EXPECT_EQ(field("HeightText").text(), "700");
  EXPECT_EQ(losses["HeightText"], 0);

  click("MagText");
  EXPECT_EQ(field("HeightText").text(), "100");
  EXPECT_EQ(losses["HeightText"], 1);
}

}  // namespace
