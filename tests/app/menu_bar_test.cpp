// The menu bar as the rest of the program finds it: by item name, through the
// application object, with the enabling passes only ever enabling.
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

#include "app/app.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/dialogs.h"
#include "platform/menu.h"
#include "tests/fixtures/dialogs_double.h"
#include "tests/fixtures/program_fixture.h"
#include "window/menu_bar.h"

namespace {

using Kind = pf::MenuItem::Kind;

// One expected item. The shortcut is in the program's own "Cmd+" notation, and a text of "-" marks
// a separator.
struct ItemRow {
  std::string name;
  Kind kind;
  std::string text, shortcut;
  bool autoEnable;
};

struct MenuRow {
  std::string name, text;
  std::vector<ItemRow> items;
};

// The order of the rows is part of the expectation, as the test compares by position. The table is
// built on the first call and then shared, so references into it stay valid.
const std::vector<MenuRow>& expectedBar() {
  static const std::vector<MenuRow> bar = {
      {"UntitledMenu2",
       "File",
       {{"FileOpen", Kind::Normal, "Open", "Cmd+O", false},
        {"FileSave", Kind::Normal, "Save As...", "Cmd+S", false},
        {"UntitledMenu5", Kind::Normal, "-", "", false},
        {"FileExport", Kind::Normal, "Export...", "Cmd+E", false},
        {"UntitledMenu4", Kind::Normal, "-", "", false},
        {"FilePrint", Kind::Normal, "Print", "Cmd+P", false},
        {"UntitledMenu3", Kind::Normal, "-", "", false},
        {"FileQuit", Kind::Quit, "Quit", "Cmd+Q", true}}},
      {"UntitledMenu1",
       "Edit",
       {{"EditCut", Kind::Normal, "Cut", "Cmd+X", false},
        {"EditCopy", Kind::Normal, "Copy", "Cmd+C", false},
        {"EditPaste", Kind::Normal, "Paste", "Cmd+V", false},
        {"EditClear", Kind::Normal, "Clear", "", false}}},
      {"UntitledMenu0",
       "Formats",
       {{"FormatsTemplateName", Kind::Normal, "TemplateName", "", false}}},
      {"HelpMenu",
       "Help",
       {{"HelpGotowebsite", Kind::Normal, "Go to website...", "", true},
        {"AppleAbout", Kind::About, "About\u2026", "", false}}},
  };
  return bar;
}

// "Cmd+" is the Control key here.
QKeySequence linuxShortcut(const std::string& shortcut) {
  std::string s = shortcut;
  // Only the first four characters are exchanged: "Cmd+O" becomes "Ctrl+O". An empty shortcut
  // passes through and gives an empty key sequence, which is what an action without a shortcut
  // reports.
  if (s.starts_with("Cmd+")) s = "Ctrl+" + s.substr(4);
  return QKeySequence(QString::fromStdString(s));
}

using BrowserDouble = DialogsDouble;

// Builds the application object and its handlers for each test but no main window, so enabling and
// choosing are seen with the application's handlers alone.
class MenuBarTest : public ProgramTest {
 protected:
  void SetUp() override {
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
  }
  // No browser that a test installed may have failed to start.
  void TearDown() override {
    // The cast gives nullptr when the test installed no double, and the check is skipped. It has
    // to come before the base class's TearDown, while the double can still be asked.
    if (auto* d = dynamic_cast<DialogsDouble*>(&pf::dialogs())) {
      EXPECT_EQ(d->errors, std::vector<std::string>{});
    }
    ProgramTest::TearDown();
  }
  pf::MenuBar& bar() { return Menu::instance(); }
  // The result of find is dereferenced unchecked, so the Formats menu must be on the bar.
  const pf::MenuItem& formats() { return *bar().find("UntitledMenu0"); }
};

TEST_F(MenuBarTest, MenusAndItemsComeInTheirOrderWithTheirSettings) {
  const auto& menus = bar().menus();
  // The sizes are asserted, not just expected, because the loop uses one index for both lists.
  ASSERT_EQ(menus.size(), expectedBar().size());
  for (size_t m = 0; m < menus.size(); ++m) {
    const MenuRow& want = expectedBar()[m];
    const pf::MenuItem& top = *menus[m];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(top.name(), want.name);
    EXPECT_EQ(top.text(), want.text);
    EXPECT_FALSE(top.autoEnable());
    EXPECT_EQ(top.keyboardShortcut(), "");
    ASSERT_EQ(top.children().size(), want.items.size());
    for (size_t i = 0; i < want.items.size(); ++i) {
      const ItemRow& w = want.items[i];
      const pf::MenuItem& item = *top.children()[i];
      SCOPED_TRACE(w.name);
      EXPECT_EQ(item.name(), w.name);
      EXPECT_EQ(item.kind(), w.kind);
      EXPECT_EQ(item.text(), w.text);
      EXPECT_EQ(item.keyboardShortcut(), w.shortcut);
      EXPECT_EQ(item.autoEnable(), w.autoEnable);
      EXPECT_EQ(item.isSeparator(), w.text == "-");
      // An item may have no action here; then only its own settings are compared. Separators are
      // left to the block below, which does demand an action.
      if (!item.isSeparator() && item.action()) {
        EXPECT_EQ(item.action()->shortcut(), linuxShortcut(w.shortcut));
      }
      // A separator is a line: some styles would draw its "-" as a title.
      if (item.isSeparator()) {
        ASSERT_NE(item.action(), nullptr);
        EXPECT_TRUE(item.action()->isSeparator());
        EXPECT_TRUE(item.action()->text().isEmpty());
      }
    }
  }
  EXPECT_EQ(formats().children()[0]->index(), 0);
}

// Alt and the underlined letter open a menu; no two menus share one.
TEST_F(MenuBarTest, TheFourMenusShowDistinctAltMnemonics) {
  std::vector<QString> shown;
  // Equal key sequences fall together in a set, so its size matches the number of titles only when
  // all of them differ.
  std::set<QKeySequence> keys;
  for (const auto& top : bar().menus()) {
    shown.push_back(top->menu()->title());
    keys.insert(QKeySequence::mnemonic(top->menu()->title()));
  }
  // Formats uses its second letter because File has taken F: "&File" gives Alt+F and "F&ormats"
  // gives Alt+O.
  EXPECT_EQ(shown, (std::vector<QString>{"&File", "&Edit", "F&ormats", "&Help"}));
  EXPECT_EQ(keys.size(), shown.size());
  // A title without an underlined letter yields an empty sequence. A single one would still count
  // as distinct above, so it is ruled out here.
  EXPECT_EQ(keys.count(QKeySequence()), 0u);
}

TEST_F(MenuBarTest, AboutTextEndsInOneEllipsisCharacter) {
  const std::string text = menus::AppleAbout()->text();
  EXPECT_EQ(text, "About\xE2\x80\xA6");
  EXPECT_EQ(text.find("..."), std::string::npos);
}

TEST_F(MenuBarTest, ApplicationAndAccessorsShareTheOneBar) {
  EXPECT_EQ(App::instance().menuBar(), &bar());
  EXPECT_EQ(&Menu::instance(), &Menu::instance());
  EXPECT_EQ(menus::FileOpen(), bar().find("FileOpen"));
  EXPECT_EQ(menus::AppleAbout(), bar().find("AppleAbout"));
  EXPECT_EQ(menus::AppleAbout()->kind(), Kind::About);
  EXPECT_EQ(menus::HelpGotowebsite(), bar().find("HelpGotowebsite"));
  EXPECT_EQ(menus::FormatsTemplateName(0), formats().children()[0].get());
  // An index past the last element gives nullptr, so a caller can walk the elements until it meets
  // one.
  EXPECT_EQ(menus::FormatsTemplateName(1), nullptr);
}

TEST_F(MenuBarTest, TemplateElementsTakeTheNextIndexAndTheLastPlace) {
  // The bar starts with element 0, so the two created here take indexes 1 and 2. All three share
  // one name, and only the index tells them apart.
  pf::MenuItem& second = FormatsTemplateName::create();
  second.setText("B.eps");
  pf::MenuItem& third = FormatsTemplateName::create();
  third.setText("C.eps");

  const auto& items = formats().children();
  ASSERT_EQ(items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]->name(), "FormatsTemplateName");
    EXPECT_EQ(items[i]->index(), i);
    // The accessor goes by index and the list by position; both must lead to the same object.
    EXPECT_EQ(menus::FormatsTemplateName(i), items[i].get());
    EXPECT_FALSE(items[i]->autoEnable());
    EXPECT_EQ(items[i]->keyboardShortcut(), "");
  }
  EXPECT_EQ(items[1].get(), &second);
  EXPECT_EQ(items[2]->text(), "C.eps");
  EXPECT_NE(dynamic_cast<FormatsTemplateName*>(&third), nullptr);
  // The first element belongs to the bar's fixed layout and is a plain item. Code that casts the
  // elements to FormatsTemplateName must therefore expect nullptr for index 0.
  EXPECT_EQ(dynamic_cast<FormatsTemplateName*>(items[0].get()), nullptr);
}

TEST_F(MenuBarTest, ApplicationEnablesOpenAboutAndWebsiteEveryPassAndNothingElse) {
  // The second pass starts from the state the first one left, so it shows that enabled items stay
  // enabled and that repeating the pass enables nothing more.
  for (int pass = 0; pass < 2; ++pass) {
    bar().runEnablingPass();
    EXPECT_TRUE(menus::FileOpen()->enabled());
    EXPECT_TRUE(menus::AppleAbout()->enabled());
    EXPECT_TRUE(menus::HelpGotowebsite()->enabled());
    // Quit is enabled through its auto-enable setting; Open and About have that setting off and
    // rely on the application's pass.
    EXPECT_TRUE(bar().find("FileQuit")->enabled());
    for (const char* name : {"FileSave", "FileExport", "FilePrint", "EditCut", "EditClear"})
      EXPECT_FALSE(bar().find(name)->enabled()) << name;
    EXPECT_FALSE(menus::FormatsTemplateName(0)->enabled());
  }
}

TEST_F(MenuBarTest, NoItemReachesTheResetHandlers) {
  EXPECT_EQ(bar().find("FileReset"), nullptr);
  EXPECT_EQ(bar().find("FormatsReset"), nullptr);
  // A std::function is true when it holds a target, so this checks that the handlers are bound
  // without running them.
  EXPECT_TRUE(App::instance().menuHandler("FileReset"));
  EXPECT_TRUE(App::instance().menuHandler("FormatsReset"));
}

TEST_F(MenuBarTest, GoToWebsiteOpensTheProductPage) {
  auto browser = std::make_unique<BrowserDouble>();
  // The plain pointer is taken before the double is moved away, since browser is empty afterwards.
  BrowserDouble* seen = browser.get();
  pf::setDialogs(std::move(browser));
  bar().choose(*menus::HelpGotowebsite());
  // Comparing the whole list also catches a page opened twice or a second address.
  EXPECT_EQ(seen->urls, std::vector<std::string>{settings::productPageUrl()});
}

TEST_F(MenuBarTest, QuitEndsTheEventLoopWithZero) {
  // The choice waits until the loop below is running, because a quit requested before exec would
  // have no loop to end.
  QTimer::singleShot(0, [this] { bar().choose(*bar().find("FileQuit")); });
  // Only a safety net should Quit not quit; the test fails then. The net goes with the test.
  QObject net;
  // The code 99 cannot be mistaken for a normal quit, which returns 0. With net as its context,
  // the timer is dropped once net is destroyed and cannot end the loop of a later test.
  QTimer::singleShot(10000, &net, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(QApplication::exec(), 0);
}

// Qt's shutdown releases the bar. A process that ends without it (an exit
// while Qt is still up) must leave the bar alone: its menus are Qt widgets,
// which cannot be deleted once Qt's own static state has gone. The child
// process runs this test alone, as such a process would, and starts the
// program: the main window shows the bar.
TEST(MenuBarShutdown, AProcessThatEndsWithoutQtsShutdownEndsCleanly) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // This style starts the test program anew for the child instead of only forking, so the child
  // does not inherit a Qt that earlier tests have already set up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        _Startup();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The flag is global to the test program, so the earlier style is put back for the tests that
  // follow.
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
