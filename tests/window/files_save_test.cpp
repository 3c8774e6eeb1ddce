// Save As: the default name, a document that real EPS readers accept, its
// codes, names up to the longest the file system allows, what a replaced file
// keeps, and that a failed save never costs the user the file already there.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "tests/fixtures/write_ways.h"
#include "tests/window/files_fixture.h"

namespace {

// Runs Save As and Export through the real window actions with a scripted dialog, then judges the
// results from outside: the bytes on disk, the file's type and creator codes, the folder listing
// and the error messages. Each test fills the entries, redraws if it needs a preview, sets the
// dialog's answer and only then calls the action, because the action reads that answer while it
// runs. Successful saves are also handed to external EPS and TIFF tools. Failing saves are
// compared with the state recorded just before the action.
constexpr const char* kDosEpsMagic = "\xC5\xD0\xD3\xC6";

struct NameCase {
  std::vector<std::string> entries;
  std::string eps;
  std::string pdf;
};
// GoogleTest finds this overload through the parameter's namespace and prints the expected name
// instead of raw bytes when a case fails.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.eps; }

class DefaultName : public FilesTest, public ::testing::WithParamInterface<NameCase> {};

// Between two redraws an emptied entry may stand between filled ones; it
// leaves no separator behind.
TEST_P(DefaultName, IsBuiltFromTheNonEmptyEntries) {
  setEntries(GetParam().entries);
  w->_FileSave_Action();
  w->_FileExport_Action();

  // Fatal, because the lines below index both records.
  ASSERT_EQ(dialogs->saves.size(), 2u);
  EXPECT_EQ(dialogs->saves[0].typeName, "BRMKEPSF");
  EXPECT_EQ(dialogs->saves[0].offered, GetParam().eps);
  EXPECT_EQ(dialogs->saves[1].typeName, "BRMK_PDF");
  EXPECT_EQ(dialogs->saves[1].offered, GetParam().pdf);
  // Cancelled: nothing written, nothing drawn, nothing said.
  EXPECT_TRUE(folderEntries().isEmpty());
  EXPECT_EQ(erases, 0);
  EXPECT_FALSE(Globals::theSurfacePic);
  EXPECT_TRUE(dialogs->errors.empty());
}

// The middle case has a gap: "12", "" and "3456" give "12-3456", so the empty entry takes its
// hyphen with it. A single entry gets no hyphen at all.
INSTANTIATE_TEST_SUITE_P(
    Entries, DefaultName,
    ::testing::Values(NameCase{{"123", "45", "7"}, "BrMk,123-45-7.eps", "BrMk,123-45-7.pdf"},
                      NameCase{{"12", "", "3456"}, "BrMk,12-3456.eps", "BrMk,12-3456.pdf"},
                      NameCase{{"65534"}, "BrMk,65534.eps", "BrMk,65534.pdf"}));

TEST_F(FilesTest, SaveAsWritesAnEpsDocumentThatEpsReadersAccept) {
  setEntries({"123", "45", "7"});
  pressDraw();
  ASSERT_TRUE(Globals::theSurfacePic);
  // Recorded from the picture the redraw left, to be compared with the size of the TIFF taken out
  // of the saved file.
  const int previewW = Globals::theSurfacePic->width(), previewH = Globals::theSurfacePic->height();
  const std::string file = path("BrMk,123-45-7.eps");
  dialogs->saveAnswer = file;

  EXPECT_FALSE(w->_FileSave_Action());

  // front() is evaluated only when the check fails, so an empty list is never asked for its first
  // element.
  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  const std::string bytes = filetest::readFile(QString::fromStdString(file));
  ASSERT_TRUE(bytes.starts_with(kDosEpsMagic));
  // The file has to end in PostScript, so the preview cannot be stored after it.
  EXPECT_TRUE(bytes.ends_with("%%EOF"));
  EXPECT_EQ(pf::files::typeCode(file), "EPSF");
  EXPECT_EQ(pf::files::creatorCode(file), "KTVP");

  // The macro's first argument names the result that the following lines read.
  FILES_TOOL(test, "epstool", "--test-eps", QString::fromStdString(file));
  EXPECT_EQ(test->exitCode, 0) << test->out << test->err;

  const QString tiff = dir.filePath("preview.tif");
  FILES_TOOL(extract, "epstool", "--extract-preview", QString::fromStdString(file), tiff);
  ASSERT_EQ(extract->exitCode, 0) << extract->err;
  FILES_TOOL(info, "tiffinfo", tiff);
  EXPECT_EQ(info->exitCode, 0) << info->err;
  // tiffinfo prints both sizes on one line, so a single search checks width and height together.
  EXPECT_NE(info->out.find("Image Width: " + std::to_string(previewW) +
                           " Image Length: " + std::to_string(previewH)),
            std::string::npos)
      << info->out;

  // The inkcov device reports how much of the page each of the CMYK inks covers. "-o -" sends that
  // to standard output, and -q keeps the start-up banner out of it.
  FILES_TOOL(ink, "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=inkcov",
             "-o", "-", QString::fromStdString(file));
  ASSERT_EQ(ink->exitCode, 0) << ink->err;
  filetest::expectInkOnKAlone(ink->out);
}

TEST_F(FilesTest, SaveAsOverAnExistingFileReplacesItWhole) {
  setEntries({"7"});
  pressDraw();
  const std::string file = path("label.eps");
  // Longer than the document, so that a write in place would leave a tail.
  filetest::writeFile(QString::fromStdString(file), std::string(1 << 20, 'x'));
  // Foreign codes are put on first, so that finding EPSF and KTVP afterwards proves the save set
  // them.
  ASSERT_TRUE(pf::files::setCodes(file, "TEXT", "ttxt"));
  dialogs->saveAnswer = file;

  w->_FileSave_Action();

  EXPECT_TRUE(dialogs->errors.empty());
  const std::string bytes = filetest::readFile(QString::fromStdString(file));
  EXPECT_TRUE(bytes.starts_with(kDosEpsMagic));
  EXPECT_TRUE(bytes.ends_with("%%EOF"));
  EXPECT_EQ(bytes.find("xxxx"), std::string::npos);
  EXPECT_EQ(pf::files::typeCode(file), "EPSF");
  EXPECT_EQ(pf::files::creatorCode(file), "KTVP");
  // The exact listing also shows that no temporary file stays beside the document.
  EXPECT_EQ(folderEntries(), QStringList{"label.eps"});
}

// Typing enables Save As before anything is drawn; the preview the document
// needs is drawn then, before the file is touched.
TEST_F(FilesTest, SaveAsBeforeAnyRedrawStillWritesADocument) {
  setEntries({"123"});
  // Guards the premise: filling the entries alone must not have drawn a preview.
  ASSERT_FALSE(Globals::theSurfacePic);
  const std::string file = path("first.eps");
  dialogs->saveAnswer = file;

  w->_FileSave_Action();

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  // One redraw, made by the save itself.
  EXPECT_EQ(erases, 1);
  ASSERT_TRUE(Globals::theSurfacePic);
  const std::string bytes = filetest::readFile(QString::fromStdString(file));
  EXPECT_TRUE(bytes.starts_with(kDosEpsMagic));
  EXPECT_NE(bytes.find("\r%%brmk 123\r"), std::string::npos);
  FILES_TOOL(test, "epstool", "--test-eps", QString::fromStdString(file));
  EXPECT_EQ(test->exitCode, 0) << test->out << test->err;
}

// Each way a save can fail stops it with one message naming the file; the
// file that stood there keeps its content and nothing else is left behind.
struct FailCase {
  // Also becomes the test's name, so it must stay unique once its spaces have turned into
  // underscores.
  const char* what;
  const char* target;           // relative to the test folder
  bool oldFile;                 // a file stands at the target before
  const char* heightAfterDraw;  // typed after the redraw, or null
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.what; }

class SaveFailure : public FilesTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SaveFailure, LeavesTheOldFileWholeAndTellsTheUser) {
  const FailCase& c = GetParam();
  // A plain file used as a folder makes "plain.txt/label.eps" impossible to create. Both obstacles
  // are set up for every case, so the cases differ only in their parameters.
  filetest::writeFile(dir.filePath("plain.txt"), "not a folder");
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  setEntries({"123"});
  pressDraw();
  // Typed after the redraw, so a preview drawn with a usable height already exists when the save
  // begins.
  if (c.heightAfterDraw) field("HeightText").setText(c.heightAfterDraw);
  const std::string target = path(c.target);
  const std::string old = "the old document\n";
  if (c.oldFile) filetest::writeFile(QString::fromStdString(target), old);
  // Listed after the old file is written and before the save, so any difference later is the
  // save's doing.
  const QStringList before = folderEntries();
  dialogs->saveAnswer = target;

  w->_FileSave_Action();

  expectOneErrorNaming(pf::files::fileName(target));
  if (c.oldFile) {
    EXPECT_EQ(filetest::readFile(QString::fromStdString(target)), old);
  }
  EXPECT_EQ(folderEntries(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveFailure,
                         ::testing::Values(FailCase{"under a plain file", "plain.txt/label.eps",
                                                    false, nullptr},
                                           FailCase{"no height to draw", "label.eps", true, "0"},
                                           FailCase{"target is a folder", "sub", false, nullptr}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores here: "no
                           // height to draw" becomes "no_height_to_draw".
                           std::string n = info.param.what;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(FilesTest, SaveAsIntoAReadOnlyFolderLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not stop root";
  setEntries({"123"});
  pressDraw();
  const std::string target = path("label.eps");
  filetest::writeFile(QString::fromStdString(target), "the old document\n");
  // Without write permission the folder accepts no new, renamed or removed entries, though a file
  // already in it can still be overwritten if its own mode allows. The unchanged content checked
  // below therefore also rules out writing in place.
  ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
  dialogs->saveAnswer = target;

  // The folder's mode is put back straight after this call, before any check, so the temporary
  // folder can be removed even when a check fails.
  w->_FileSave_Action();

  ::chmod(dir.path().toLocal8Bit().constData(), 0755);
  expectOneErrorNaming("label.eps");
  EXPECT_EQ(filetest::readFile(QString::fromStdString(target)), "the old document\n");
  EXPECT_EQ(folderEntries(), QStringList{"label.eps"});
}

// Saves go the way the file system allows, through an unnamed file, or as they
// go where there are none, through a hidden temporary name.
using testtools::nameOf;
using testtools::Way;
using testtools::writeThrough;

template <class Param>
class SaveWay : public FilesTest, public ::testing::WithParamInterface<Param> {
 protected:
  void TearDown() override {
    pf::files::writeThroughNamedTemporaryForTests(false);
    FilesTest::TearDown();
  }
};

// The name's length in bytes, whether a file stands there already, and the way.
using LongName = std::tuple<size_t, bool, Way>;
class SaveUnderALongName : public SaveWay<LongName> {};

// No temporary name may grow with the target's: the longest names must save too.
TEST_P(SaveUnderALongName, SavesTheDocumentAndLeavesThatFileAlone) {
  const auto [length, replacing, way] = GetParam();
  writeThrough(way);
  setEntries({"123"});
  pressDraw();
  const std::string name = std::string(length - 4, 'n') + ".eps";
  const std::string file = path(name);
  if (replacing) filetest::writeFile(QString::fromStdString(file), std::string(1 << 16, 'x'));
  dialogs->saveAnswer = file;

  w->_FileSave_Action();

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  const std::string bytes = filetest::readFile(QString::fromStdString(file));
  EXPECT_TRUE(bytes.starts_with(kDosEpsMagic));
  EXPECT_TRUE(bytes.ends_with("%%EOF"));
  EXPECT_EQ(pf::files::typeCode(file), "EPSF");
  EXPECT_EQ(folderEntries(), QStringList{QString::fromStdString(name)});
}

std::string longNameCase(const ::testing::TestParamInfo<LongName>& info) {
  return std::to_string(std::get<0>(info.param)) +
         (std::get<1>(info.param) ? "_Replacing_" : "_New_") + nameOf(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Names, SaveUnderALongName,
                         ::testing::Combine(::testing::Values(size_t{246}, size_t{250},
                                                              size_t{255}),
                                            ::testing::Bool(), testtools::kBothWays),
                         longNameCase);

class SaveBothWays : public SaveWay<Way> {
 protected:
  void SetUp() override {
    SaveWay<Way>::SetUp();
    writeThrough(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Ways, SaveBothWays, testtools::kBothWays,
                         [](const auto& info) { return nameOf(info.param); });

TEST_P(SaveBothWays, ANameLongerThanTheFileSystemAllowsFailsWithItsReason) {
  setEntries({"123"});
  pressDraw();
  const std::string name = std::string(252, 'n') + ".eps";
  dialogs->saveAnswer = path(name);

  w->_FileSave_Action();

  ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(name));
  EXPECT_NE(dialogs->errors[0].find(std::strerror(ENAMETOOLONG)), std::string::npos)
      << dialogs->errors[0];
  EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(' ').toStdString();
}

// The user's note on the file stays; the old file's codes give way to ours.
TEST_P(SaveBothWays, SaveAsOverAFileKeepsItsOwnerGroupAndNoteAndWritesOurCodes) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  setEntries({"123"});
  pressDraw();
  const std::string file = path("label.eps");
  filetest::writeFile(QString::fromStdString(file), "the old document\n");
  ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::setxattr(file.c_str(), "user.note", "for the printer", 15, 0), 0);
  ASSERT_TRUE(pf::files::setCodes(file, "TEXT", "ttxt"));
  dialogs->saveAnswer = file;

  w->_FileSave_Action();

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  char note[64];
  const ssize_t n = ::getxattr(file.c_str(), "user.note", note, sizeof note);
  EXPECT_EQ(std::string(note, size_t(std::max<ssize_t>(n, 0))), "for the printer");
  EXPECT_EQ(pf::files::typeCode(file), "EPSF");
  EXPECT_EQ(pf::files::creatorCode(file), "KTVP");
  EXPECT_TRUE(filetest::readFile(QString::fromStdString(file)).starts_with(kDosEpsMagic));
  EXPECT_EQ(folderEntries(), QStringList{"label.eps"});
}

}  // namespace
