// Start-up as the program runs it: the steps in their order, then the
// application's Open event setting every default once.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include "app/app.h"
#include "app/startup.h"
#include "output/tiff.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "tests/fixtures/program_fixture.h"
#include "window/alert_window.h"
#include "window/menu_bar.h"
#include "window/module_state.h"
#include "window/window1.h"

namespace {

// What already exists at the moment the main window is first shown.
class FirstShowProbe : public QObject {
 public:
  // Each flag starts at the value that fails the test, so a check the probe never reaches counts
  // as a failure: appOpened starts true because the test expects false.
  bool seen = false, fileTypes = false, app = false, sharedBar = false, handlers = false,
       appOpened = true;

  // Installed on qApp, the filter sees events of other objects as well as the main window's. It
  // only observes: returning false lets each event go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Child widgets and other windows get Show events too, so the watched object must be a
    // top-level widget and, below, the main window's own host. The seen flag limits the record to
    // the first such show.
    if (!seen && event->type() == QEvent::Show && widget && widget->isWindow()) {
      Window1* main = pf::Window::findOpen<Window1>();
      if (main && main->host() == widget) {
        seen = true;
        fileTypes = pf::findFileType("BRMKEPSF") && pf::findFileType("BRMK__PS");
        app = pf::Application::exists();
        // The application is asked for its state only once it is known to exist; otherwise the
        // three flags below keep their failing values.
        if (app) {
          sharedBar = App::instance().menuBar() == &Menu::instance() &&
                      main->menuBar() == App::instance().menuBar();
          handlers = bool(App::instance().menuHandler("AppleAbout")) &&
                     bool(App::instance().menuHandler("HelpGotowebsite"));
          appOpened = App::instance().opened();
        }
      }
    }
    return false;
  }
};

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

size_t count(const std::string& s, char c) { return size_t(std::count(s.begin(), s.end(), c)); }

class Startup : public ProgramTest {};

TEST_F(Startup, StepsRunInOrderAndTheApplicationOpensAfterThem) {
  FirstShowProbe probe;
  // The show happens inside _Startup(), so the filter has to be in place before the call.
  qApp->installEventFilter(&probe);
  _Startup();
  qApp->removeEventFilter(&probe);

  // Stops the test here, since without a recorded show the other flags say nothing.
  ASSERT_TRUE(probe.seen) << "the main window was not shown during start-up";
  EXPECT_TRUE(probe.fileTypes);
  EXPECT_TRUE(probe.app);
  EXPECT_TRUE(probe.sharedBar);
  EXPECT_TRUE(probe.handlers);
  EXPECT_FALSE(probe.appOpened);
  // _Startup() returns without raising Open. That is the separate raiseOpen() step, and theIS goes
  // from 0 to 5 only with it.
  EXPECT_FALSE(App::instance().opened());
  // The defaults come with the Open event, not before.
  EXPECT_EQ(Globals::theIS, 0.0);
  App::instance().raiseOpen();
  EXPECT_TRUE(App::instance().opened());
  EXPECT_EQ(Globals::theIS, 5.0);
}

// Runs start-up and then Open before each test, because the defaults checked here are set by the
// second step.
class StartupDefaults : public ProgramTest {
 protected:
  void SetUp() override {
    _Startup();
    App::instance().raiseOpen();
  }
  // Looks the control up by name in the main window on each call, so it is usable only after
  // SetUp() has run.
  pf::TextField& field(const std::string& name) {
    return Window1::instance().find<pf::TextField>(name);
  }
};

TEST_F(StartupDefaults, DocumentStartsEmptyAndBlackWithItsParameterTexts) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(field("DataEntry" + std::to_string(n)).text(), "");
    EXPECT_EQ(
        Window1::instance().find<pf::Canvas>("Canvas" + std::to_string(n)).graphics().foreColor(),
        pf::kBlack);
  }
  EXPECT_EQ(field("MagText").text(), "100");
  EXPECT_EQ(field("MarginText").text(), "10");
  EXPECT_EQ(field("HeightText").text(), "10");
  EXPECT_EQ(field("GuardBarText").text(), "0");
  EXPECT_EQ(pf::Window::findOpen<AlertWindow>(), nullptr);
}

TEST_F(StartupDefaults, ResetAfterEditingRestoresTheDocument) {
  // An entry, a parameter and a colour are moved off their defaults first, so a reset that skipped
  // one of the three would show.
  field(entryFieldName(1)).setText("123");
  field("MagText").setText("250");
  Window1::instance()
      .find<pf::Canvas>(swatchName(1))
      .graphics()
      .setForeColor(pf::Color::rgb(255, 0, 0));
  App::instance()._FileReset_Action();
  EXPECT_EQ(field(entryFieldName(1)).text(), "");
  EXPECT_EQ(field("MagText").text(), "100");
  EXPECT_EQ(Window1::instance().find<pf::Canvas>(swatchName(1)).graphics().foreColor(), pf::kBlack);
}

TEST_F(StartupDefaults, LimitsAndSteps) {
  struct Limits {
    const char* name;
    int32_t low, high, step, wantLow, wantHigh, wantStep;
  };
  const Limits table[] = {
      {"magnification", Globals::MagLow, Globals::MagHigh, Globals::MagStep, 50, 500, 5},
      {"margin", Globals::MarginLow, Globals::MarginHigh, Globals::MarginStep, 5, 30, 1},
      {"bar height", Globals::HeightLow, Globals::HeightHigh, Globals::HeightStep, 5, 100, 5},
      {"bar-width adjustment", Globals::BWALow, Globals::BWAHigh, Globals::BWAStep, -100, 250, 5},
  };
  for (const Limits& l : table) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(l.low, l.wantLow);
    EXPECT_EQ(l.high, l.wantHigh);
    EXPECT_EQ(l.step, l.wantStep);
  }
  EXPECT_EQ(Globals::theIS, 5.0);
}

// Bits are compared so that not even a last-place difference passes. theConZ is exactly twice
// theModule: both have the mantissa bits 0x356AD3, and its exponent is one higher.
TEST_F(StartupDefaults, UnitConstantsHaveTheirExactBits) {
  EXPECT_EQ(bits(Globals::PPM), 0x3B39C574u);
  EXPECT_EQ(bits(Globals::theModule), 0x3FB56AD3u);
  EXPECT_EQ(bits(Globals::theConA), 0x3EB49F4Du);
  EXPECT_EQ(bits(Globals::theConZ), 0x40356AD3u);
}

TEST_F(StartupDefaults, SeparatorContactTextsAndByteOrder) {
  EXPECT_EQ(Globals::theCR, "\r");
  EXPECT_EQ(TIFFModule::theTIFFByteOrder, "MM");
  struct Contact {
    const std::string& text;
    size_t lines;
  };
  // Each text ends in a carriage return and has no two in a row, so the count of returns is also
  // the count of lines, 7 and 6.
  for (const Contact& c : {Contact{Globals::UKAddress, 7}, Contact{Globals::USAddress, 6}}) {
    EXPECT_EQ(count(c.text, '\r'), c.lines);
    EXPECT_TRUE(c.text.ends_with("\r"));
    EXPECT_EQ(c.text.find("\r\r"), std::string::npos) << "no empty line";
    EXPECT_EQ(c.text.find('\n'), std::string::npos);
  }
  EXPECT_NE(Globals::UKAddress, Globals::USAddress);
}

}  // namespace
