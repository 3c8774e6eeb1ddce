// A canvas keeps one drawing context and what is drawn into it, and pairs a
// claimed mouse press with its release.
#include <QLineEdit>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/picture.h"
#include "tests/platform/platform_fixture.h"

namespace {

using pftest::PlatformGui;
using pftest::TestWindow;

constexpr pf::Color kOdd = pf::Color::rgb(100, 150, 200);  // rounds in 16-bit formats
constexpr pf::Color kRed = pf::Color::rgb(255, 0, 0);

class PlatformCanvas : public PlatformGui {
 protected:
  TestWindow* w = nullptr;
  pf::Canvas* c = nullptr;
  int paints = 0;
  // A test can put its own drawing here at any time. The canvas's Paint handler looks it up on
  // each call, after counting.
  std::function<void(pf::Graphics&)> paint;

  void SetUp() override {
    PlatformGui::SetUp();
    // The handlers are set while the window is being built, before the first Paint can come.
    // Locking all four edges makes the canvas grow with the window.
    w = &makeWindow([this](TestWindow& win) {
      c = &win.add<pf::Canvas>("C");
      c->setPlacement({10, 10, 40, 30, {true, true, true, true}});
      c->Paint = [this](pf::Graphics& g) {
        ++paints;
        if (paint) paint(g);
      };
    });
  }

  // The canvas as the screen shows it.
  QColor onScreen(int x, int y) { return c->widget()->grab().toImage().pixelColor(x, y); }
};

TEST_F(PlatformCanvas, TheDrawingColourPersistsAndAFilledPixelReadsBackExactly) {
  c->graphics().setForeColor(kOdd);
  QCoreApplication::processEvents();
  // The context must be the same object after events have run, with its colour kept. Handlers can
  // then set a colour in one event and draw in another.
  pf::Graphics& again = c->graphics();
  EXPECT_EQ(&again, &c->graphics());
  EXPECT_EQ(again.foreColor(), kOdd);
  again.fillRect(0, 0, 40, 30);
  // 100, 150 and 200 are 0x64, 0x96 and 0xC8. The canvas is 40 by 30, so (39, 29) is its last
  // pixel and x = 40 is the first one outside, which reads as white.
  EXPECT_EQ(again.pixel(39, 29).value, 0x6496C8u);
  EXPECT_EQ(again.pixel(40, 0), pf::kWhite);  // outside
}

TEST_F(PlatformCanvas, DrawingOutsidePaintStaysOnScreen) {
  QCoreApplication::processEvents();  // the first Paint
  c->graphics().setForeColor(kRed);
  c->graphics().fillRect(5, 5, 10, 10);
  // This gives Qt the chance to repaint the widget. The square must come from the kept drawing,
  // since no Paint code draws it.
  QCoreApplication::processEvents();
  EXPECT_EQ(onScreen(7, 7), QColor(255, 0, 0));
  EXPECT_EQ(onScreen(20, 20), QColor(Qt::white));
}

TEST_F(PlatformCanvas, PaintRunsWhenFirstShownAndAfterAResize) {
  EXPECT_EQ(paints, 0);  // not during construction
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1);
  c->graphics().setForeColor(kRed);
  c->graphics().fillRect(0, 0, 4, 4);
  w->resize(400, 300);  // the canvas is locked to all edges
  // The second Paint has run by the time resize returns, with no event processing in between. The
  // canvas gains 100 in each direction, as the window does, so the sizes below depend on the
  // window size makeWindow starts with.
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(c->graphics().width(), 140);
  EXPECT_EQ(c->graphics().height(), 130);
  EXPECT_EQ(c->graphics().pixel(3, 3), kRed);  // kept through the resize
}

TEST_F(PlatformCanvas, RefreshWithEraseClearsAtOnceThenPaints) {
  c->graphics().setForeColor(kRed);
  c->graphics().fillRect(0, 0, 40, 30);
  pf::Color atPaintStart;
  paint = [&](pf::Graphics& g) {
    // This point was red before the refresh and lies outside the square drawn next, so its colour
    // shows whether the erase came before Paint.
    atPaintStart = g.pixel(20, 2);
    g.setForeColor(kOdd);
    g.fillRect(0, 0, 10, 10);
  };
  // No events are processed after this call, so the checks below also require that Paint runs
  // inside it.
  c->refresh(true);
  EXPECT_EQ(atPaintStart, pf::kWhite);
  EXPECT_EQ(c->graphics().pixel(5, 5), kOdd);
  EXPECT_EQ(c->graphics().pixel(20, 20), pf::kWhite);
}

TEST_F(PlatformCanvas, TheBackdropShowsUnderTheDrawingAndComesBackOnErase) {
  pf::PicturePtr icon = pf::Picture::NewPicture(8, 8, 32);
  icon->graphics().setForeColor(kOdd);
  icon->graphics().fillRect(0, 0, 8, 8);
  c->setBackdrop(icon);
  c->graphics().setForeColor(kRed);
  c->graphics().fillRect(0, 0, 4, 4);
  // The icon is 8 by 8 and the red square covers its top left quarter. (2, 2) is drawn over, (6,
  // 6) still shows the icon, and (9, 9) lies beyond it.
  EXPECT_EQ(c->graphics().pixel(2, 2), kRed);
  EXPECT_EQ(c->graphics().pixel(6, 6), kOdd);
  // Erasing removes the drawing but not the backdrop, so the icon's colour returns where red was.
  c->graphics().erase();
  EXPECT_EQ(c->graphics().pixel(2, 2), kOdd);
  EXPECT_EQ(c->graphics().pixel(9, 9), pf::kWhite);
}

// The expected events include the coordinates, so a release must be reported relative to the
// canvas even when it lies outside.
struct PressCase {
  const char* name;
  bool claim;
  std::vector<std::string> events;
};

class PlatformMousePairing : public PlatformCanvas,
                             public ::testing::WithParamInterface<PressCase> {};

TEST_P(PlatformMousePairing, AClaimedPressGetsItsReleaseWhereverItHappens) {
  std::vector<std::string> events;
  c->MouseDown = [&](int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    // The handler's result decides the pairing: true claims the press and brings MouseUp later,
    // false means that no release is reported.
    return GetParam().claim;
  };
  c->MouseUp = [&](int x, int y) {
    events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  QTest::mousePress(c->widget(), Qt::LeftButton, {}, QPoint(3, 4));
  // Released outside the canvas: Qt delivers the release to the pressed widget.
  QTest::mouseRelease(c->widget(), Qt::LeftButton, {}, QPoint(90, 70));
  EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Claims, PlatformMousePairing,
                         ::testing::Values(PressCase{"Claimed", true, {"down 3,4", "up 90,70"}},
                                           PressCase{"NotClaimed", false, {"down 3,4"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformGui, ClickingACanvasLeavesTheKeyboardFocusWhereItWas) {
  pf::TextField* f = nullptr;
  pf::Canvas* c = nullptr;
  int lost = 0, downs = 0;
  TestWindow& w = makeWindow([&](TestWindow& win) {
    f = &win.add<pf::TextField>("F");
    f->setPlacement({10, 10, 60, 22, {}});
    f->LostFocus = [&] { ++lost; };
    c = &win.add<pf::Canvas>("C");
    c->setPlacement({10, 50, 22, 22, {}});
    // The comma expression counts the press and then returns false, so the press is left
    // unclaimed.
    c->MouseDown = [&](int, int) { return ++downs, false; };
  });
  // The window must be active first; otherwise the field would not have the keyboard focus that
  // the click is meant to leave alone.
  activate(w);
  f->setFocus();
  QTest::mouseClick(c->widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(f->hasFocus());
  EXPECT_EQ(lost, 0);
}

}  // namespace
