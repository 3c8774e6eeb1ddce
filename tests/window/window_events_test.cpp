// The main window's own events: the expansion switch behind the check box, the
// redraw after a resize, the menu items it answers and enables, and quitting
// when it closes.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>

#include "numtext/numtext.h"
#include "platform/application.h"
#include "tests/window/window_fixture.h"
#include "window/menu_bar.h"

namespace {

// Drives the open main window by check box changes, a resize, menu enabling and a close, and
// watches the effects in the Globals values, the preview's pixels and the fixture's redraws
// counter. That counter also takes in repaints from a change of the canvas's size, so the resize
// test compares it with a reading taken just before the resize ends. Menu items are reached
// through the window's accessors; which of them are enabled follows from the first entry and
// Globals::theFormatSize.
TEST_F(MainWindowTest, TheCheckBoxTurnsTheSwitchOverAndRedrawsOncePerChange) {
  auto& box = w->find<pf::CheckBox>("CheckBox1");
  field(entryFieldName(1)).setText("12");
  field(entryFieldName(2)).setText("5");
  canvas(swatchName(2)).graphics().setForeColor(pf::Color::rgb(255, 0, 0));

  box.setValue(true);
  EXPECT_TRUE(Globals::theExpansion);
  EXPECT_EQ(redraws, 1);
  // Entry 12 gives two wide bars and a narrow one, entry 5 one of each: 3 x 1.5 + 2 x 0.5 mm of
  // bars, four gaps of 1 mm and 20 mm of margins make 29.50. The colour change adds 0.5.
  EXPECT_EQ(num::FormatTwoDecimals(Globals::theCodeWidthDisplay), "30.00");  // one blank wider

  // Setting the value the box already has must not run the handler, which would turn the switch
  // back off.
  box.setValue(true);
  EXPECT_EQ(redraws, 1);

  box.setValue(false);
  EXPECT_FALSE(Globals::theExpansion);
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(num::FormatTwoDecimals(Globals::theCodeWidthDisplay), "29.50");

  QTest::mouseClick(box.widget(), Qt::LeftButton);
  EXPECT_TRUE(box.value());
  EXPECT_TRUE(Globals::theExpansion);
  EXPECT_EQ(redraws, 3);
}

// The handler negates the flag without reading the box: with the flag already true, ticking the
// box leaves it false. Code that writes theExpansion directly therefore puts the two out of step.
TEST_F(MainWindowTest, TheSwitchIsTurnedOverNotCopiedFromTheBox) {
  Globals::theExpansion = true;  // out of step with the box on purpose
  w->find<pf::CheckBox>("CheckBox1").setValue(true);
  EXPECT_FALSE(Globals::theExpansion);
}

TEST_F(MainWindowTest, AResizeRedrawsOnceWhenItEndsAndTheCodeStaysInPlace) {
  field(entryFieldName(1)).setText("1");
  w->resize(600, 500);
  QCoreApplication::processEvents();
  // Nothing is drawn while the size is still changing.
  EXPECT_TRUE(blank(preview().image(), preview().image().rect()));
  // The new canvas size may already have caused paints, so the redraw at the end is counted from
  // here.
  const int paintsWhileResizing = redraws;
  w->flushResize();
  EXPECT_EQ(redraws, paintsWhileResizing + 1);
  const QImage img = preview().image();
  // The canvas grows with the window, 432 + 140 by 172 + 50, while the code's marks keep the
  // positions they have at the initial size.
  EXPECT_EQ(img.size(), QSize(572, 222));
  EXPECT_TRUE(isBlack(img.pixel(27, 20)));
  EXPECT_TRUE(isBlack(img.pixel(88, 48)));
  ASSERT_NE(Globals::theSurfacePic, nullptr);
  EXPECT_EQ(Globals::theSurfacePic->width(), 58);
}

TEST_F(MainWindowTest, EveryMenuItemAccessorFindsTheItemOfItsName) {
  using Accessor = pf::MenuItem* (Window1::*)();
  const std::pair<const char*, Accessor> items[] = {
      {"HelpMenu", &Window1::HelpMenu},
      {"AppleAbout", &Window1::AppleAbout},
      {"HelpGotowebsite", &Window1::HelpGotowebsite},
      {"UntitledMenu0", &Window1::UntitledMenu0},
      {"UntitledMenu1", &Window1::UntitledMenu1},
      {"EditClear", &Window1::EditClear},
      {"EditPaste", &Window1::EditPaste},
      {"EditCopy", &Window1::EditCopy},
      {"EditCut", &Window1::EditCut},
      {"UntitledMenu2", &Window1::UntitledMenu2},
      {"FileQuit", &Window1::FileQuit},
      {"UntitledMenu3", &Window1::UntitledMenu3},
      {"FilePrint", &Window1::FilePrint},
      {"UntitledMenu4", &Window1::UntitledMenu4},
      {"FileExport", &Window1::FileExport},
      {"UntitledMenu5", &Window1::UntitledMenu5},
      {"FileSave", &Window1::FileSave},
      {"FileOpen", &Window1::FileOpen},
  };
  // Called through a reference: g++ 12's vptr check misreads `member->*pointer` in a fixture.
  Window1& win = *w;
  for (const auto& [name, accessor] : items) {
    pf::MenuItem* item = (win.*accessor)();
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->name(), name);
  }
  EXPECT_EQ(w->AppleAbout()->kind(), pf::MenuItem::Kind::About);
  EXPECT_EQ(w->FileQuit()->kind(), pf::MenuItem::Kind::Quit);
  ASSERT_NE(w->FormatsTemplateName(0), nullptr);
  EXPECT_EQ(w->FormatsTemplateName(0)->name(), "FormatsTemplateName");
  EXPECT_EQ(w->FormatsTemplateName(0)->index(), 0);

  for (const char* name : {"FileExport", "FileSave", "FileOpen", "FilePrint"})
    EXPECT_TRUE(w->menuHandler(name)) << name;
  EXPECT_TRUE(w->menuArrayHandler("FormatsTemplateName"));
}

TEST_F(MainWindowTest, EnablingFollowsTheFirstEntryAndTheTemplateCount) {
  struct Case {
    const char* what;
    const char *entry1, *entry2, *entry3;
    int32_t templates;
    bool commands;
  };
  const Case cases[] = {
      {"an empty document", "", "", "", 0, false},
      {"an entry of value 0", "0", "", "", 0, true},
      {"later entries without the first", "", "12", "5", 0, false},
      {"three templates", "12", "", "", 3, true},
      {"three templates, no entry", "", "", "", 3, false},
  };
  // Item 0 is there from the start; these two calls add items 1 and 2.
  FormatsTemplateName::create();
  FormatsTemplateName::create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window's enabling is called on its own below, so the items are disabled first. One found
    // enabled afterwards owes it to that call.
    for (pf::MenuItem* item :
         {w->FileSave(), w->FileExport(), w->FilePrint(), w->FormatsTemplateName(0),
          w->FormatsTemplateName(1), w->FormatsTemplateName(2)})
      item->setEnabled(false);
    field(entryFieldName(1)).setText(c.entry1);
    field(entryFieldName(2)).setText(c.entry2);
    field(entryFieldName(3)).setText(c.entry3);
    Globals::theFormatSize = c.templates;

    w->Event_EnableMenuItems();
    EXPECT_EQ(w->FileSave()->enabled(), c.commands);
    EXPECT_EQ(w->FileExport()->enabled(), c.commands);
    EXPECT_EQ(w->FilePrint()->enabled(), c.commands);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(w->FormatsTemplateName(i)->enabled(), i < c.templates) << i;
  }

  // The menu layer's own pass, which disables first, reaches the window's enabling.
  field(entryFieldName(1)).setText("7");
  // The last case left all three template items enabled, so item 1 can come out disabled only if
  // the pass clears the items before the window enables its own.
  Globals::theFormatSize = 1;
  Menu::instance().runEnablingPass();
  EXPECT_TRUE(w->FileSave()->enabled());
  EXPECT_TRUE(w->FormatsTemplateName(0)->enabled());
  EXPECT_FALSE(w->FormatsTemplateName(1)->enabled());
}

TEST_F(MainWindowTest, ClosingTheMainWindowQuitsWithStatusZero) {
  // The quit must come from the window's own Close, not from Qt closing its last window.
  QApplication::setQuitOnLastWindowClosed(false);
  // The close has to run inside exec(), because Qt ignores an exit requested before the event loop
  // has started.
  QTimer::singleShot(0, [this] { w->close(); });
  // Only a close that fails to quit lets this run; the net goes with the test.
  QObject net;
  // Status 99 tells a timeout from a real quit, and destroying net cancels the timer.
  QTimer::singleShot(10000, &net, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(pf::Application::requestedExit(), std::optional<int>(0));
  EXPECT_EQ(redraws, 0);
}

}  // namespace
