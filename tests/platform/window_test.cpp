// Window construction, lookup by name, lock flags, Resized and closing.
#include <QDialog>
#include <QMainWindow>

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "tests/platform/platform_fixture.h"

namespace {

using pftest::PlatformGui;
using pftest::TestWindow;

// Checks at every construction step that the window is already its class's open instance.
class SelfFindingWindow : public TestWindow {
 public:
  // Gets one entry from each of the four steps that call note(), and a fifth from the extra check
  // in Event_Open.
  std::vector<bool> foundSelf;
  void note() { foundSelf.push_back(pf::Window::findOpen<SelfFindingWindow>() == this); }
  void Layout() override { note(), TestWindow::Layout(); }
  void CreateControls() override { note(), TestWindow::CreateControls(); }
  void AddMenuHandlers() override { note(), TestWindow::AddMenuHandlers(); }
  void Event_Open() override {
    note();
    // With no window of the class open, implicitInstance constructs one, so in the middle of Open
    // it has to find this window rather than start a second construction.
    foundSelf.push_back(&pf::Window::implicitInstance<SelfFindingWindow>() == this);
    TestWindow::Event_Open();
  }
};

TEST_F(PlatformGui, ConstructionRunsItsStepsInOrderAndTheWindowIsOpenThroughout) {
  // An instance already open would be handed back by the next line, and the log would then not
  // come from a construction started here.
  ASSERT_EQ(pf::Window::findOpen<SelfFindingWindow>(), nullptr);
  SelfFindingWindow& w = pf::Window::implicitInstance<SelfFindingWindow>();
  EXPECT_EQ(w.log,
            (std::vector<std::string>{"Layout", "CreateControls", "AddMenuHandlers", "Open"}));
  EXPECT_EQ(w.foundSelf, std::vector<bool>(5, true));
  EXPECT_EQ(&pf::Window::implicitInstance<SelfFindingWindow>(), &w);
  EXPECT_EQ(w.log.size(), 4u);  // no second construction
  EXPECT_TRUE(w.host()->isVisible());
}

TEST_F(PlatformGui, AControlsEventsBoundAfterItsPropertiesRaiseNothingDuringConstruction) {
  int changes = 0;
  // The values are set before the handlers are bound, so a count above zero could only come from a
  // change reported late, after the binding.
  makeWindow([&](TestWindow& win) {
    auto& f = win.add<pf::TextField>("F");
    f.setPlacement({10, 10, 50, 22, {}});
    auto& box = win.add<pf::CheckBox>("C");
    box.setValue(true);
    f.TextChange = [&] { ++changes; };
    box.Action = [&] { ++changes; };
  });
  // Gives events posted during construction their chance to arrive; without it a late one would go
  // unnoticed.
  QCoreApplication::processEvents();
  EXPECT_EQ(changes, 0);
}

TEST_F(PlatformGui, LookupByNameFindsTheControlOrNothingAndFindThrows) {
  TestWindow& w = makeWindow([](TestWindow& win) {
    win.add<pf::TextField>("MagText");
    win.add<pf::Timer>("MagUP");
  });
  ASSERT_NE(w.lookup("MagText"), nullptr);
  EXPECT_EQ(w.lookup("MagText")->name(), "MagText");
  // Names are compared with their case, and a miss is a null pointer here, whereas find returns a
  // reference and has to throw.
  EXPECT_EQ(w.lookup("magtext"), nullptr);
  EXPECT_EQ(&w.find<pf::Timer>("MagUP"), w.lookup("MagUP"));
  EXPECT_THROW(w.find<pf::TextField>("Missing"), pf::NilObjectException);
  EXPECT_THROW(w.find<pf::Canvas>("MagText"), pf::NilObjectException);  // wrong class
}

TEST_F(PlatformGui, TheContentAreaHasThePropertiesSizeAndKeepsItsMinimum) {
  // makeWindow would not do here: it constructs at once, and its callback runs in CreateControls,
  // after Layout has already applied the props.
  TestWindow* w = new TestWindow();
  w->props.width = 460, w->props.height = 450, w->props.minWidth = 460, w->props.minHeight = 450;
  w->construct();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->width(), 460);
  EXPECT_EQ(w->height(), 450);
  EXPECT_EQ(w->host()->windowTitle(), QString("Test"));
  // Both values lie below the minimum of 460 x 450, so the size must not change at all.
  w->resize(300, 200);
  EXPECT_EQ(w->width(), 460);
  EXPECT_EQ(w->height(), 450);
}

struct LockCase {
  const char* name;
  pf::Locks locks;
  QRect after;  // placed at 100, 50, 40 x 20 in a 300 x 200 window, then made 440 x 250
};

class PlatformLockFlags : public PlatformGui, public ::testing::WithParamInterface<LockCase> {};

TEST_P(PlatformLockFlags, AControlKeepsItsDistanceToTheEdgesItIsLockedTo) {
  // Filled in by the callback, which runs inside makeWindow, so it points to the canvas by the
  // time the window is resized.
  pf::Canvas* c = nullptr;
  TestWindow& w = makeWindow([&](TestWindow& win) {
    c = &win.add<pf::Canvas>("C");
    c->setPlacement({100, 50, 40, 20, GetParam().locks});
  });
  w.resize(440, 250);
  EXPECT_EQ(c->widget()->geometry(), GetParam().after);
  // The control's own position and size must agree with its widget's after the move.
  EXPECT_EQ((QRect{c->left(), c->top(), c->width(), c->height()}), GetParam().after);
  // Going back must restore the first placement exactly; an error in the distances kept would show
  // here.
  w.resize(300, 200);
  EXPECT_EQ(c->widget()->geometry(), QRect(100, 50, 40, 20));
}

// The flags stand for left, top, right and bottom. The window grows by 140 across and 50 down. A
// control locked on the right but not the left moves to 100 + 140 = 240; locked on both sides it
// stays at 100 and widens to 40 + 140 = 180. Down the window it is the same: bottom alone gives a
// top of 50 + 50 = 100, top and bottom a height of 20 + 50 = 70.
INSTANTIATE_TEST_SUITE_P(
    Locks, PlatformLockFlags,
    ::testing::Values(LockCase{"LeftTop", {true, true, false, false}, {100, 50, 40, 20}},
                      LockCase{"RightTop", {false, true, true, false}, {240, 50, 40, 20}},
                      LockCase{"LeftRightTop", {true, true, true, false}, {100, 50, 180, 20}},
                      LockCase{"AllEdges", {true, true, true, true}, {100, 50, 180, 70}},
                      LockCase{"RightBottom", {false, false, true, true}, {240, 100, 40, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformGui, ResizedComesOnceAfterAChangeOfSizeAndNeverForTheFirstShow) {
  TestWindow& w = makeWindow(nullptr);
  QTest::qWait(400);  // longer than a resize takes to settle
  // Would deliver a Resized still waiting, so the zero below means that none was pending either.
  w.flushResize();
  EXPECT_EQ(w.resized, 0);
  w.resize(350, 220);
  w.resize(380, 240);
  // Repeats the size the window already has; together with the two real changes it must still end
  // in a single event.
  w.resize(380, 240);
  w.flushResize();
  EXPECT_EQ(w.resized, 1);
  w.flushResize();
  EXPECT_EQ(w.resized, 1);
}

TEST_F(PlatformGui, ResizesSettleIntoOneResizedWithoutHelp) {
  TestWindow& w = makeWindow(nullptr);
  w.resize(350, 220);
  w.resize(380, 240);
  QTRY_COMPARE(w.resized, 1);
  // QTRY_COMPARE stops waiting as soon as the count is 1, so this leaves time for a wrong second
  // event to show up.
  QTest::qWait(400);
  EXPECT_EQ(w.resized, 1);
}

class OpenableApp : public pf::Application {};

TEST_F(PlatformGui, NoResizedBeforeTheApplicationHasOpened) {
  OpenableApp app;
  app.registerAsApplication();
  TestWindow& w = makeWindow(nullptr);
  w.resize(350, 220);
  w.flushResize();
  EXPECT_EQ(w.resized, 0);
  app.raiseOpen();
  EXPECT_TRUE(app.opened());
  // A size other than 350 x 220, so that there is a change to report. The count of 1 also shows
  // that the resize made before opening does not turn up as an event of its own.
  w.resize(360, 230);
  w.flushResize();
  EXPECT_EQ(w.resized, 1);
}

struct CloseCase {
  const char* name;
  bool byWindowManager;
};

class PlatformClosing : public PlatformGui, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PlatformClosing, RaisesCloseLeavesTheOpenListAndDeletesTheWindowLater) {
  bool deleted = false;
  struct Watched : TestWindow {
    bool* flag = nullptr;
    // Reports the deletion through a flag outside the window, which can still be read when the
    // window is gone.
    ~Watched() override { *flag = true; }
  };
  auto* w = new Watched();
  // Must be set before the window can be destroyed, as the destructor writes through it.
  w->flag = &deleted;
  w->construct();
  if (GetParam().byWindowManager)
    w->host()->close();
  else
    w->close();
  // The window may still be read after closing because its deletion waits for the event loop,
  // which has not run yet.
  EXPECT_EQ(w->closed, 1);
  EXPECT_FALSE(w->isOpen());
  EXPECT_EQ(pf::Window::findOpen<Watched>(), nullptr);
  EXPECT_FALSE(deleted);
  // Runs the event loop until the deletion has happened; from here on w must not be used.
  QTRY_VERIFY(deleted);
}

INSTANTIATE_TEST_SUITE_P(Ways, PlatformClosing,
                         ::testing::Values(CloseCase{"ByCode", false},
                                           CloseCase{"ByWindowManager", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformGui, ASheetIsModalToItsParentOnlyAndShowingItAgainKeepsOne) {
  TestWindow& main = makeWindow(nullptr);
  auto* sheet = new TestWindow();
  sheet->props.frame = pf::Frame::Sheet;
  // Keeps construct from showing the sheet, so that showWithin is what first makes it visible.
  sheet->props.visible = false;
  sheet->construct();
  EXPECT_FALSE(sheet->host()->isVisible());
  sheet->showWithin(main);  // returns at once
  sheet->showWithin(main);
  // A sheet's host is a QDialog and a document window's a QMainWindow; the cast gives null for
  // another class.
  auto* dialog = qobject_cast<QDialog*>(sheet->host());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(dialog->parentWidget(), main.host());
  // findChildren searches the whole tree below the main window, so a second dialog made by the
  // repeated showWithin would be counted.
  EXPECT_EQ(main.host()->findChildren<QDialog*>().size(), 1);
  EXPECT_TRUE(qobject_cast<QMainWindow*>(main.host()));
}

}  // namespace
