// Save As and Export touch no file the user did not mean: what is not a
// regular file is refused and left as it was, a link to a file replaces the
// file it names; a full disk is named as such; a converter that hangs is
// cancelled through its dialog, and nothing else runs while it waits.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include "platform/converter.h"
#include "platform/menu.h"
#include "tests/fixtures/converter_stand_ins.h"
#include "tests/fixtures/private_tmpdir.h"
#include "tests/fixtures/small_disk.h"
#include "tests/window/files_fixture.h"
#include "window/menu_bar.h"

namespace {

constexpr const char* kDosEpsMagic = "\xC5\xD0\xD3\xC6";

// The file dialogs' double, with Export's converter run by a stand-in.
class StandInDialogs : public filetest::FileDialogs {
 public:
  std::string converter;          // the stand-in's path; empty: the double's own
  bool realMessageBoxes = false;  // each error also shows in the program's own box
  void showError(const std::string& message) override {
    FileDialogs::showError(message);
    if (realMessageBoxes) pf::makeQtDialogs()->showError(message);
  }
  pf::ConverterResult convertToPdf(const std::string& ps, const std::string& pdf) override {
    if (converter.empty()) return DialogsDouble::convertToPdf(ps, pdf);
    conversions.push_back({ps, pdf, QFile::exists(QString::fromStdString(ps))});
    return pf::convertToPdfWith(converter, ps, pdf);
  }
};

class GuardTest : public FilesTest {
 protected:
  QTemporaryDir tools;
  StandInDialogs* standIn = nullptr;

  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_TRUE(tools.isValid());
    auto d = std::make_unique<StandInDialogs>();
    standIn = d.get();
    dialogs = d.get();
    pf::setDialogs(std::move(d));
    // A converter that writes a small PDF, so Export does not depend on Ghostscript.
    standIn->converter = convtest::standIn(
        tools, "gs",
        convtest::kFindOutput + "printf '%%PDF-1.4 stand-in\\n%%%%EOF\\n' > \"$out\"\n");
    setEntries({"123"});
    pressDraw();
  }
  // The preview's Paint counts into this test: the next test's start-up must not call it.
  void TearDown() override {
    preview().Paint = nullptr;
    FilesTest::TearDown();
  }

  std::string pidFile() const { return tools.filePath("pid").toStdString(); }

  // Every entry of the test folder, as lstat and the bytes show it.
  std::vector<std::string> folderState() const {
    std::vector<std::string> state;
    for (const QString& name : folderEntries()) {
      const std::string p = path(name.toStdString());
      struct stat st {};
      if (::lstat(p.c_str(), &st) != 0) continue;
      std::string what = name.toStdString() + " type=" + std::to_string(st.st_mode & S_IFMT) +
                         " mode=" + std::to_string(st.st_mode & 07777) +
                         " inode=" + std::to_string(st.st_ino) +
                         " rdev=" + std::to_string(st.st_rdev);
      if (S_ISLNK(st.st_mode))
        what += " -> " + QFileInfo(QString::fromStdString(p)).symLinkTarget().toStdString();
      if (S_ISREG(st.st_mode)) {
        const std::string bytes = filetest::readFile(QString::fromStdString(p));
        what += " size=" + std::to_string(bytes.size()) +
                " hash=" + std::to_string(std::hash<std::string>{}(bytes));
      }
      state.push_back(what);
    }
    return state;
  }
};

enum class Command { SaveAs, Export };

struct TargetCase {
  const char* name;
  bool needsRoot;  // a device node can only be made by root
  // Made in the test folder: "dev" a character device, "fifo" a FIFO, "file"
  // a regular file; then the chosen name as a link to it, unless it is the node itself.
  const char* node;
  bool chosenIsLink;
  friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class SpecialTarget : public GuardTest,
                      public ::testing::WithParamInterface<std::tuple<Command, TargetCase>> {};

TEST_P(SpecialTarget, IsRefusedAndLeftAsItWasUnlessALinkNamesARegularFile) {
  const auto [command, c] = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const std::string node = path(std::string("node-") + c.node);
  if (std::string(c.node) == "dev") {
    ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // as the null device
  } else if (std::string(c.node) == "fifo") {
    ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
  } else {
    filetest::writeFile(QString::fromStdString(node), "the old document\n");
    ASSERT_EQ(::chmod(node.c_str(), 0640), 0);
  }
  const std::string chosen =
      c.chosenIsLink ? path(command == Command::SaveAs ? "label.eps" : "label.pdf") : node;
  if (c.chosenIsLink) {
    ASSERT_EQ(::symlink(pf::files::fileName(node).c_str(), chosen.c_str()), 0);
  }
  const bool replaces = std::string(c.node) == "file";
  const std::vector<std::string> before = folderState();
  dialogs->saveAnswer = chosen;

  (void)(command == Command::SaveAs ? w->_FileSave_Action() : w->_FileExport_Action());

  if (!replaces) {
    expectOneErrorNaming(pf::files::fileName(chosen));
    if (!dialogs->errors.empty()) {
      EXPECT_NE(dialogs->errors[0].find("not a regular file"), std::string::npos)
          << dialogs->errors[0];
    }
    EXPECT_TRUE(dialogs->conversions.empty()) << "converted for a target that is refused";
    EXPECT_EQ(folderState(), before);
    return;
  }
  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  const std::string written = filetest::readFile(QString::fromStdString(node));
  EXPECT_TRUE(written.starts_with(command == Command::SaveAs ? kDosEpsMagic : "%PDF"))
      << written.substr(0, 20);
  struct stat st {};
  ASSERT_EQ(::stat(node.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The link and everything else stay; only the file it names is new.
  std::vector<std::string> after = folderState(), expected = before;
  std::erase_if(after, [](const std::string& s) { return s.starts_with("node-file "); });
  std::erase_if(expected, [](const std::string& s) { return s.starts_with("node-file "); });
  EXPECT_EQ(after, expected);
  EXPECT_EQ(folderEntries().size(), before.size());
}

const TargetCase kTargets[] = {
    {"Device", true, "dev", false},       {"Fifo", false, "fifo", false},
    {"LinkToDevice", true, "dev", true},  {"LinkToFifo", false, "fifo", true},
    {"LinkToAFile", false, "file", true},
};

INSTANTIATE_TEST_SUITE_P(Targets, SpecialTarget,
                         ::testing::Combine(::testing::Values(Command::SaveAs, Command::Export),
                                            ::testing::ValuesIn(kTargets)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Command::SaveAs
                                                  ? "SaveAs"
                                                  : "Export") +
                                  std::get<1>(info.param).name;
                         });

// The disk fills during the write: the old file stays and the message says why.
TEST_F(GuardTest, SaveAsOntoAFullDiskKeepsTheOldFileAndSaysWhy) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("disk"));
  SMALL_DISK(disk, path("disk"), 4096);
  const std::string target = path("disk/label.eps");
  filetest::writeFile(QString::fromStdString(target), "the old document\n");
  dialogs->saveAnswer = target;

  w->_FileSave_Action();

  expectOneErrorNaming("label.eps");
  if (!dialogs->errors.empty()) {
    EXPECT_NE(dialogs->errors[0].find("No space left on device"), std::string::npos)
        << dialogs->errors[0];
  }
  EXPECT_EQ(filetest::readFile(QString::fromStdString(target)), "the old document\n");
  EXPECT_EQ(QDir(QString::fromStdString(path("disk")))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"label.eps"});
}

// A converter can end as if it had succeeded and leave the start of a PDF (a
// full disk, a file-size limit): Export says that the PDF was not made, and
// the target is neither made nor replaced.
class CutShortPdf : public GuardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CutShortPdf, IsNoExportAndLeavesTheTargetAsItWas) {
  standIn->converter =
      convtest::standIn(tools, "ends-well", convtest::kLeavesPartialPdf + "exit 0\n");
  const std::string target = path("label.pdf");
  if (GetParam()) filetest::writeFile(QString::fromStdString(target), "%PDF-1.4 the old one\n");
  const std::vector<std::string> before = folderState();
  dialogs->saveAnswer = target;

  w->_FileExport_Action();

  expectOneErrorNaming("label.pdf");
  if (!dialogs->errors.empty()) {
    const std::string& message = dialogs->errors[0];
    EXPECT_TRUE(
        message.starts_with("\"label.pdf\" was not exported: The PDF file could not be made"))
        << message;
    EXPECT_EQ(message.find("brindlemark-export"), std::string::npos) << message;
  }
  EXPECT_EQ(folderState(), before);
  ASSERT_EQ(dialogs->conversions.size(), 1u);
  EXPECT_FALSE(QFileInfo(QString::fromStdString(dialogs->conversions[0].ps)).dir().exists());
}

INSTANTIATE_TEST_SUITE_P(Targets, CutShortPdf, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "AnOldPdf" : "NoFile");
});

// The temporary folder fills while the document is written for the converter:
// the message names the user's file and the cause, not the private folder's.
TEST_F(GuardTest, ExportOntoAFullTemporaryDiskNamesTheTargetAndTheCause) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("tmp"));
  SMALL_DISK(disk, path("tmp"), 4096);
  const testtools::PrivateTmpDir tmp;  // puts TMPDIR back afterwards
  qputenv("TMPDIR", QByteArray::fromStdString(path("tmp")));
  dialogs->saveAnswer = path("label.pdf");

  w->_FileExport_Action();

  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_EQ(dialogs->errors[0],
            "\"label.pdf\" was not exported: Cannot write the document's temporary copy: " +
                std::string(std::strerror(ENOSPC)));
  EXPECT_TRUE(dialogs->conversions.empty());
  EXPECT_EQ(folderEntries(), QStringList{"tmp"});
}

// The program's own message box, as it shows `message`; closed when the test is done with it.
class ShownBox {
 public:
  ShownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box_ = b;
  }
  ~ShownBox() {
    if (!box_) return;
    box_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QMessageBox* operator->() const { return box_; }
  explicit operator bool() const { return box_ != nullptr; }
  // The text as the box's label holds it, and how the label reads it.
  QLabel* label() const { return box_->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

 private:
  QPointer<QMessageBox> box_;
};

// The box shows, in plain text, holding `text` as it is written.
void expectPlainTextShowing(const ShownBox& box, const QString& text) {
  ASSERT_TRUE(box) << "no message box showed";
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  ASSERT_NE(box.label(), nullptr);
  EXPECT_EQ(box.label()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(box.label()->text().contains(text)) << box.label()->text().toStdString();
}

// Qt guesses rich text from the text itself; a message is shown as it is
// written, whatever a file name or a converter puts in it.
TEST_F(GuardTest, AFileNameWithMarkupShowsLiterallyInTheMessageBox) {
  standIn->realMessageBoxes = true;
  dialogs->saveAnswer = path("missing/<i>x.eps");

  w->_FileSave_Action();

  expectOneErrorNaming("<i>x.eps");
  const ShownBox box;
  expectPlainTextShowing(box, "<i>x.eps");
}

TEST_F(GuardTest, AConvertersMarkupShowsLiterallyAndKeepsTheBoxSmall) {
  standIn->realMessageBoxes = true;
  const std::string line = "Error: one<br>two<br>three<img width=1400 height=1100>";
  standIn->converter = convtest::standIn(tools, "marks-up", "echo '" + line + "'\nexit 1\n");
  dialogs->saveAnswer = path("label.pdf");

  w->_FileExport_Action();

  expectOneErrorNaming("label.pdf");
  const ShownBox box;
  ASSERT_NO_FATAL_FAILURE(expectPlainTextShowing(box, QString::fromStdString(line)));
  EXPECT_LT(box->sizeHint().height(), 400);
}

// A converter that never ends: its dialog shows, modal to the window; no
// command starts meanwhile, by menu or by key; Cancel ends it and leaves the
// old PDF and the folder as they were, with no message.
TEST_F(GuardTest, ExportWithAHangingConverterIsCancelledThroughItsDialog) {
  standIn->converter = convtest::standIn(
      tools, "hangs",
      convtest::kLeavesPartialPdf + "echo $$ > '" + pidFile() + "'\ntrap '' TERM\nexec sleep 30\n");
  const std::string target = path("label.pdf");
  filetest::writeFile(QString::fromStdString(target), "%PDF-1.4 the old one\n");
  const std::vector<std::string> before = folderState();
  dialogs->saveAnswer = target;
  w->host()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->host()));
  pf::TextField& entry1 = field(entryFieldName(1));
  entry1.setFocus();
  convtest::ProgressDialogWatch watch(pidFile());
  watch.whileShown = [&](QProgressDialog&) {
    QTest::keyClick(entry1.lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(entry1.lineEdit(), Qt::Key_O, Qt::ControlModifier);
    w->menuBar()->chooseByShortcut("Cmd+P");
    if (pf::MenuItem* open = menus::FileOpen()) w->menuBar()->choose(*open);
  };

  w->_FileExport_Action();

  EXPECT_FALSE(watch.gaveUp) << "no progress dialog showed";
  EXPECT_EQ(watch.parent, w->host());
  EXPECT_EQ(watch.modality, Qt::WindowModal);
  EXPECT_EQ(dialogs->saves.size(), 1u) << "another save dialog opened";
  EXPECT_TRUE(dialogs->opens.empty());
  EXPECT_EQ(dialogs->printDialogs, 0);
  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_FALSE(convtest::processAlive(pidFile()));
  EXPECT_EQ(folderState(), before);
  ASSERT_EQ(dialogs->conversions.size(), 1u);
  EXPECT_FALSE(QFileInfo(QString::fromStdString(dialogs->conversions[0].ps)).dir().exists());
  // The window takes commands again.
  dialogs->saveAnswer.reset();
  w->menuBar()->chooseByShortcut("Cmd+S");
  EXPECT_EQ(dialogs->saves.size(), 2u);
}

}  // namespace
