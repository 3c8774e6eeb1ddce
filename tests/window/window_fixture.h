// The main window as the user meets it after start-up, on the offscreen
// platform: the start-up sequence and the application's Open as the program
// runs them, the dialogs answered by the shared double, which records every
// reported error, and the preview's paints counted: each redraw erases the
// preview canvas once, which repaints it (a change of the canvas's size
// repaints it too). The test's program is taken down again afterwards.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "app/app.h"
#include "app/startup.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "tests/fixtures/dialogs_double.h"
#include "tests/fixtures/program_fixture.h"
#include "window/globals_window.h"
#include "window/module_state.h"
#include "window/window1.h"

class MainWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    auto d = std::make_unique<DialogsDouble>();
    dialogs = d.get();
    pf::setDialogs(std::move(d));
    _Startup();
    App::instance().raiseOpen();
    w = &Window1::instance();
    if (activate) {
      w->host()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w->host()));
    }
    // The canvases' first paints after showing come from the event loop.
    QCoreApplication::processEvents();
    pf::Canvas& shown = preview();
    priorPreviewPaint = shown.Paint;
    shown.Paint = [this](pf::Graphics& g) {
      ++redraws;
      if (priorPreviewPaint) priorPreviewPaint(g);
    };
  }

  void TearDown() override {
    if (w && pf::Window::findOpen<Window1>() == w) preview().Paint = priorPreviewPaint;
    // A handler that threw would have been reported through the dialogs.
    if (dialogs && errorsAreFaults) {
      EXPECT_EQ(dialogs->errors, std::vector<std::string>{});
    }
    ProgramTest::TearDown();
  }

  pf::TextField& field(const std::string& name) { return w->find<pf::TextField>(name); }
  pf::Canvas& canvas(const std::string& name) { return w->find<pf::Canvas>(name); }
  pf::Canvas& preview() { return canvas("CodeCanvas"); }
  pf::PushButton& drawButton() { return w->find<pf::PushButton>("DrawButton"); }
  void pressDraw() { drawButton().push(); }

  // Set by a fixture's constructor: the window is made the active one first
  // (keyboard focus needs an active window); reported errors are what the
  // tests look at rather than faults.
  bool activate = false;
  bool errorsAreFaults = true;

  DialogsDouble* dialogs = nullptr;
  Window1* w = nullptr;
  int redraws = 0;
  std::function<void(pf::Graphics&)> priorPreviewPaint;
};

inline bool isWhite(QRgb p) { return (p & 0xFFFFFFu) == 0xFFFFFFu; }
inline bool isBlack(QRgb p) { return (p & 0xFFFFFFu) == 0u; }

// True when every pixel of `area` is white.
inline bool blank(const QImage& img, const QRect& area) {
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!isWhite(img.pixel(x, y))) return false;
  return true;
}
