// Shared by the platform's GUI tests: a dialogs double that records what the
// error handler said, a window whose construction is set up by the test, and
// a helper to make a window active (keyboard focus needs an active window).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/window.h"
#include "tests/fixtures/quiet_dialogs.h"

namespace pftest {

// Keeps the error messages in the fixture's own list.
class RecordingDialogs : public QuietDialogs {
 public:
  std::vector<std::string>* out;
  explicit RecordingDialogs(std::vector<std::string>* errors) : out(errors) {}
  void showError(const std::string& m) override { out->push_back(m); }
};

// A window whose construction steps are given by the test.
class TestWindow : public pf::Window {
 public:
  pf::WindowProps props;
  std::function<void(TestWindow&)> create;  // CreateControls
  std::vector<std::string> log;
  int resized = 0, enabling = 0, closed = 0;
  std::function<void()> onEnable;

  TestWindow() { props.width = 300, props.height = 200, props.title = "Test"; }
  void Layout() override {
    log.push_back("Layout");
    applyProps(props);
  }
  void CreateControls() override {
    log.push_back("CreateControls");
    if (create) create(*this);
  }
  void AddMenuHandlers() override { log.push_back("AddMenuHandlers"); }
  void Event_Open() override { log.push_back("Open"); }
  void Event_Close() override { ++closed; }
  void Event_Resized() override { ++resized; }
  void Event_EnableMenuItems() override {
    ++enabling;
    if (onEnable) onEnable();
  }
};

// Fresh errors list and dialogs double for every test.
class PlatformGui : public ::testing::Test {
 protected:
  std::vector<std::string> errors;
  void SetUp() override { pf::setDialogs(std::make_unique<RecordingDialogs>(&errors)); }

  // Constructs a heap window (windows delete themselves when closed).
  TestWindow& makeWindow(std::function<void(TestWindow&)> create, pf::Frame frame = pf::Frame::Document) {
    auto* w = new TestWindow();
    w->props.frame = frame;
    w->create = std::move(create);
    w->construct();
    return *w;
  }

  static void activate(pf::Window& w) {
    w.host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.host()));
  }
};

}  // namespace pftest
