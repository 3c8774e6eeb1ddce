// File > Print with Qt's own print dialog, answered as a user would: "Print to
// File (PDF)" chosen, a path typed, Print pressed. The dialog stands over the
// main window, and the file is written as Save As writes one.
#include <unistd.h>

#include <optional>
#include <vector>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QWindow>

#include "tests/fixtures/modal_answers.h"
#include "tests/fixtures/special_files.h"
#include "tests/window/files_fixture.h"

namespace {

using testqt::Answer;

// The shared double, with Qt's print dialog in place of its own answer.
class WithQtPrintDialog : public DialogsDouble {
 public:
  std::unique_ptr<pf::PrintJob> print() override {
    ++printDialogs;
    return qt_->print();
  }

 private:
  std::unique_ptr<pf::Dialogs> qt_ = pf::makeQtDialogs();
};

// How the print dialog stood when it came up.
struct Seen {
  QWidget* parent = nullptr;
  QWindow* transientParent = nullptr;
  QString question;  // of the message box that came up over it
};

template <class T>
T* part(QWidget* w, const char* name) {
  T* found = w->findChild<T*>(QString::fromLatin1(name));
  if (!found) ADD_FAILURE() << "the dialog has no " << name;
  return found;
}

Answer printToFile(const std::string& file, Seen& seen) {
  return [file, &seen](QWidget* w) {
    auto* dlg = qobject_cast<QPrintDialog*>(w);
    if (!dlg) {
      ADD_FAILURE() << "not the print dialog: " << w->metaObject()->className();
      return testqt::cancel(w);
    }
    seen.parent = dlg->parentWidget();
    seen.transientParent = dlg->windowHandle() ? dlg->windowHandle()->transientParent() : nullptr;
    auto* printers = part<QComboBox>(dlg, "printers");
    auto* name = part<QLineEdit>(dlg, "filename");
    auto* buttons = dlg->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    const int toFile = printers ? printers->findText(QStringLiteral("Print to File (PDF)")) : -1;
    if (!name || !buttons || toFile < 0) {
      ADD_FAILURE() << "no way to print to a file in the dialog";
      return testqt::cancel(dlg);
    }
    printers->setCurrentIndex(toFile);
    name->setText(QString::fromStdString(file));
    buttons->button(QDialogButtonBox::Ok)->click();
  };
}

Answer press(QMessageBox::StandardButton button, Seen& seen) {
  return [button, &seen](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->button(button)) {
      ADD_FAILURE() << "no message with that button: " << w->metaObject()->className();
      return testqt::cancel(w);
    }
    seen.question = box->text();
    box->button(button)->click();
  };
}

class QtPrintDialogTest : public FilesTest {
 protected:
  QtPrintDialogTest() { activate = true; }
  void SetUp() override {
    FilesTest::SetUp();
    auto real = std::make_unique<WithQtPrintDialog>();
    dialogs = real.get();
    pf::setDialogs(std::move(real));
    setEntries({"123"});
  }
  std::vector<std::string> folder() const {
    return testtools::folderState(dir.path().toStdString());
  }
};

TEST_F(QtPrintDialogTest, StandsOverTheWindowAndReplacesAnOldFileWhole) {
  const std::string pdf = path("page.pdf");
  filetest::writeFile(QString::fromStdString(pdf), "the old document\n");
  const ino_t oldInode = testtools::inodeOf(pdf);
  Seen seen;
  testqt::ModalAnswers answers({printToFile(pdf, seen), press(QMessageBox::Yes, seen)});

  w->_FilePrint_Action();

  ASSERT_EQ(answers.answered(), 2u);
  EXPECT_EQ(seen.parent, w->host());
  EXPECT_EQ(seen.transientParent, w->host()->windowHandle());
  EXPECT_TRUE(seen.question.contains("already exists")) << seen.question.toStdString();
  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_EQ(folderEntries(), QStringList{"page.pdf"});
  EXPECT_NE(testtools::inodeOf(pdf), oldInode);
  EXPECT_TRUE(filetest::readFile(QString::fromStdString(pdf)).starts_with("%PDF"));
}

enum class Target { Fifo, Device, Folder, LinkToNothing, LinkIntoAMissingFolder };

struct TargetCase {
  const char* name;
  Target target;     // typed into the dialog as "node"
  const char* says;  // why the dialog refuses it, after the quoted path; nullptr: printed
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class PrintToFileTarget : public QtPrintDialogTest,
                          public ::testing::WithParamInterface<TargetCase> {
 protected:
  // The path to type, once what it names is made; empty when the case cannot run here.
  std::string make() {
    const std::string node = path("node");
    switch (GetParam().target) {
      case Target::Fifo:
        fifo.emplace(node);
        EXPECT_TRUE(fifo->made());
        break;
      case Target::Device:
        if (skipped = testtools::makeCharDevice(node); !skipped.empty()) return {};
        break;
      case Target::Folder:
        EXPECT_TRUE(QDir(dir.path()).mkdir("node"));
        break;
      case Target::LinkToNothing:
        EXPECT_EQ(::symlink("nowhere.pdf", node.c_str()), 0);
        break;
      case Target::LinkIntoAMissingFolder:
        EXPECT_EQ(::symlink("missing/page.pdf", node.c_str()), 0);
        break;
    }
    return node;
  }
  std::optional<testtools::FifoWatch> fifo;
  std::string skipped;
};

// Qt's dialog would open the file to try it when Print is pressed: a FIFO would
// hold the window there, and through a link to nothing it would make the file
// the link names and remove the link. What a write refuses, the dialog refuses,
// says why and stays up; a link to nothing stays as Save As leaves it, and the
// file it names gets the whole PDF.
TEST_P(PrintToFileTarget, IsRefusedInTheDialogOrPrintedAsAWriteGoes) {
  const TargetCase& c = GetParam();
  const std::string node = make();
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  const std::vector<std::string> before = folder();
  Seen seen;
  std::vector<Answer> steps{printToFile(node, seen)};
  if (c.says) steps.insert(steps.end(), {press(QMessageBox::Ok, seen), testqt::cancel});
  testqt::ModalAnswers answers(steps);

  w->_FilePrint_Action();

  EXPECT_EQ(answers.answered(), steps.size());
  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  if (c.says) {
    EXPECT_TRUE(seen.question.contains(QString::fromStdString("\"" + node + "\": " + c.says)))
        << seen.question.toStdString();
    EXPECT_EQ(folder(), before);
    return;
  }
  EXPECT_TRUE(seen.question.isEmpty()) << seen.question.toStdString();
  EXPECT_EQ(folderEntries(), (QStringList{"node", "nowhere.pdf"}));
  std::vector<std::string> after = folder();
  std::erase_if(after, [](const std::string& s) { return s.starts_with("nowhere.pdf "); });
  EXPECT_EQ(after, before) << "the link changed";
  const std::string pdf = filetest::readFile(QString::fromStdString(path("nowhere.pdf")));
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 20);
  EXPECT_NE(pdf.find("%%EOF", pdf.size() > 8 ? pdf.size() - 8 : 0), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PrintToFileTarget,
    ::testing::Values(TargetCase{"Fifo", Target::Fifo, "it is not a regular file"},
                      TargetCase{"Device", Target::Device, "it is not a regular file"},
                      TargetCase{"Folder", Target::Folder, "it is a folder"},
                      TargetCase{"LinkToNothing", Target::LinkToNothing, nullptr},
                      TargetCase{"LinkIntoAMissingFolder", Target::LinkIntoAMissingFolder,
                                 "there is no such folder"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
