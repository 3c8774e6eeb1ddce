// The main window as it stands after start-up, on the offscreen platform, with
// the dialogs answered by a double that records every reported error, and the
// preview's paints counted: each redraw erases the preview canvas once, which
// repaints it (a change of the canvas's size repaints it too).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include "app/app.h"
#include "window/module_state.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "window/globals_window.h"
#include "tests/fixtures/quiet_dialogs.h"
#include "window/window1.h"

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<QuietDialogs>();
    dialogs = d.get();
    pf::setDialogs(std::move(d));
    w = &Window1::instance();
    // The application's Open sets the start-up defaults, as after start-up.
    App::instance().raiseOpen();
    // The canvases' first paint after showing comes from the event loop.
    QCoreApplication::processEvents();
    preview().Paint = [this](pf::Graphics&) { ++redraws; };
  }

  // A handler that threw would have been reported through the dialogs.
  void TearDown() override { EXPECT_EQ(dialogs->errors, std::vector<std::string>{}); }

  pf::TextField& field(const std::string& name) { return w->find<pf::TextField>(name); }
  pf::Canvas& canvas(const std::string& name) { return w->find<pf::Canvas>(name); }
  pf::Canvas& preview() { return canvas("CodeCanvas"); }
  void pressDraw() { w->find<pf::PushButton>("DrawButton").push(); }

  QuietDialogs* dialogs = nullptr;
  Window1* w = nullptr;
  int redraws = 0;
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
