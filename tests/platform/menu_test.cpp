// Menu items bound by name, menu-item arrays, enabling passes and shortcuts.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "tests/platform/platform_fixture.h"

namespace {

using pftest::PlatformGui;
using pftest::TestWindow;
using Kind = pf::MenuItem::Kind;
using Edit = pf::MenuItem::EditCommand;

// One menu entry as a table row. The last two fields have defaults, so ordinary items can leave
// them out.
struct ItemRow {
  const char* name;
  const char* text;
  const char* shortcut;
  bool autoEnable;
  Kind kind = Kind::Normal;
  Edit edit = Edit::None;
};

std::unique_ptr<pf::MenuItem> item(const ItemRow& s) {
  auto i = std::make_unique<pf::MenuItem>(s.kind);
  i->setName(s.name);
  i->setText(s.text);
  i->setKeyboardShortcut(s.shortcut);
  i->setAutoEnable(s.autoEnable);
  i->setEditCommand(s.edit);
  return i;
}

// A top menu is itself a menu item, and the others are appended to it. It is looked up by name for
// each row, so it has to be in the bar first and its name must be unique there.
void addMenu(pf::MenuBar& bar, const char* name, const char* text, std::vector<ItemRow> items) {
  bar.append(item({name, text, "", false}));
  for (const ItemRow& s : items) bar.find(name)->append(item(s));
}

// Writes into a log it does not own. The pointer must be set before the first enabling pass,
// because the event dereferences it unchecked.
class RecordingApp : public pf::Application {
 public:
  std::vector<std::string>* log = nullptr;
  void Event_EnableMenuItems() override { log->push_back("app enabling"); }
};

// Sets up an application, a menu bar and a window holding one field, with the application and the
// window writing to the same log. Tests compare that log to learn who was asked and in which
// order.
class PlatformMenu : public PlatformGui {
 protected:
  // Declared before the application, so it is destroyed after the object that keeps a pointer to
  // it.
  std::vector<std::string> log;
  RecordingApp app;
  std::unique_ptr<pf::MenuBar> bar;
  TestWindow* w = nullptr;
  pf::TextField* field = nullptr;

  void SetUp() override {
    PlatformGui::SetUp();
    app.log = &log;
    app.registerAsApplication();
    bar = std::make_unique<pf::MenuBar>();
    addMenu(*bar, "UntitledMenu2", "File",
            {{"FileOpen", "Open", "Cmd+O", false},
             {"FileExport", "Export...", "Cmd+E", false},
             {"FileSelect", "Select All", "Cmd+A", false},
             {"UntitledMenu5", "-", "", false},
             {"FileQuit", "Quit", "Cmd+Q", true, Kind::Quit}});
    // These items get no menu handlers in the fixture. Their edit command alone ties them to the
    // focused field.
    addMenu(*bar, "UntitledMenu1", "Edit",
            {{"EditCut", "Cut", "Cmd+X", false, Kind::Normal, Edit::Cut},
             {"EditCopy", "Copy", "Cmd+C", false, Kind::Normal, Edit::Copy},
             {"EditPaste", "Paste", "Cmd+V", false, Kind::Normal, Edit::Paste},
             {"EditClear", "Clear", "", false, Kind::Normal, Edit::Clear}});
    addMenu(*bar, "UntitledMenu0", "Formats",
            {{"FormatsTemplateName", "T0", "", false}, {"FormatsReset", "Reset", "", true}});
    // An index makes this item element 0 of an array, which installArrayElement can then extend.
    bar->find("FormatsTemplateName")->setIndex(0);
    addMenu(*bar, "HelpMenu", "Help",
            {{"HelpGotowebsite", "Go & see", "", true},
             {"AppleAbout", "About\xE2\x80\xA6", "", false, Kind::About}});
    app.setMenuBar(bar.get());

    w = new TestWindow();
    w->create = [this](TestWindow& win) {
      field = &win.add<pf::TextField>("F");
      field->setPlacement({10, 10, 80, 22, {}});
    };
    w->setMenuBar(bar.get());
    w->construct();
    // Logs without enabling anything, so items without auto-enable stay off after a pass unless a
    // test replaces this handler.
    w->onEnable = [this] { log.push_back("window enabling"); };
  }

  void TearDown() override {
    PlatformGui::TearDown();
    // The clipboard is shared by the whole process, so text copied here would otherwise reach
    // later tests.
    QGuiApplication::clipboard()->clear();
  }

  // The default index of -1 is for items outside an array. The result is dereferenced at once, so
  // the name must exist in the bar.
  pf::MenuItem& find(const char* name, int index = -1) { return *bar->find(name, index); }
  // Replaces the window's handler. The names are captured by value because the handler runs long
  // after this call has returned, and the log line is kept so that a test can still see that a
  // pass ran.
  void enableInWindow(std::vector<const char*> names) {
    w->onEnable = [this, names] {
      log.push_back("window enabling");
      for (const char* n : names) find(n).setEnabled(true);
    };
  }
};

TEST_F(PlatformMenu, ItemsShowTheirTextLiterallyWithCtrlShortcutsAndKeepTheirRoles) {
  EXPECT_EQ(find("HelpGotowebsite").action()->text(), QString("Go && see"));
  EXPECT_EQ(find("FileOpen").action()->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(find("FileQuit").action()->menuRole(), QAction::QuitRole);
  EXPECT_EQ(find("AppleAbout").action()->menuRole(), QAction::AboutRole);
  EXPECT_TRUE(find("UntitledMenu5").action()->isSeparator());
  EXPECT_EQ(find("HelpMenu").menu()->actions().size(), 2);  // About stays in Help
  // The bar's own Qt menu bar must sit in the window, not a copy of it.
  EXPECT_EQ(w->host()->findChild<QMenuBar*>(), bar->qmenuBar());
}

TEST_F(PlatformMenu, TheFrontWindowsHandlerRunsFirstThenTheApplicationsUnlessHandled) {
  bool windowAnswer = false;
  // The answer is captured by reference, so changing the variable later changes what the same
  // handler returns. False lets the application's handler run as well; true ends the dispatch at
  // the window.
  w->bindMenuHandler("FileOpen", [&] { return log.push_back("window"), windowAnswer; });
  app.bindMenuHandler("FileOpen", [&] { return log.push_back("app"), false; });
  app.bindMenuHandler("NoSuchItem", [] { return false; });  // accepted quietly
  app.dispatch(find("FileOpen"));
  EXPECT_EQ(log, (std::vector<std::string>{"window", "app"}));
  log.clear();
  windowAnswer = true;
  app.dispatch(find("FileOpen"));
  EXPECT_EQ(log, std::vector<std::string>{"window"});
}

TEST_F(PlatformMenu, ArrayElementsFollowTheLastOneAndTheirHandlerGetsTheIndex) {
  for (const char* text : {"T1", "T2"}) {
    auto e = item({"FormatsTemplateName", text, "", false});
    e->setIndex(0);  // whatever the maker set, the bar numbers it
    bar->installArrayElement(std::move(e));
  }
  EXPECT_EQ(find("FormatsTemplateName", 2).text(), "T2");
  EXPECT_EQ(find("FormatsTemplateName", 1).index(), 1);
  QStringList shown;
  for (QAction* a : find("UntitledMenu0").menu()->actions()) shown << a->text();
  // New elements go right after the last one of their array, not at the end of the menu: T1 and T2
  // land between T0 and Reset, although Reset was there before them.
  EXPECT_EQ(shown, (QStringList{"T0", "T1", "T2", "Reset"}));

  std::vector<int> chosen;
  w->bindMenuArrayHandler("FormatsTemplateName", [&](int i) { return chosen.push_back(i), false; });
  // The elements have no auto-enable, so an enabling pass would leave them off if the window did
  // not switch them on.
  w->onEnable = [this] {
    for (int i = 0; i < 3; ++i) find("FormatsTemplateName", i).setEnabled(true);
  };
  // Choosing through the bar and triggering the Qt action must both reach the array handler with
  // the element's own index, here 2 and then 0.
  bar->choose(find("FormatsTemplateName", 2));
  find("FormatsTemplateName", 0).action()->trigger();
  EXPECT_EQ(chosen, (std::vector<int>{2, 0}));
}

TEST_F(PlatformMenu, ThePassDisablesItemsWithoutAutoEnableBeforeTheEventsWhichOnlyEnable) {
  find("FileOpen").setEnabled(true);  // left on by an earlier pass
  // Starts as true, so only a handler that really ran and saw the item disabled can make it false.
  bool openAtWindowEvent = true;
  w->onEnable = [&] {
    log.push_back("window enabling");
    openAtWindowEvent = find("FileOpen").enabled();
    find("FileExport").setEnabled(true);
  };
  bar->runEnablingPass();
  EXPECT_FALSE(openAtWindowEvent);
  // The application comes first here, the reverse of the order in which menu handlers run.
  EXPECT_EQ(log, (std::vector<std::string>{"app enabling", "window enabling"}));
  EXPECT_FALSE(find("FileOpen").enabled());
  // The Qt action must follow the item's own state, since the action is what the user sees.
  EXPECT_FALSE(find("FileOpen").action()->isEnabled());
  EXPECT_TRUE(find("FileExport").enabled());
  // Quit has auto-enable set, so the pass leaves it on without help from either event.
  EXPECT_TRUE(find("FileQuit").enabled());
  EXPECT_TRUE(find("UntitledMenu2").action()->isEnabled());  // top menus stay usable
}

TEST_F(PlatformMenu, OpeningAMenuRunsThePass) {
  // Qt emits this signal just before a menu shows. Emitting it by hand runs the pass without
  // opening a popup.
  emit find("UntitledMenu2").menu()->aboutToShow();
  EXPECT_EQ(log, (std::vector<std::string>{"app enabling", "window enabling"}));
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  const char* item;
  bool enabledByWindow;
  bool intoField;  // typed into a focused line edit, which would take Ctrl+A for itself
  int runs;
};

// Each case sends one Ctrl key press while no menu is open and counts how often the item's handler
// runs.
class PlatformShortcut : public PlatformMenu, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PlatformShortcut, WithNoMenuOpenRunsThePassAndThenTheItemOnlyWhenEnabled) {
  const KeyCase& c = GetParam();
  int runs = 0;
  w->bindMenuHandler(c.item, [&] { return ++runs, false; });
  if (c.enabledByWindow) enableInWindow({c.item});
  QWidget* target = w->host();
  if (c.intoField) {
    activate(*w);
    field->setText("abc");
    field->setFocus();
    // Leaves nothing selected, so a selection found at the end could only come from the field
    // having taken Ctrl+A for itself.
    field->lineEdit()->setCursorPosition(0);
    target = field->lineEdit();
  }
  find(c.item).setEnabled(true);  // stale: the pass must decide
  QTest::keyClick(target, c.key, Qt::ControlModifier);
  EXPECT_EQ(runs, c.runs);
  // Guards the next line, since back() on an empty vector is undefined.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "window enabling");  // the pass ran first
  if (c.intoField) {
    EXPECT_FALSE(field->lineEdit()->hasSelectedText());  // the field did not take the key
  }
}

// The item is switched on by hand before each key press. In StaysDisabled the window does not
// enable it again, so the pass turns it off and the count is 0. In DisabledInAField the key runs
// nothing, yet the field still may not act on it.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlatformShortcut,
    ::testing::Values(KeyCase{"Enabled", Qt::Key_E, "FileExport", true, false, 1},
                      KeyCase{"StaysDisabled", Qt::Key_E, "FileExport", false, false, 0},
                      KeyCase{"EnabledInAField", Qt::Key_A, "FileSelect", true, true, 1},
                      KeyCase{"DisabledInAField", Qt::Key_A, "FileSelect", false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformMenu, TheEditItemsFollowAndActOnTheFocusedField) {
  activate(*w);
  int changes = 0;
  field->TextChange = [&] { ++changes; };
  field->setText("hello");
  // Filling the field may count as a change, so counting starts afresh here.
  changes = 0;
  // With text on the clipboard, only the missing focus can explain why Paste is disabled in the
  // first pass.
  QGuiApplication::clipboard()->setText("xy");
  w->clearFocus();
  bar->runEnablingPass();
  for (const char* n : {"EditCut", "EditCopy", "EditClear"}) EXPECT_FALSE(find(n).enabled()) << n;
  EXPECT_FALSE(find("EditPaste").enabled());  // no field has the focus

  field->setFocus();
  // Cut, Copy and Clear need a selection to act on, so the whole text is selected before the
  // second pass.
  field->lineEdit()->selectAll();
  bar->runEnablingPass();
  for (const char* n : {"EditCut", "EditCopy", "EditPaste", "EditClear"})
    EXPECT_TRUE(find(n).enabled()) << n;
  bar->choose(find("EditCut"));
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("hello"));
  // One command gives one change event, although it both copies and deletes.
  EXPECT_EQ(changes, 1);

  // The field's own keys stay with it.
  QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
  // The cut replaced "xy" on the clipboard, so pasting brings "hello" back. Had the menu's Paste
  // run as well as the field's own, the text would be doubled and the count higher than 2.
  EXPECT_EQ(field->text(), "hello");
  EXPECT_EQ(changes, 2);
}

TEST_F(PlatformMenu, QuitQuitsAndAnUnknownShortcutMatchesNothing) {
  EXPECT_FALSE(bar->chooseByShortcut("Cmd+K"));
  EXPECT_FALSE(pf::Application::requestedExit());
  // No handler is bound to this item; its Quit kind alone makes the application ask for an exit,
  // with code 0.
  EXPECT_TRUE(bar->chooseByShortcut("Cmd+Q"));
  EXPECT_EQ(pf::Application::requestedExit(), 0);
}

// A bar in static state of its own is destroyed at exit, after the menu
// layer's own static state, when the process ends without Qt's shutdown (an
// exit while Qt is still up); the sanitized build sees any use of state that
// has gone. The child process runs this test alone, so static state is made,
// and undone, in the order of such a process.
TEST(PlatformMenuShutdown, ABarInStaticStateEndsCleanlyWhenTheProcessEndsWithoutQtsShutdown) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child starts the test program anew instead of going on from a fork, so it
  // does not inherit static state that earlier tests made. The flag holds for the whole process,
  // so the old value is put back at the end.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit inside the block runs the static destructors, the bar's among them. A crash there
  // would end the child with another status than 0 and fail the test.
  EXPECT_EXIT(
      {
        static std::unique_ptr<pf::MenuBar> held;
        held = std::make_unique<pf::MenuBar>();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
