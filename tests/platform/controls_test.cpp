// The controls' event contracts that the program's handlers lean on.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "tests/platform/platform_fixture.h"

namespace {

using pftest::PlatformGui;
using pftest::TestWindow;

// The empty last member leaves all four edges unlocked, so controls placed this way ignore a
// resize.
pf::Placement at(int left, int top, int w = 60, int h = 22) { return {left, top, w, h, {}}; }

class PlatformTextField : public PlatformGui {
 protected:
  TestWindow* w = nullptr;
  pf::TextField* a = nullptr;
  pf::TextField* b = nullptr;
  std::vector<std::string> seen;  // a's text as each TextChange saw it
  int lostA = 0;

  void SetUp() override {
    PlatformGui::SetUp();
    w = &makeWindow([this](TestWindow& win) {
      a = &win.add<pf::TextField>("A");
      a->setPlacement(at(10, 10));
      b = &win.add<pf::TextField>("B");
      b->setPlacement(at(10, 40));
      // The handler reads the text back from the control, which shows that the new text is already
      // in place when TextChange runs.
      a->TextChange = [this] { seen.push_back(a->text()); };
      a->LostFocus = [this] { ++lostA; };
    });
  }
};

TEST_F(PlatformTextField, SettingTheTextRaisesTextChangeNestedEvenWhenUnchanged) {
  a->setText("12");
  ASSERT_EQ(seen, std::vector<std::string>{"12"});  // ran inside the setter
  // Setting the same text again still raises the event. A handler that sets its own field must
  // therefore stop by a condition of its own, or it would call itself without end.
  a->setText("12");
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "12"}));
}

TEST_F(PlatformTextField, ANestedSetFromTheHandlerRunsItsOwnTextChange) {
  a->TextChange = [this] {
    seen.push_back(a->text());
    // Each call takes off one character until two are left: "1234" sets "123", which sets "12",
    // which sets nothing more. The text is recorded before the nested set, so the longest comes
    // first.
    if (a->text().size() > 2) a->setText(a->text().substr(0, a->text().size() - 1));
  };
  a->setText("1234");
  EXPECT_EQ(seen, (std::vector<std::string>{"1234", "123", "12"}));
  EXPECT_EQ(a->text(), "12");
}

TEST_F(PlatformTextField, TypingRaisesTextChangeOncePerCharacter) {
  QTest::keyClicks(a->lineEdit(), "45");
  EXPECT_EQ(seen, (std::vector<std::string>{"4", "45"}));
}

TEST_F(PlatformTextField, LostFocusComesForTabAnotherFieldAndAClearedFocus) {
  // Focus moves between fields count as real focus changes just in an active window, so it is
  // activated first.
  activate(*w);
  a->setFocus();
  QTest::keyClick(a->lineEdit(), Qt::Key_Tab);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(lostA, 1);
  a->setFocus();
  b->setFocus();
  EXPECT_EQ(lostA, 2);
  a->setFocus();
  // Here no other control takes the focus, and the field must still learn that its editing has
  // ended.
  w->clearFocus();
  EXPECT_FALSE(a->hasFocus());
  EXPECT_EQ(lostA, 3);
}

TEST_F(PlatformTextField, AnotherWindowTakingTheActivationRaisesNoLostFocus) {
  activate(*w);
  a->setFocus();
  // The second window needs no controls; it is there to take the activation away.
  TestWindow& other = makeWindow(nullptr);
  activate(other);
  EXPECT_FALSE(a->hasFocus());
  // The field has lost the keyboard but not its place in its own window, so the user's editing is
  // merely interrupted and no event is due.
  EXPECT_EQ(lostA, 0);
  // Back again, the field still holds the window's focus; clearing it now ends its editing.
  activate(*w);
  w->clearFocus();
  EXPECT_EQ(lostA, 1);
}

TEST_F(PlatformTextField, MenuAndPopupFocusChangesRaiseNoLostFocus) {
  for (Qt::FocusReason r :
       {Qt::PopupFocusReason, Qt::MenuBarFocusReason, Qt::ActiveWindowFocusReason}) {
    // The event is sent straight to the line edit, which tests each reason by itself without
    // opening a menu or popup.
    QFocusEvent out(QEvent::FocusOut, r);
    QApplication::sendEvent(a->lineEdit(), &out);
  }
  EXPECT_EQ(lostA, 0);
}

TEST_F(PlatformTextField, ClearingTheFocusOfAnInactiveWindowStillEndsTheEditing) {
  // The program may end an editing while its window lies in the background, so LostFocus must not
  // depend on the window being active.
  a->setFocus();  // the window is not active: the field holds the window's focus only
  w->clearFocus();
  EXPECT_EQ(lostA, 1);
}

// The number of presses is 1 when the button is both default and enabled, and 0 when either is
// missing. Document windows and dialogs are both covered because Return has to work the same in
// each.
struct ReturnCase {
  const char* name;
  pf::Frame frame;
  bool isDefault, enabled;
  int presses;
};

class PlatformReturnKey : public PlatformGui, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(PlatformReturnKey, PressesTheWindowsDefaultButtonOnce) {
  const ReturnCase& c = GetParam();
  pf::TextField* field = nullptr;
  int presses = 0;
  makeWindow(
      [&](TestWindow& win) {
        field = &win.add<pf::TextField>("F");
        field->setPlacement(at(10, 10));
        auto& button = win.add<pf::PushButton>("OK");
        button.setPlacement(at(10, 40));
        button.setDefault(c.isDefault);
        button.setEnabled(c.enabled);
        button.Action = [&] { ++presses; };
      },
      c.frame);
  // The key goes to the text field, not to the button, so the press must travel from the field to
  // the window's default button. A count of 2 would mean that both field and window handled it.
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(presses, c.presses);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PlatformReturnKey,
    ::testing::Values(ReturnCase{"Document", pf::Frame::Document, true, true, 1},
                      ReturnCase{"Dialog", pf::Frame::ModalDialog, true, true, 1},
                      ReturnCase{"NotDefault", pf::Frame::Document, false, true, 0},
                      ReturnCase{"Disabled", pf::Frame::Document, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformGui, CheckBoxActionComesOncePerChangeOfValue) {
  pf::CheckBox* box = nullptr;
  std::vector<bool> seen;
  makeWindow([&](TestWindow& win) {
    box = &win.add<pf::CheckBox>("C");
    box->setPlacement(at(10, 10, 120, 20));
    // Qt takes a single ampersand in a caption as the mark of a shortcut key. The caption read
    // back at the end must still hold it as plain text.
    box->setCaption("Expand & go");
    box->Action = [&] { seen.push_back(box->value()); };
  });
  // The box starts unchecked, so this changes nothing and raises nothing, unlike a text field,
  // where setting an equal text does raise its event.
  box->setValue(false);  // unchanged
  EXPECT_TRUE(seen.empty());
  box->setValue(true);
  ASSERT_EQ(seen, std::vector<bool>{true});  // nested in the setter
  box->setValue(true);
  EXPECT_EQ(seen.size(), 1u);
  // The click lands at the left edge, where the check mark is drawn, and takes the value from true
  // to false.
  QTest::mouseClick(box->widget(), Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(box->caption(), "Expand & go");
}

TEST_F(PlatformGui, StaticTextShowsCarriageReturnsAsLineBreaks) {
  pf::StaticText* label = nullptr;
  makeWindow([&](TestWindow& win) { label = &win.add<pf::StaticText>("L"); });
  label->setText("one\rtwo\r");
  // The label shows line feeds because Qt breaks lines at them, while text() still returns the
  // carriage returns the program set. Code that compares or appends to the text does not notice
  // the conversion.
  EXPECT_EQ(static_cast<QLabel*>(label->widget())->text(), QString("one\ntwo\n"));
  EXPECT_EQ(label->text(), "one\rtwo\r");
}

TEST_F(PlatformGui, PushButtonPushRaisesActionOnlyWhenEnabled) {
  pf::PushButton* b = nullptr;
  int presses = 0;
  makeWindow([&](TestWindow& win) {
    b = &win.add<pf::PushButton>("B");
    b->Action = [&] { ++presses; };
  });
  // The first push counts and the second, after disabling, does not. Pushing from code thus
  // follows the same rule as a click.
  b->push();
  b->setEnabled(false);
  b->push();
  EXPECT_EQ(presses, 1);
}

TEST_F(PlatformGui, AnExceptionInAnEventHandlerIsReportedAndTheProgramGoesOn) {
  pf::PushButton* b = nullptr;
  makeWindow([&](TestWindow& win) {
    b = &win.add<pf::PushButton>("B");
    b->setPlacement(at(10, 10));
    b->Action = [] { throw pf::NilObjectException("no such thing"); };
  });
  QTest::mouseClick(b->widget(), Qt::LeftButton);
  // An int has no message and does not derive from std::exception, so it needs a catch of its own.
  // It must still be reported, which makes two errors in all.
  b->Action = [] { throw 42; };
  QTest::mouseClick(b->widget(), Qt::LeftButton);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "no such thing");
}

// ---- Timer ----

class PlatformTimer : public PlatformGui {
 protected:
  TestWindow* w = nullptr;
  pf::Timer* t = nullptr;
  int ticks = 0;
  void SetUp() override {
    PlatformGui::SetUp();
    w = &makeWindow([this](TestWindow& win) {
      t = &win.add<pf::Timer>("T");
      // The period is 5 milliseconds and the mode is left untouched, so the timer is off until a
      // test sets one.
      t->setPeriod(5);
      t->Action = [this] { ++ticks; };
    });
  }
  // Lets well over n periods pass.
  void waitPeriods(int n) { QTest::qWait(5 * n + 50); }
};

TEST_F(PlatformTimer, ModeZeroNeverFires) {
  waitPeriods(4);
  EXPECT_EQ(ticks, 0);
  t->setMode(2);
  // The timer is switched on and off again before any events are processed, so no tick may be left
  // waiting in the queue.
  t->setMode(0);
  waitPeriods(4);
  EXPECT_EQ(ticks, 0);
}

TEST_F(PlatformTimer, ModeOneFiresOnceAndTurnsItselfOff) {
  t->setMode(1);
  // This runs the event loop until the first tick has come or the wait times out, so a slow
  // machine does not fail the test.
  QTRY_COMPARE(ticks, 1);
  // Six periods plus the margin make 80 milliseconds, long enough for an unwanted second tick to
  // show.
  waitPeriods(6);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(t->mode(), 0);
}

TEST_F(PlatformTimer, ModeTwoRepeatsAlsoWhileAMouseButtonIsHeld) {
  pf::Canvas& arrow = w->add<pf::Canvas>("Arrow");
  arrow.setPlacement(at(10, 10, 16, 16));
  // The timer starts inside the press, as with an arrow that repeats while held. The press is
  // claimed, and the release is sent after the ticks have been counted.
  arrow.MouseDown = [&](int, int) {
    t->setMode(2);
    return true;
  };
  QTest::mousePress(arrow.widget(), Qt::LeftButton, {}, QPoint(4, 4));
  // Three ticks must come before the button is released, so a held button may not block the event
  // loop.
  QTRY_VERIFY(ticks >= 3);
  QTest::mouseRelease(arrow.widget(), Qt::LeftButton, {}, QPoint(4, 4));
}

TEST_F(PlatformTimer, FireActsAsATick) {
  t->setMode(1);
  // The tick comes at once, without the event loop. It also uses up the single shot of mode 1, so
  // the wait below must not bring a second one.
  t->fire();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(t->mode(), 0);
  waitPeriods(4);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
