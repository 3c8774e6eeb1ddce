// The alert sheet on the main window: one at a time, never blocking.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "app/about_window.h"
#include "app/startup.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "tests/fixtures/program_fixture.h"
#include "window/alert_window.h"
#include "window/window1.h"

namespace {

// Counts hidden sheets too, so a second one left unshown behind the first would be noticed.
int openSheets() {
  int n = 0;
  for (pf::Window* w : pf::Window::openWindows()) n += dynamic_cast<AlertWindow*>(w) != nullptr;
  return n;
}

std::string message(AlertWindow& sheet) {
  return sheet.find<pf::StaticText>("ErrorTextField").text();
}

// Each test gets a temporary application folder of its own, set before the main window is made. No
// icon is in it until installIcon() puts one there.
class AlertTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(appFolder.isValid());
    pf::setApplicationFolder(appFolder.path().toStdString());
    Window1::instance();
  }

  // The program's icon, put where the program looks for it.
  void installIcon() {
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
    const QString resources = QString::fromStdString(pf::resourcesFolder());
    ASSERT_TRUE(QDir().mkpath(resources));
    // QFile::copy() does not overwrite, so a second call within one test would fail.
    ASSERT_TRUE(
        QFile::copy(BRM_SOURCE_DIR "/resources/Brindle64.pct", resources + "/Brindle64.pct"));
  }
  // Left of the caution icon, the canvas shows the backdrop alone: the
  // icon's first bar is black there.
  static bool showsIcon(AlertWindow& sheet) {
    // The mask drops the alpha byte, so opaque black, 0xFF000000, compares equal to 0x000000.
    return (sheet.find<pf::Canvas>("Canvas1").image().pixel(7, 30) & 0xFFFFFF) == 0x000000;
  }

  QTemporaryDir appFolder;
};

TEST_F(AlertTest, RepeatedMessagesShareOneSheetShowingTheLast) {
  showAlert("Numbers Only Please!");
  showAlert("65534 is the MAX!");
  EXPECT_EQ(openSheets(), 1);
  AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(message(*sheet), "65534 is the MAX!");
  EXPECT_TRUE(sheet->host()->isVisible());
  EXPECT_EQ(sheet->host()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->props().frame, pf::Frame::Sheet);
}

// The sheet's message is plain text: Qt's guess at rich text never applies.
TEST_F(AlertTest, TheMessageShowsAsItIsWritten) {
  // Taken as rich text, this would lose its tags and make room for an image of 1400 x 1100 pixels.
  const std::string text = "<b>65534</b> is the MAX!<br><img width=1400 height=1100>";
  showAlert(text);
  AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
  ASSERT_NE(sheet, nullptr);
  const auto* label = qobject_cast<QLabel*>(sheet->find<pf::StaticText>("ErrorTextField").widget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), QString::fromStdString(text));
}

TEST_F(AlertTest, CloseEndsTheSheetAndTheNextOneIsFresh) {
  showAlert("Numbers Only Please!");
  AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
  ASSERT_NE(sheet, nullptr);
  pf::PushButton& close = sheet->find<pf::PushButton>("PushButton1");
  EXPECT_TRUE(close.isDefault());
  close.push();
  // The sheet leaves the open list during the push, although the object itself is deleted only in
  // a later turn of the event loop.
  EXPECT_EQ(pf::Window::findOpen<AlertWindow>(), nullptr);

  AlertWindow& next = AlertWindow::instance();
  // The earlier message must not carry over: a sheet that was never given a text shows its
  // default.
  EXPECT_EQ(message(next), "Error");
  EXPECT_EQ(next.find<pf::PushButton>("PushButton1").caption(), "Close");
  EXPECT_FALSE(next.host()->isVisible()) << "a new sheet waits hidden until it is shown";
}

TEST_F(AlertTest, MissingIconStillOpensAndALaterIconShowsOnTheNextSheet) {
  // Asks for the icon while its file is missing. If that failure were remembered, the sheet shown
  // after installIcon() would have no icon either.
  EXPECT_EQ(Brindle64(), nullptr);
  showAlert("Numbers Only Please!");
  AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->host()->isVisible());
  EXPECT_FALSE(showsIcon(*sheet));
  // The sheet has to be closed first, because showAlert() reuses an open one and the test is about
  // a new one.
  sheet->find<pf::PushButton>("PushButton1").push();

  installIcon();
  showAlert("65534 is the MAX!");
  sheet = pf::Window::findOpen<AlertWindow>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(showsIcon(*sheet));
}

TEST_F(AlertTest, IconIsLoadedOncePerRun) {
  installIcon();
  const pf::PicturePtr first = Brindle64();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 64);
  EXPECT_EQ(first->height(), 64);
  // With the file gone, the same picture can only come from what the first call kept.
  QFile::remove(QString::fromStdString(pf::files::join(pf::resourcesFolder(), "Brindle64.pct")));
  EXPECT_EQ(Brindle64(), first);
}

// The desktop shows it in the title bars and the task switcher, in place of
// its icon for a program without one.
TEST_F(AlertTest, TheProgramsIconIsOnTheMainWindowAndItsDialogs) {
  installIcon();
  // The window icon belongs to the whole QApplication and would outlast this test. A destructor
  // puts it back even when an ASSERT returns early.
  struct PutBack {
    ~PutBack() { QApplication::setWindowIcon(QIcon()); }
  } putBack;
  _NewAppInstance();
  const pf::PicturePtr icon = Brindle64();
  ASSERT_NE(icon, nullptr);
  const QImage expected = icon->toImage();

  showAlert("Numbers Only Please!");
  AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
  ASSERT_NE(sheet, nullptr);
  // Never shown; a widget without an icon of its own reports the application's, which is enough to
  // check it.
  QFileDialog fileDialog(Window1::instance().host());
  const std::vector<std::pair<const char*, QWidget*>> windows{
      {"main window", Window1::instance().host()},
      {"alert sheet", sheet->host()},
      {"about box", AboutWindow::instance().host()},
      {"file dialog", &fileDialog}};
  for (const auto& [what, window] : windows) {
    // Images of different formats do not compare equal, so the pixmap's image, which may carry
    // alpha, is brought to RGB32 first.
    const QImage shown =
        window->windowIcon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, expected) << what;
  }
  // Asking for the about box in the list above opened it, so it is closed here.
  AboutWindow::instance().close();
}

}  // namespace
