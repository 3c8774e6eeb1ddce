// Export to PDF through Ghostscript and Print: the PDF stands under the chosen
// name and nowhere else, a failed conversion changes nothing on disk, and the
// printed code stands at (50, 50) at its nominal size.
#include <unistd.h>

#include <optional>
#include <regex>

#include <QFileInfo>

#include "numtext/numtext.h"
#include "tests/fixtures/private_tmpdir.h"
#include "tests/fixtures/special_files.h"
#include "tests/window/files_fixture.h"

namespace {

// "Page size: 79.37 x 28.35 pts" of pdfinfo.
std::pair<double, double> pageSize(const std::string& info) {
  std::smatch m;
  // Text without a size line gives {-1, -1}, so a caller's EXPECT_NEAR fails and shows the pdfinfo
  // output, where std::stod on an empty group would throw.
  if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")))
    return {-1, -1};
  return {std::stod(m[1]), std::stod(m[2])};
}

// The smallest rectangle holding every dark pixel; empty when there is none.
QRect darkArea(const QImage& page) {
  // A default QRect is null, and uniting with a null rectangle yields the other one, so the first
  // dark pixel starts the area. Dark pixels at (50, 50) and (59, 52) give left 50, top 50, width
  // 10 and height 3.
  QRect area;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) area |= QRect(x, y, 1, 1);
  return area;
}

// Shared by the tests that succeed and those where the conversion fails: drawLabel comes first,
// then the command, then expectNothingLeftBehind reads the conversions the dialogs' double
// recorded.
class ExportTest : public FilesTest {
 protected:
  void drawLabel() {
    setEntries({"123", "45"});
    pressDraw();
    ASSERT_TRUE(Globals::theSurfacePic);
    dialogs->saveAnswer = path("label.pdf");
  }
  // The converter's private folder is gone once the command ends.
  void expectNothingLeftBehind() {
    for (const filetest::ConvertCall& call : dialogs->conversions) {
      // The folder is checked, not just the PostScript file, so an emptied folder that stays
      // behind also fails.
      EXPECT_FALSE(QFileInfo(QString::fromStdString(call.ps)).dir().exists()) << call.ps;
      // rfind with start position 0 can match only at the front, so a result of 0 would mean the
      // PostScript lay inside the test folder.
      EXPECT_NE(call.ps.rfind(dir.path().toStdString(), 0), 0u) << "converted beside the target";
    }
  }
};

TEST_F(ExportTest, LeavesARealPdfUnderTheChosenName) {
  drawLabel();
  // Taken before the command runs, so the expected page size comes from the drawn label and not
  // from anything the export sets.
  const double widthPts = Globals::theCodeWidth / Globals::theIS;
  const double heightPts = Globals::theHeight / Globals::theIS;

  EXPECT_FALSE(w->_FileExport_Action());

  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  ASSERT_EQ(dialogs->conversions.size(), 1u);
  // The converter's folder is gone by now, so the double noted at call time whether its input was
  // there.
  EXPECT_TRUE(dialogs->conversions[0].psExisted);
  // Hidden entries are listed too, so a temporary file left beside the PDF would show up here.
  EXPECT_EQ(folderEntries(), QStringList{"label.pdf"});
  expectNothingLeftBehind();
  const std::string pdf = filetest::readFile(dir.filePath("label.pdf"));
  ASSERT_TRUE(pdf.starts_with("%PDF"));

  // Skips the rest of the test when the tool is not installed; the checks above have run by then.
  FILES_TOOL(info, "pdfinfo", dir.filePath("label.pdf"));
  ASSERT_EQ(info->exitCode, 0) << info->err;
  const auto [pageW, pageH] = pageSize(info->out);
  // One point of slack either way: for a label 79.37 points wide, 78.37 to 80.37 passes.
  EXPECT_NEAR(pageW, widthPts, 1.0) << info->out;
  EXPECT_NEAR(pageH, heightPts, 1.0) << info->out;

  FILES_TOOL(ink, "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=inkcov", "-o", "-",
             dir.filePath("label.pdf"));
  ASSERT_EQ(ink->exitCode, 0) << ink->err;
  filetest::expectInkOnKAlone(ink->out);
}

TEST_F(ExportTest, LeavesAPostScriptFileOfTheSameNameAlone) {
  drawLabel();
  // It shares the stem of the chosen name, so an export that put its intermediate PostScript
  // beside the target would overwrite it.
  filetest::writeFile(dir.filePath("label.ps"), "someone's own PostScript\n");

  w->_FileExport_Action();

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_EQ(folderEntries(), (QStringList{"label.pdf", "label.ps"}));
  EXPECT_EQ(filetest::readFile(dir.filePath("label.ps")), "someone's own PostScript\n");
  EXPECT_TRUE(filetest::readFile(dir.filePath("label.pdf")).starts_with("%PDF"));
}

// One way for the conversion to fail, and whether a PDF already stands under the chosen name.
struct ConverterCase {
  const char* what;
  filetest::FileDialogs::Converter converter;
  bool ghostscriptMissing;
  bool oldPdf;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const ConverterCase& c, std::ostream* os) { *os << c.what; }

class ExportFailure : public ExportTest, public ::testing::WithParamInterface<ConverterCase> {};

TEST_P(ExportFailure, TellsTheUserAndLeavesTheTargetAsItWas) {
  const ConverterCase& c = GetParam();
  drawLabel();
  dialogs->converter = c.converter;
  if (c.ghostscriptMissing) qputenv("PATH", dir.filePath("no-tools").toLocal8Bit());
  if (c.oldPdf) filetest::writeFile(dir.filePath("label.pdf"), "%PDF-1.4 the old one\n");
  const QStringList before = folderEntries();

  w->_FileExport_Action();

  expectOneErrorNaming("label.pdf");
  // The converter's files lie in a private folder, which means nothing to the user.
  if (!dialogs->errors.empty()) {
    EXPECT_EQ(dialogs->errors[0].find("brindlemark-export"), std::string::npos)
        << dialogs->errors[0];
  }
  EXPECT_EQ(folderEntries(), before);
  if (c.oldPdf) {
    EXPECT_EQ(filetest::readFile(dir.filePath("label.pdf")), "%PDF-1.4 the old one\n");
  }
  expectNothingLeftBehind();
}

INSTANTIATE_TEST_SUITE_P(
    Converters, ExportFailure,
    ::testing::Values(ConverterCase{"fails", filetest::FileDialogs::Converter::Fails, false, true},
                      ConverterCase{"makes_no_pdf", filetest::FileDialogs::Converter::WritesNothing,
                                    false, false},
                      ConverterCase{"ghostscript_missing",
                                    filetest::FileDialogs::Converter::Ghostscript, true, true}),
    [](const auto& info) { return std::string(info.param.what); });

class PrintTest : public FilesTest {
 protected:
  // The printed page at one pixel per point.
  QImage printedPage() {
    // With -singlefile pdftoppm adds only ".png" to this stem, with no page number, which is why
    // the image is loaded from stem + ".png".
    const QString stem = dir.filePath("page");
    const std::optional<filetest::ToolResult> r = filetest::runTool(
        "pdftoppm", {"-r", "72", "-png", "-singlefile", dir.filePath("page.pdf"), stem});
    // A null image stands for failure, so callers check isNull before they measure anything.
    if (!r || r->exitCode != 0) return {};
    return QImage(stem + ".png");
  }
};

TEST_F(PrintTest, PrintsTheCodeAt50x50AtItsNominalSize) {
  if (!filetest::runTool("pdftoppm", {"-v"})) GTEST_SKIP() << "pdftoppm is not installed";
  // Without margins the code's edges are the bars' edges, which show on the page.
  setEntries({"123"});
  field("MarginText").setText("0");
  dialogs->printTo = path("page.pdf");

  EXPECT_FALSE(w->_FilePrint_Action());

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_TRUE(dialogs->printed);
  // Draw was not pressed, so this geometry is what the print command leaves. A zero width would
  // make the size checks below meaningless.
  ASSERT_GT(Globals::theCodeWidth, 0.0);
  const int widthPts = num::ToInt(Globals::theCodeWidth / Globals::theIS);
  const int heightPts = num::ToInt(Globals::theHeight / Globals::theIS);
  const QImage page = printedPage();
  ASSERT_FALSE(page.isNull());
  const QRect code = darkArea(page);
  EXPECT_NEAR(code.left(), 50, 1);
  EXPECT_NEAR(code.top(), 50, 1);
  EXPECT_NEAR(code.width(), widthPts, 1);
  EXPECT_NEAR(code.height(), heightPts, 1);
}

TEST_F(PrintTest, CancelRendersNothingAndLeavesTheRenderGeometry) {
  setEntries({"123"});
  pressDraw();
  const pf::Picture* shown = Globals::theSurfacePic.get();
  // Values no rendering of this document gives.
  Globals::theCodeWidth = 1234.5;
  // These numbers have exact binary forms, so the EXPECT_EQ checks below need no tolerance.
  Globals::theHeight = 678.25;
  Globals::theRat = 0.5f;
  Globals::theCodeWidthDisplay = 9.5;
  Globals::theCodeHeightDisplay = 8.5;
  // pressDraw may have counted erases already, so only the difference across the command matters.
  const int erasesBefore = erases;

  w->_FilePrint_Action();

  // Shows that the command got as far as the dialog; without this, a command that did nothing at
  // all would pass the checks below.
  EXPECT_EQ(dialogs->printDialogs, 1);
  EXPECT_FALSE(dialogs->printed);
  EXPECT_EQ(Globals::theCodeWidth, 1234.5);
  EXPECT_EQ(Globals::theHeight, 678.25);
  EXPECT_EQ(Globals::theRat, 0.5f);
  EXPECT_EQ(Globals::theCodeWidthDisplay, 9.5);
  EXPECT_EQ(Globals::theCodeHeightDisplay, 8.5);
  EXPECT_EQ(erases, erasesBefore);
  EXPECT_EQ(Globals::theSurfacePic.get(), shown);
  EXPECT_TRUE(dialogs->errors.empty());
}

// No bars and no margins: there is no code picture, and the page goes out empty.
TEST_F(PrintTest, NothingToDrawPrintsAnEmptyPage) {
  field("MarginText").setText("0");
  dialogs->printTo = path("page.pdf");

  w->_FilePrint_Action();

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_TRUE(dialogs->printed);
  // Skipping only here lets the checks that need no tool run everywhere.
  if (!filetest::runTool("pdftoppm", {"-v"})) GTEST_SKIP() << "pdftoppm is not installed";
  const QImage page = printedPage();
  // A missing image would have an empty dark area too and pass the last check, so it is ruled out
  // first.
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(darkArea(page).isEmpty());
}

}  // namespace

// A print to a file that cannot be written must say so, not pass for a printed page.
TEST_F(PrintTest, APrinterThatCannotStartIsReported) {
  setEntries({"123"});
  dialogs->realPrinter = true;
  // The folder is never created, so the output file cannot be opened.
  dialogs->printTo = path("no-such-folder/page.pdf");

  EXPECT_FALSE(w->_FilePrint_Action());

  ASSERT_EQ(dialogs->errors.size(), 1u);
  EXPECT_NE(dialogs->errors.front().find("printer"), std::string::npos) << dialogs->errors.front();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("no-such-folder/page.pdf"))));
}

namespace {

// File > Print to a file through the program's own print job, with the
// system's temporary folder a private one, so that what the job leaves there shows.
class PrintToFileTest : public PrintTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    PrintTest::SetUp();
    setEntries({"123"});
    dialogs->realPrinter = true;
  }
  std::vector<std::string> folder() const {
    return testtools::folderState(dir.path().toStdString());
  }
  std::vector<std::string> temporaries() const {
    return testtools::folderState(tmp.path().toStdString());
  }

  testtools::PrivateTmpDir tmp;
};

enum class Node { Fifo, Device, Folder, File };

struct TargetCase {
  const char* name;
  Node node;          // made in the folder as "node"
  bool chosenIsLink;  // the path printed to is "page.pdf", a link to it
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class PrintTarget : public PrintToFileTest, public ::testing::WithParamInterface<TargetCase> {
 protected:
  // The path to print to, once the node is made; empty when the test was skipped.
  std::string makeTarget() {
    const TargetCase& c = GetParam();
    const std::string node = path("node");
    switch (c.node) {
      case Node::Fifo:
        fifo.emplace(node);
        EXPECT_TRUE(fifo->made());
        break;
      case Node::Device:
        if (const std::string why = testtools::makeCharDevice(node); !why.empty()) {
          skipped = why;
          return {};
        }
        break;
      case Node::Folder:
        EXPECT_TRUE(QDir(dir.path()).mkdir("node"));
        break;
      case Node::File:
        filetest::writeFile(QString::fromStdString(node), "the old document\n");
        break;
    }
    if (!c.chosenIsLink) return node;
    EXPECT_EQ(::symlink("node", path("page.pdf").c_str()), 0);
    return path("page.pdf");
  }

  std::optional<testtools::FifoWatch> fifo;
  std::string skipped;
};

using RefusedTarget = PrintTarget;

// Refused before anything is printed, as Save As refuses it; no open of a
// FIFO waits, no device takes the page, and nothing in the folder changes.
TEST_P(RefusedTarget, IsNotPrintedToAndLeavesTheFolderAsItWas) {
  const std::string chosen = makeTarget();
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  const std::vector<std::string> before = folder();
  dialogs->printTo = chosen;

  w->_FilePrint_Action();

  const bool folderNode = GetParam().node == Node::Folder;
  expectOneErrorNaming("\"" + chosen +
                       "\": " + (folderNode ? "it is a folder" : "it is not a regular file"));
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTarget,
                         ::testing::Values(TargetCase{"Fifo", Node::Fifo, false},
                                           TargetCase{"LinkToFifo", Node::Fifo, true},
                                           TargetCase{"Device", Node::Device, false},
                                           TargetCase{"LinkToDevice", Node::Device, true},
                                           TargetCase{"Folder", Node::Folder, false},
                                           TargetCase{"LinkToFolder", Node::Folder, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using ReplacedTarget = PrintTarget;

// The file is replaced by a new one holding the whole PDF; a link to it stays a link.
TEST_P(ReplacedTarget, GetsAWholeNewPdfUnderItsName) {
  const std::string chosen = makeTarget();
  const std::string node = path("node");
  const ino_t oldInode = testtools::inodeOf(node);
  const QStringList names = folderEntries();
  dialogs->printTo = chosen;

  w->_FilePrint_Action();

  EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  EXPECT_EQ(folderEntries(), names);
  EXPECT_EQ(QFileInfo(QString::fromStdString(chosen)).isSymLink(), GetParam().chosenIsLink);
  EXPECT_NE(testtools::inodeOf(node), oldInode);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  EXPECT_TRUE(filetest::readFile(QString::fromStdString(node)).starts_with("%PDF"));
  FILES_TOOL(info, "pdfinfo", QString::fromStdString(node));
  EXPECT_EQ(info->exitCode, 0) << info->err;
}

INSTANTIATE_TEST_SUITE_P(Targets, ReplacedTarget,
                         ::testing::Values(TargetCase{"File", Node::File, false},
                                           TargetCase{"LinkToFile", Node::File, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
