// The start-up routine and the event loop as runApplication runs them.
#include <csignal>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/application.h"
#include "platform/window.h"

namespace {

// Qt keeps referring to the argument count and array while its application object lives, and may
// alter them. They are therefore writable and have static lifetime.
char arg0[] = "application_test";
char* argv[] = {arg0, nullptr};
int argc = 1;

// Quitting from the open event ends the loop. Without it runApplication would not return and the
// test would hang.
class QuittingApp : public pf::Application {
 public:
  int opens = 0;
  void Event_Open() override {
    ++opens;
    quit(7);
  }
};

// The program's start-up also sets how the process takes some signals; each
// test puts that back.
class PlatformRunApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::sigaction(SIGXFSZ, nullptr, &fileSizeSignal_);
  }
  void TearDown() override { ::sigaction(SIGXFSZ, &fileSizeSignal_, nullptr); }

 private:
  struct sigaction fileSizeSignal_ {};
};

TEST_F(PlatformRunApplication, RaisesTheApplicationsOpenOnceTheLoopRunsAndEndsWithTheQuitCode) {
  QuittingApp app;
  bool loopRunning = true;
  const int code = pf::runApplication(argc, argv, [&] {
    app.registerAsApplication();
    // Despite its name, this records that the start-up routine runs when Qt's application object
    // exists but the open event has not been raised yet.
    loopRunning = QCoreApplication::instance() != nullptr && app.opens == 0;
    new pf::Window();  // released before Qt goes down
  });
  EXPECT_TRUE(loopRunning);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(app.opens, 1);
  // The window was created with new and is not deleted here, so an empty list shows that
  // runApplication released it.
  EXPECT_TRUE(pf::Window::openWindows().empty());
}

class StoppedApp : public pf::Application {
 public:
  void Event_Open() override { ::raise(SIGTERM); }
};

// A stop asked by a signal quits as Quit does, the windows closed and the
// clean-up run, and then ends the process by that signal, so that its parent
// sees the stop it asked for.
TEST_F(PlatformRunApplication, AStopBySignalQuitsCleanlyAndThenEndsTheProcessByIt) {
  // The child starts afresh rather than as a fork of a process with Qt's threads.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        StoppedApp app;
        pf::runApplication(argc, argv, [&] {
          app.registerAsApplication();
          new pf::Window();
          pf::atQtShutdown([] {
            std::cerr << (pf::Window::openWindows().empty() ? "cleaned up" : "a window open");
          });
        });
      },
      ::testing::KilledBySignal(SIGTERM), "cleaned up");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(PlatformRunApplication, AFailingStartUpEndsWithANonZeroCodeAndAMessage) {
  testing::internal::CaptureStderr();
  const int code = pf::runApplication(argc, argv, [] { throw std::runtime_error("no menu bar"); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_NE(err.find("no menu bar"), std::string::npos);
}

class PlatformApplication : public ::testing::Test {
 protected:
  // The folder is shared by the whole process, so it is cleared for the tests that follow.
  void TearDown() override { pf::setApplicationFolder(""); }
};

TEST_F(PlatformApplication, IsMissingUntilRegisteredAndKnowsTheBuildsVersion) {
  EXPECT_FALSE(pf::Application::exists());
  EXPECT_THROW(pf::Application::current(), pf::NilObjectException);
  pf::Application app;
  app.registerAsApplication();
  EXPECT_EQ(&pf::Application::current(), &app);
  EXPECT_EQ(app.majorVersion(), BRM_TEST_VERSION_MAJOR);
  EXPECT_EQ(app.bugVersion(), BRM_TEST_VERSION_BUG);
  pf::setApplicationFolder("/opt/brm");
  EXPECT_EQ(pf::resourcesFolder(), "/opt/brm/Resources");
}

}  // namespace
