// The file commands reached by their keyboard shortcuts with no menu open:
// the enabling pass runs first, so a disabled command does not run.
#include <QLineEdit>
#include <QTest>

#include "tests/window/files_fixture.h"

namespace {

// Each case fills the entries, sends one Ctrl key to the first entry's line edit and compares what
// the dialogs' double recorded with the one dialog expected, or none. Save and Export both end in
// the save dialog, so the extension of the offered name tells them apart. The window must be
// active and the field focused before the key is sent.
enum class Reached { Nothing, SaveDialog, PrintDialog, OpenDialog };

struct ShortcutCase {
  const char* what;
  std::vector<std::string> entries;
  Qt::Key key;
  Reached reached;
  const char* offered;  // the default name the save dialog offers
};
void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.what; }

class Shortcut : public FilesTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcut, RunsItsCommandOnlyWhenEnabled) {
  const ShortcutCase& c = GetParam();
  setEntries(c.entries);
  w->host()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->host()));
  pf::TextField& entry1 = field(entryFieldName(1));
  entry1.setFocus();

  QTest::keyClick(entry1.lineEdit(), c.key, Qt::ControlModifier);

  EXPECT_EQ(dialogs->saves.size(), c.reached == Reached::SaveDialog ? 1u : 0u);
  // A failed EXPECT above does not stop the test, so the list is checked again before its first
  // element is read.
  if (c.reached == Reached::SaveDialog && !dialogs->saves.empty()) {
    EXPECT_EQ(dialogs->saves[0].offered, c.offered);
  }
  EXPECT_EQ(dialogs->printDialogs, c.reached == Reached::PrintDialog ? 1 : 0);
  EXPECT_EQ(dialogs->opens.size(), c.reached == Reached::OpenDialog ? 1u : 0u);
  EXPECT_TRUE(dialogs->errors.empty());
}

// Entry 1 alone decides: {"", "45", "7"} leaves Save disabled, while the text "0" counts as filled
// and offers "BrMk,0.eps". Open needs no entry.
INSTANTIATE_TEST_SUITE_P(
    Keys, Shortcut,
    ::testing::Values(
        ShortcutCase{"SaveWithEntry1Empty", {""}, Qt::Key_S, Reached::Nothing, ""},
        ShortcutCase{"SaveWithOnlyLaterEntries", {"", "45", "7"}, Qt::Key_S, Reached::Nothing, ""},
        ShortcutCase{"SaveWithEntry1Zero", {"0"}, Qt::Key_S, Reached::SaveDialog, "BrMk,0.eps"},
        ShortcutCase{"ExportWithEntry1Empty", {""}, Qt::Key_E, Reached::Nothing, ""},
        ShortcutCase{"ExportWithEntry1", {"123"}, Qt::Key_E, Reached::SaveDialog, "BrMk,123.pdf"},
        ShortcutCase{"PrintWithEntry1Empty", {""}, Qt::Key_P, Reached::Nothing, ""},
        ShortcutCase{"PrintWithEntry1", {"123"}, Qt::Key_P, Reached::PrintDialog, ""},
        ShortcutCase{"OpenWithEmptyDocument", {""}, Qt::Key_O, Reached::OpenDialog, ""}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
