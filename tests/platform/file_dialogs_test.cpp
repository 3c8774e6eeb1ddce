// The real file dialogs (Qt's own, not the desktop's), driven as a user
// would: each dialog is answered once it is up, while the call that opened it
// waits in the dialog's event loop. HOME is a temporary folder, and the
// working directory another one, so where a dialog starts shows which it chose.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "tests/fixtures/modal_answers.h"

namespace {

const pf::FileType kEps{"BRMKEPSF", ".eps", "EPSF", "KTVP"};
const pf::FileType kPdf{"BRMK_PDF", ".pdf", "EPSF", "KTVP"};
const pf::FileType kPs{"BRMK__PS", ".ps", "EPSF", "????"};
// The empty extension gives the dialog no pattern to filter on, so this type is the one expected
// to show "All files (*)" alone when opened.
const pf::FileType kText{"SimpleText", "", "TEXT", "ttxt"};

using testqt::Answer;
using DialogDriver = testqt::ModalAnswers;

// What a file dialog showed when it came up.
struct Seen {
  std::string title;
  QStringList filters;
  // Held in canonical form, so it has to be compared with another canonical path, never with a raw
  // one.
  QString folder;
};

// Resolves symbolic links, so a temporary folder reached through a link still compares equal to
// the same folder as the dialog reports it. For a path that does not exist Qt returns an empty
// string.
QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// Wraps another answer: records the dialog's state, then hands the widget on to `then`. `seen` is
// captured by reference, so it must outlive the driver that runs the answer. A widget of another
// kind fails the test and is closed without running `then`, so that the call waiting on it can
// return.
Answer look(Seen& seen, Answer then) {
  return [&seen, then](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    if (!dlg) {
      ADD_FAILURE() << "not a file dialog: " << w->metaObject()->className();
      w->close();
      return;
    }
    // Recorded before `then` runs, because that answer may move the dialog to another folder or
    // close it.
    seen = {dlg->windowTitle().toStdString(), dlg->nameFilters(),
            canonical(dlg->directory().absolutePath())};
    then(w);
  };
}

void cancel(QWidget* w) { static_cast<QDialog*>(w)->reject(); }

// Goes to `folder` (as a click in the dialog's list would), when one is
// given, then types a file name into the name field and presses Return.
Answer typeAndAccept(const QString& name, const QString& folder = {}) {
  // Name and folder are captured by value, since the answer runs long after the caller's
  // temporaries are gone.
  return [name, folder](QWidget* w) {
    auto* dlg = static_cast<QFileDialog*>(w);
    // The name field is found by the object name it has in Qt's own dialog. Without it nothing can
    // be typed, so the dialog is rejected rather than left waiting.
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
      ADD_FAILURE() << "the file dialog has no name field";
      dlg->reject();
      return;
    }
    // The move comes before the typing, because a bare name is taken relative to the folder the
    // dialog is in when Return is pressed.
    if (!folder.isEmpty()) dlg->setDirectory(folder);
    // The save and export dialogs are given an offered name; clearing it keeps the typed keys from
    // joining on to it.
    edit->clear();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
  };
}

// Answers a message box by clicking one of its buttons. `asked` is held by reference and tells
// whether the widget was a message box at all, so it is true even for a box that lacks the wanted
// button, which fails separately.
Answer pressOnQuestion(QMessageBox::StandardButton button, bool& asked) {
  return [button, &asked](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    asked = box != nullptr;
    if (!box || !box->button(button)) {
      ADD_FAILURE() << "no question with that button";
      w->close();
      return;
    }
    box->button(button)->click();
  };
}

enum class Kind { Open, Save, Export };

// Blocks until the dialog is answered, so the driver has to be set up before this is called.
// `offered` plays no part in opening. An empty result means that the user cancelled.
std::optional<std::string> run(pf::Dialogs& d, Kind kind, const pf::FileType& type,
                               const std::string& offered = "offered") {
  switch (kind) {
    case Kind::Open:
      return d.openFile(type);
    case Kind::Save:
      return d.saveFile(type, offered);
    case Kind::Export:
      return d.exportFile(type, offered);
  }
  return std::nullopt;
}

// GoogleTest builds a new fixture for each test, so each starts with its own dialogs object and
// its own two folders. The dialogs object is made before SetUp points HOME at the temporary
// folder, so the tests expect HOME to count as it stands later, when a dialog opens.
class FileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid() && elsewhere.isValid());
    oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  }
  void TearDown() override {
    // Leaves the temporary working directory before the QTemporaryDir members are destroyed and
    // remove their folders.
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);
  }

  QString inHome(const QString& name) const { return home.filePath(name); }

  std::unique_ptr<pf::Dialogs> dialogs = pf::makeQtDialogs();
  QTemporaryDir home, elsewhere;
  QByteArray oldHome;
  QString oldCwd;
};

struct LookCase {
  const char* name;
  Kind kind;
  const pf::FileType* type;
  const char* title;
  QStringList filters;
};
// GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of as
// raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class FileDialogLook : public FileDialogsTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(FileDialogLook, HasItsOwnTitleReadableFiltersAndStartsAtHome) {
  const LookCase& c = GetParam();
  Seen seen;
  DialogDriver driver({look(seen, cancel)});
  EXPECT_EQ(run(*dialogs, c.kind, *c.type), std::nullopt);
  // Stops here if no dialog was answered, since `seen` would still be empty and the checks below
  // would say nothing.
  ASSERT_EQ(driver.answered(), 1u);
  EXPECT_EQ(seen.title, c.title);
  EXPECT_EQ(seen.filters, c.filters);
  EXPECT_EQ(seen.folder, canonical(home.path())) << "not " << QDir::currentPath().toStdString();
}

// The label comes from the extension in capitals, not from the type's name: ".ps" gives "PS
// document (*.ps)" for BRMK__PS. Opening adds "All files (*)" after the type's own filter, while
// saving and exporting show the type's filter alone.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileDialogLook,
    ::testing::Values(
        LookCase{"Open", Kind::Open, &kEps, "Open", {"EPS document (*.eps)", "All files (*)"}},
        LookCase{"SaveAs", Kind::Save, &kEps, "Save As", {"EPS document (*.eps)"}},
        LookCase{"Export", Kind::Export, &kPdf, "Export", {"PDF document (*.pdf)"}},
        LookCase{"SaveAsPostScript", Kind::Save, &kPs, "Save As", {"PS document (*.ps)"}},
        LookCase{"OpenWithoutExtension", Kind::Open, &kText, "Open", {"All files (*)"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SuffixCase {
  const char* name;
  Kind kind;
  const pf::FileType* type;
  const char* typed;
  const char* file;
};
void PrintTo(const SuffixCase& c, std::ostream* os) { *os << c.name; }

class TypedName : public FileDialogsTest, public ::testing::WithParamInterface<SuffixCase> {};

TEST_P(TypedName, GetsTheTypesExtensionWhenItHasNone) {
  const SuffixCase& c = GetParam();
  DialogDriver driver({typeAndAccept(c.typed)});
  // The offered name ends in ".eps" even when a PDF is exported, so an extension taken from the
  // offer instead of the type would show: typing "label" must give "label.pdf".
  const std::optional<std::string> chosen = run(*dialogs, c.kind, *c.type, "BrMk,1.eps");
  ASSERT_EQ(driver.answered(), 1u);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(QString::fromStdString(*chosen), inHome(c.file));
}

// The last case types the extension itself, which must not be doubled into "label.pdf.pdf".
INSTANTIATE_TEST_SUITE_P(
    Names, TypedName,
    ::testing::Values(SuffixCase{"Export", Kind::Export, &kPdf, "label", "label.pdf"},
                      SuffixCase{"SaveAs", Kind::Save, &kEps, "label", "label.eps"},
                      SuffixCase{"HasOne", Kind::Export, &kPdf, "label.pdf", "label.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
  const char* name;
  Kind first, second;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class NextDialog : public FileDialogsTest, public ::testing::WithParamInterface<FolderCase> {};

// The folder is the one of the last file opened, saved or exported, whichever
// dialog it was chosen in; a cancelled dialog leaves it.
TEST_P(NextDialog, StartsInTheFolderOfTheLastFileChosen) {
  const FolderCase& c = GetParam();
  const QString work = inHome("work");
  ASSERT_TRUE(QDir().mkpath(work));
  {
    // Opening needs a file that exists. The inner block closes it before any dialog comes up.
    QFile f(work + "/doc.eps");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The file there to open, or a new one.
  const QString name = c.first == Kind::Open ? "doc.eps" : "label";

  Seen first, cancelled, second;
  // Answers are used in the order the dialogs appear. The first dialog is recorded before it moves
  // to `work`, so it must still show the home folder; the other two must show `work`.
  DialogDriver driver(
      {look(first, typeAndAccept(name, work)), look(cancelled, cancel), look(second, cancel)});
  const std::optional<std::string> chosen = run(*dialogs, c.first, kEps);
  EXPECT_EQ(run(*dialogs, Kind::Open, kEps), std::nullopt);
  EXPECT_EQ(run(*dialogs, c.second, kEps), std::nullopt);

  ASSERT_EQ(driver.answered(), 3u);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(first.folder, canonical(home.path()));
  EXPECT_EQ(cancelled.folder, canonical(work));
  EXPECT_EQ(second.folder, canonical(work));
}

// One pair repeats the same kind of dialog and two cross between opening and exporting, so a
// folder remembered separately for each kind would fail.
INSTANTIATE_TEST_SUITE_P(Pairs, NextDialog,
                         ::testing::Values(FolderCase{"SaveThenSave", Kind::Save, Kind::Save},
                                           FolderCase{"OpenThenExport", Kind::Open, Kind::Export},
                                           FolderCase{"ExportThenOpen", Kind::Export, Kind::Open}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogsTest, AFolderRemovedSinceStartsTheNextDialogAtHome) {
  const QString gone = inHome("gone");
  ASSERT_TRUE(QDir().mkpath(gone));
  Seen next;
  DialogDriver driver({typeAndAccept("label", gone), look(next, cancel)});
  ASSERT_TRUE(dialogs->saveFile(kEps, "offered"));
  // Removed between the two dialogs, so the remembered path was good when chosen and is stale only
  // when the next dialog opens.
  ASSERT_TRUE(QDir(gone).removeRecursively());
  EXPECT_EQ(dialogs->saveFile(kEps, "offered"), std::nullopt);
  ASSERT_EQ(driver.answered(), 2u);
  EXPECT_EQ(next.folder, canonical(home.path()));
}

struct ReplaceCase {
  const char* name;
  const char* file;  // the name typed, without its extension
  QMessageBox::StandardButton answer;
  // Whether the chosen name stands: true returns the path, false means that the dialog goes on and
  // is then cancelled.
  bool replaced;
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplacingAFile : public FileDialogsTest, public ::testing::WithParamInterface<ReplaceCase> {};

// "No" leaves the user in the dialog to choose another name; here they cancel.
// The question names the file as it is written, markup and all.
TEST_P(ReplacingAFile, IsAskedFirst) {
  const ReplaceCase& c = GetParam();
  // The name is typed without its extension, so it matches the existing file only once ".pdf" is
  // added: "label" becomes "label.pdf". The question must therefore be asked about the completed
  // name.
  const QString file = QString::fromUtf8(c.file) + ".pdf";
  {
    QFile f(inHome(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  bool asked = false;
  // Starts as something other than plain text, so the check below fails if no message box was
  // seen.
  Qt::TextFormat format = Qt::AutoText;
  QString question;
  const Answer press = pressOnQuestion(c.answer, asked);
  // Reads the box before pressing, because the click closes it. If the widget is no message box,
  // `press` reports that.
  std::vector<Answer> answers{typeAndAccept(c.file), [&](QWidget* w) {
                                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                                  format = box->textFormat();
                                  question = box->text();
                                }
                                press(w);
                              }};
  // After "No" the file dialog is still up and needs a third answer; without it the export call
  // would not return.
  if (!c.replaced) answers.push_back(cancel);
  DialogDriver driver(answers);
  const std::optional<std::string> chosen = dialogs->exportFile(kPdf, "offered");
  EXPECT_EQ(driver.answered(), answers.size());
  EXPECT_TRUE(asked);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_TRUE(question.contains(file)) << question.toStdString();
  if (c.replaced)
    EXPECT_EQ(chosen, inHome(file).toStdString());
  else
    EXPECT_EQ(chosen, std::nullopt);
  EXPECT_EQ(QFileInfo(inHome(file)).size(), 0) << "the dialog only chooses; it writes nothing";
}

// The markup case expects the literal "<i>label.pdf" in the question, so a name whose tags were
// stripped or escaped would fail.
INSTANTIATE_TEST_SUITE_P(Answers, ReplacingAFile,
                         ::testing::Values(ReplaceCase{"Yes", "label", QMessageBox::Yes, true},
                                           ReplaceCase{"No", "label", QMessageBox::No, false},
                                           ReplaceCase{"MarkupInTheName", "<i>label",
                                                       QMessageBox::Yes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
