// The about box, chosen from the menu as the user does; the test fires the
// ten-second timer itself.
#include <string>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/about_window.h"
#include "app/app.h"
#include "app/menu_bar.h"
#include "app/startup.h"
#include "engine/globals.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/picture.h"
#include "tests/fixtures/program_fixture.h"

namespace {

class AboutTest : public ProgramTest {
 protected:
  void SetUp() override {
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    Globals::UKAddress = "First\rcontact\r";
    Globals::USAddress = "Second\r";
  }

  static AboutWindow* chooseAbout() {
    Menu::instance().choose(*menus::AppleAbout());
    return pf::Window::findOpen<AboutWindow>();
  }
  static int openBoxes() {
    int n = 0;
    for (pf::Window* w : pf::Window::openWindows()) n += dynamic_cast<AboutWindow*>(w) != nullptr;
    return n;
  }
  static std::string contact(AboutWindow& box) { return box.find<pf::StaticText>("ContactField").text(); }
  static pf::Timer& timer(AboutWindow& box) { return box.find<pf::Timer>("Timer1"); }
};

TEST_F(AboutTest, ShowsVersionThenFirstContactTextAndStartsTheTimer) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  const std::string version = std::to_string(BRM_VERSION_MAJOR) + "." + std::to_string(BRM_VERSION_MINOR) +
                              "." + std::to_string(BRM_VERSION_BUG);
  EXPECT_EQ(box->find<pf::StaticText>("VersionText").text(), "Version: " + version);
  EXPECT_EQ(contact(*box), "First\rcontact\r");
  EXPECT_EQ(timer(*box).mode(), 1);
  EXPECT_EQ(timer(*box).period(), 10000);
  EXPECT_EQ(box->props().title, "About BM");
  EXPECT_TRUE(box->host()->isVisible());
}

TEST_F(AboutTest, TimerShowsTheSecondContactText) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  timer(*box).fire();
  EXPECT_EQ(contact(*box), "Second\r");
}

TEST_F(AboutTest, ChoosingAboutAgainKeepsTheOneBoxAndDoesNotRestart) {
  AboutWindow* box = chooseAbout();
  timer(*box).fire();
  EXPECT_EQ(chooseAbout(), box);
  EXPECT_EQ(openBoxes(), 1);
  EXPECT_EQ(contact(*box), "Second\r") << "a second Open would have shown the first text again";
}

TEST_F(AboutTest, ClickClosesTheBoxAndTheNextOneStartsAfresh) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box->content(), Qt::LeftButton, {}, QPoint(240, 210));
  EXPECT_EQ(pf::Window::findOpen<AboutWindow>(), nullptr);

  AboutWindow* next = chooseAbout();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(contact(*next), "First\rcontact\r");
  EXPECT_EQ(timer(*next).mode(), 1);
}

// A tick that arrives for a closed box changes that box alone: it never
// builds a new one.
TEST_F(AboutTest, ClosingStopsTheTimerAndALateTickBuildsNoBox) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  box->close();
  pf::Timer& t = timer(*box);  // the box is deleted later, not yet
  EXPECT_EQ(t.mode(), 0);
  t.fire();
  EXPECT_EQ(pf::Window::findOpen<AboutWindow>(), nullptr);
}

// The logo: grey shadow, black letters, and red only from x 179 on.
TEST_F(AboutTest, LogoIsRedOnlyInItsMiddleLetters) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  pf::PicturePtr pic = pf::Picture::NewPicture(336, 50, 32);
  box->Canvas1_Paint(pic->graphics());
  const QImage img = pic->toImage();
  int red = 0, grey = 0, black = 0, redLeftOf179 = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y) & 0xFFFFFF;
      red += p == 0xFF0000;
      grey += p == 0x7F7F7F;
      black += p == 0x000000;
      redLeftOf179 += p == 0xFF0000 && x < 179;
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(grey, 100);
  EXPECT_GT(black, 100);
  EXPECT_EQ(redLeftOf179, 0);
}

}  // namespace
