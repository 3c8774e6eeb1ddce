// The keyboard as a Linux desktop has it: Alt mnemonics on the top menus, F10
// and Alt reaching the menu bar, and keys held with Alt or Meta never typed
// into a field.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "platform/controls.h"
#include "platform/menu.h"
#include "tests/platform/platform_fixture.h"

namespace {

using pftest::PlatformGui;
using pftest::TestWindow;

// Builds a menu that belongs to no bar yet. The name is what MenuBar::find looks for; the text is
// what the mnemonic is taken from, once the menu is appended.
std::unique_ptr<pf::MenuItem> topMenu(const std::string& name, const std::string& text) {
  auto m = std::make_unique<pf::MenuItem>();
  m->setName(name);
  m->setText(text);
  return m;
}

// Reads the titles from the Qt menus, where the mnemonic shows as an ampersand, and not from
// MenuItem::text(), which stays unmarked.
std::vector<QString> titles(const pf::MenuBar& bar) {
  std::vector<QString> shown;
  for (const auto& m : bar.menus()) shown.push_back(m->menu()->title());
  return shown;
}

// In the expected titles a single ampersand marks the next character as the mnemonic, and a
// doubled one stands for a literal ampersand.
struct MnemonicCase {
  const char* name;
  std::vector<std::string> texts;
  std::vector<QString> shown;
};
// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes failure messages show the case's name.
void PrintTo(const MnemonicCase& c, std::ostream* os) { *os << c.name; }

class TopMenus : public PlatformGui, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(TopMenus, TakeTheFirstLetterNoMenuBeforeThemHas) {
  const MnemonicCase& c = GetParam();
  pf::MenuBar bar;
  // The order of appending matters, since a menu may take only a letter that the menus before it
  // left free.
  for (size_t i = 0; i < c.texts.size(); ++i)
    bar.append(topMenu("M" + std::to_string(i), c.texts[i]));
  EXPECT_EQ(titles(bar), c.shown);
  for (size_t i = 0; i < c.texts.size(); ++i)
    EXPECT_EQ(bar.menus()[i]->text(), c.texts[i]);  // the program's text
}

// In the first bar File has F, so Formats moves on to o. In SharedLetters, File finds F gone and
// takes i. In AmpersandStaysText, "&2" becomes a doubled ampersand, then the mark, then 2. In
// NoneLeft, the first two menus use up a and b, so "ba" gets no mark, and "-" has no letter to
// offer.
INSTANTIATE_TEST_SUITE_P(
    Bars, TopMenus,
    ::testing::Values(MnemonicCase{"Program",
                                   {"File", "Edit", "Formats", "Help"},
                                   {"&File", "&Edit", "F&ormats", "&Help"}},
                      MnemonicCase{
                          "SharedLetters", {"Fit", "Format", "File"}, {"&Fit", "F&ormat", "F&ile"}},
                      MnemonicCase{"CaseDoesNotCount", {"File", "FILE"}, {"&File", "F&ILE"}},
                      MnemonicCase{"AmpersandStaysText", {"Q & A", "&2"}, {"&Q && A", "&&&2"}},
                      MnemonicCase{"NoneLeft", {"Ab", "ab", "ba", "-"}, {"&Ab", "a&b", "ba", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformGui, ARenamedTopMenuTakesItsMnemonicAfresh) {
  pf::MenuBar bar;
  bar.append(topMenu("A", "File"));
  bar.append(topMenu("B", "Edit"));
  // The new text changes more than its own menu: Exit comes first and takes E, so Edit, which kept
  // its text, must move from E to d. All titles are therefore worked out again, not just the
  // renamed one.
  bar.find("A")->setText("Exit");
  EXPECT_EQ(titles(bar), (std::vector<QString>{"&Exit", "E&dit"}));
}

// A main window with a menu bar and one field holding "7000", focused.
class KeysInAField : public PlatformGui {
 protected:
  void SetUp() override {
    PlatformGui::SetUp();
    bar = std::make_unique<pf::MenuBar>();
    bar->append(topMenu("FileMenu", "File"));
    bar->append(topMenu("EditMenu", "Edit"));
    w = new TestWindow();
    // Must be set before the window is constructed, since this callback fills in the field pointer
    // that the lines below dereference.
    w->create = [this](TestWindow& win) {
      field = &win.add<pf::TextField>("F");
      field->setPlacement({10, 10, 80, 22, {}});
    };
    w->setMenuBar(bar.get());
    w->construct();
    activate(*w);
    field->setText("7000");
    field->setFocus();
    // Puts the cursor at the end with nothing selected, so a typed character is appended: 7000 and
    // 5 give 70005. With a selection it would replace the text.
    field->lineEdit()->end(false);
    // Connected last, so that filling the field above is not counted and a test starts with zero
    // changes.
    field->TextChange = [this] { ++changes; };
  }
  // An open menu takes keyboard input, so it is closed before the window. The window was given a
  // plain pointer to the bar, so the bar goes last, after the events that closing posted have been
  // handled.
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    w->close();
    QCoreApplication::processEvents();
    bar.reset();
  }

  // Null when no popup is open, and also when the open popup is not a menu.
  QMenu* openMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

  std::unique_ptr<pf::MenuBar> bar;
  TestWindow* w = nullptr;
  pf::TextField* field = nullptr;
  int changes = 0;
};

struct KeyCase {
  const char* name;
  Qt::Key key;
  const char* text;
  Qt::KeyboardModifiers mods;
  const char* after;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyWithModifiers : public KeysInAField, public ::testing::WithParamInterface<KeyCase> {};

// A stray Alt+key used to type its letter, and the field's own check then cut
// the text: 7000 could become 70.
TEST_P(KeyWithModifiers, TypesOnlyWithoutAltOrMeta) {
  const KeyCase& c = GetParam();
  // The text is passed along with the key, as a keyboard driver would send it, so a case can pair
  // a key, a character and modifiers freely.
  QTest::sendKeyEvent(QTest::Click, field->lineEdit(), c.key, QString::fromUtf8(c.text), c.mods);
  EXPECT_EQ(field->text(), c.after);
  // The text alone could hide a character typed and then taken back, so the change events count
  // too: none when the text stays 7000, exactly one otherwise.
  EXPECT_EQ(changes, std::string(c.after) == "7000" ? 0 : 1);
}

// Alt by itself must block typing, but Alt with Ctrl must not, because that pair can stand for
// AltGr. A check for the Alt bit alone would lose characters such as the bracket in the last case.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWithModifiers,
    ::testing::Values(KeyCase{"AltLetter", Qt::Key_X, "x", Qt::AltModifier, "7000"},
                      KeyCase{"AltShiftLetter", Qt::Key_X, "X", Qt::AltModifier | Qt::ShiftModifier,
                              "7000"},
                      KeyCase{"AltDigit", Qt::Key_5, "5", Qt::AltModifier, "7000"},
                      KeyCase{"MetaLetter", Qt::Key_X, "x", Qt::MetaModifier, "7000"},
                      KeyCase{"Plain", Qt::Key_5, "5", Qt::NoModifier, "70005"},
                      KeyCase{"Shifted", Qt::Key_Percent, "%", Qt::ShiftModifier, "7000%"},
                      // AltGr: as X11 delivers it, and as Ctrl+Alt elsewhere.
                      KeyCase{"AltGr", Qt::Key_At, "@", Qt::GroupSwitchModifier, "7000@"},
                      KeyCase{"AltGrAsCtrlAlt", Qt::Key_BracketLeft, "[",
                              Qt::ControlModifier | Qt::AltModifier, "7000["}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysInAField, AltAndAMnemonicOpensThatMenuAndTypesNothing) {
  QTest::keyClick(field->lineEdit(), Qt::Key_E, Qt::AltModifier);
  // Stops here when nothing opened; otherwise the comparison below would blame the wrong menu.
  ASSERT_NE(openMenu(), nullptr);
  EXPECT_EQ(openMenu(), bar->find("EditMenu")->menu());
  EXPECT_EQ(field->text(), "7000");
  EXPECT_EQ(changes, 0);
}

TEST_F(KeysInAField, F10OpensTheFirstMenu) {
  QTest::keyClick(field->lineEdit(), Qt::Key_F10);
  EXPECT_EQ(openMenu(), bar->find("FileMenu")->menu());
  EXPECT_EQ(field->text(), "7000");
}

TEST_F(KeysInAField, AltAloneTakesTheKeyboardToTheMenuBar) {
  QTest::keyPress(field->lineEdit(), Qt::Key_Alt, Qt::AltModifier);
  // By the time the release arrives Alt is no longer held, hence no modifier. No other key comes
  // between press and release, which is what sets this apart from a mnemonic.
  QTest::keyRelease(field->lineEdit(), Qt::Key_Alt, Qt::NoModifier);
  EXPECT_EQ(QApplication::focusWidget(), bar->qmenuBar());
  EXPECT_EQ(field->text(), "7000");
}

// A window that shows no menu bar (a dialog) has no menu for F10 to open.
TEST_F(PlatformGui, F10InAWindowWithoutAMenuBarOpensNothing) {
  pf::MenuBar bar;
  bar.append(topMenu("FileMenu", "File"));
  pf::TextField* field = nullptr;
  TestWindow& dialog = makeWindow(
      [&](TestWindow& win) {
        field = &win.add<pf::TextField>("F");
        field->setPlacement({10, 10, 80, 22, {}});
      },
      pf::Frame::ModalDialog);
  // The dialog is given a bar on purpose: its frame kind, not the lack of a bar, is what must keep
  // F10 from opening a menu.
  dialog.setMenuBar(&bar);
  activate(dialog);
  field->setFocus();
  QTest::keyClick(field->lineEdit(), Qt::Key_F10);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  dialog.close();
  // The bar is a local variable, so the closing of the dialog has to be worked off before the
  // function ends.
  QCoreApplication::processEvents();
}

}  // namespace
