// Shared by the platform's GUI tests: the dialogs double, which records what
// the error handler said, a window whose construction is set up by the test,
// and a helper to make a window active (keyboard focus needs an active
// window). Every window a test made is gone when the test ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include "platform/dialogs.h"
#include "platform/window.h"
#include "tests/fixtures/dialogs_double.h"
#include "tests/fixtures/qt_cleanup.h"

namespace pftest {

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

// A fresh dialogs double for every test; `errors` is its list of messages.
class PlatformGui : public ::testing::Test {
 private:
  std::unique_ptr<DialogsDouble> made_ = std::make_unique<DialogsDouble>();

 protected:
  DialogsDouble* dialogs = made_.get();
  std::vector<std::string>& errors = made_->errors;

  // The windows go in TearDown, before the fixture's own members; and again,
  // should a fixture's own TearDown not call this one, as it is destroyed.
  ~PlatformGui() override { cleanUp(); }
  void SetUp() override { pf::setDialogs(std::move(made_)); }
  void TearDown() override { cleanUp(); }
  static void cleanUp() {
    testqt::destroyWindows();
    testqt::dropPendingQuit();
    pf::setDialogs(nullptr);
  }

  // Constructs a heap window (windows delete themselves when closed).
  TestWindow& makeWindow(std::function<void(TestWindow&)> create,
                         pf::Frame frame = pf::Frame::Document) {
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
