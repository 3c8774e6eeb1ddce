// File > Print with Qt's own print dialog, answered as a user would: "Print to
// File (PDF)" chosen, a path typed, Print pressed. The dialog stands over the
// main window, and the file is written as Save As writes one.
#include <optional>

#include <QComboBox>
#include <QDialogButtonBox>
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

struct RefusedCase {
  const char* name;
  bool device;  // else a FIFO
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedInTheDialog : public QtPrintDialogTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

// Qt's dialog would open the file to try it when Print is pressed, and a
// FIFO would hold the window there; the dialog says why not and stays up.
TEST_P(RefusedInTheDialog, SaysWhyAndStaysUpForAnotherName) {
  const std::string node = path("node");
  std::optional<testtools::FifoWatch> fifo;
  if (GetParam().device) {
    if (const std::string why = testtools::makeCharDevice(node); !why.empty()) GTEST_SKIP() << why;
  } else {
    fifo.emplace(node);
    ASSERT_TRUE(fifo->made());
  }
  const std::vector<std::string> before = folder();
  Seen seen;
  testqt::ModalAnswers answers(
      {printToFile(node, seen), press(QMessageBox::Ok, seen), testqt::cancel});

  w->_FilePrint_Action();

  EXPECT_EQ(answers.answered(), 3u);
  EXPECT_TRUE(
      seen.question.contains(QString::fromStdString("\"" + node + "\": it is not a regular file")))
      << seen.question.toStdString();
  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(Nodes, RefusedInTheDialog,
                         ::testing::Values(RefusedCase{"Fifo", false}, RefusedCase{"Device", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
