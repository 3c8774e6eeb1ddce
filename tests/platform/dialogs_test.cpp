// The real converter (Ghostscript) and the printer page, without any dialog.
#include <unistd.h>

#include <QTemporaryDir>

#include "platform/errors.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "tests/fixtures/private_tmpdir.h"
#include "tests/fixtures/small_disk.h"
#include "tests/fixtures/special_files.h"
#include "tests/platform/platform_fixture.h"

namespace {

using pftest::PlatformGui;

// Conversions go through the dialogs object returned by makeQtDialogs, with no window opened by
// the tests. Each parameterized case writes its PostScript to a temporary folder, converts it,
// then checks the result and the file on disk together. The other two tests cover an empty program
// search path and a PDF print job.
const char* kEps =
    "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 0 0 20 10\r%%EndComments\r"
    "0 0 0 1 setcmykcolor 0 0 20 10 rectfill\r%%EOF";

struct ConvertCase {
  const char* name;
  const char* input;
  const char* output;  // file name of the PDF
  // Also decides whether a PDF must exist afterwards; when false, a message is required too.
  bool ok;
};

class PlatformConverter : public PlatformGui, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(PlatformConverter, GivesAPdfOnlyForGoodInputAndLeavesNoBrokenOne) {
  const ConvertCase& c = GetParam();
  QTemporaryDir dir;
  const std::string ps = dir.filePath("in.ps").toStdString(),
                    pdf = dir.filePath(c.output).toStdString();
  pf::files::writeAtomically(ps, c.input);
  const pf::ConverterResult r = pf::makeQtDialogs()->convertToPdf(ps, pdf);
  EXPECT_EQ(r.ok, c.ok) << r.message;
  EXPECT_EQ(pf::files::readPrefix(pdf, 4) == "%PDF", c.ok);
  if (!c.ok) {
    EXPECT_FALSE(r.message.empty());
    EXPECT_FALSE(pf::files::exists(pdf));
  }
}

// Ghostscript reads a percent sign in an output name as the start of a page number pattern, so
// "100%.pdf" needs escaping to come out under its own name.
INSTANTIATE_TEST_SUITE_P(Inputs, PlatformConverter,
                         ::testing::Values(ConvertCase{"Eps", kEps, "out.pdf", true},
                                           ConvertCase{"PercentInName", kEps, "100%.pdf", true},
                                           ConvertCase{"Broken", "%!PS\r nosuchoperator\r",
                                                       "out.pdf", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformGui, WithoutGhostscriptTheConverterSaysSoPlainly) {
  const QByteArray path = qgetenv("PATH");
  // The change affects the whole process, so PATH is put back before the checks.
  qputenv("PATH", "/nonexistent");
  const pf::ConverterResult r = pf::makeQtDialogs()->convertToPdf("/tmp/x.ps", "/tmp/x.pdf");
  qputenv("PATH", path);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("not installed"), std::string::npos) << r.message;
}

TEST_F(PlatformGui, APrinterPageIsMeasuredInPointsFromItsCorner) {
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("page.pdf").toStdString();
  {
    std::unique_ptr<pf::PrintJob> job = pf::makePdfPrintJob(pdf);
    pf::Graphics& page = job->page();
    EXPECT_TRUE(page.width() == 595 || page.width() == 612) << page.width();  // A4 or Letter
    page.fillRect(50, 50, 100, 20);
    job->finish();
  }
  EXPECT_EQ(pf::files::readPrefix(pdf, 4), "%PDF");
}

// A print to a file, with the system's temporary folder a private one, so
// that what the job leaves there shows.
class PrintToFile : public PlatformGui {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid() && tmp.isValid());
    PlatformGui::SetUp();
  }
  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  std::vector<std::string> folder() const {
    return testtools::folderState(dir.path().toStdString());
  }
  std::vector<std::string> temporaries() const {
    return testtools::folderState(tmp.path().toStdString());
  }

  QTemporaryDir dir;
  testtools::PrivateTmpDir tmp;
};

// The page is drawn elsewhere: until finish() the old file is whole and is
// the same file; then a new one, all of it, takes its name.
TEST_F(PrintToFile, AnOldFileStaysWholeWhileThePageIsDrawnThenIsReplacedWhole) {
  const std::string pdf = path("page.pdf");
  testtools::writeFile(pdf, "the old document\n");
  const ino_t oldInode = testtools::inodeOf(pdf);
  const std::vector<std::string> before = folder();

  std::unique_ptr<pf::PrintJob> job = pf::makePdfPrintJob(pdf);
  job->page().fillRect(50, 50, 100, 20);
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(testtools::readFile(pdf), "the old document\n");
  job->finish();

  EXPECT_NE(testtools::inodeOf(pdf), oldInode);
  const std::string printed = testtools::readFile(pdf);
  EXPECT_TRUE(printed.starts_with("%PDF")) << printed.substr(0, 20);
  EXPECT_NE(printed.find("%%EOF"), std::string::npos) << "the PDF is cut short";
  job.reset();
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Qt's PDF writer says nothing when its file cannot be written whole: a PDF
// cut short by a full temporary folder does not take the place of the file.
TEST_F(PrintToFile, APdfCutShortByAFullTemporaryFolderReplacesNothing) {
  const testdisk::SmallDisk disk(tmp.path().toStdString(), 16 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
  const std::string pdf = path("page.pdf");
  testtools::writeFile(pdf, "the old document\n");

  std::unique_ptr<pf::PrintJob> job = pf::makePdfPrintJob(pdf);
  // Far more page than the folder holds, in colours that do not compress away.
  for (int i = 0; i < 20000; ++i) {
    job->page().setForeColor(pf::Color::rgb(i * 7 % 256, i * 13 % 256, i * 31 % 256));
    job->page().fillRect(i * 17 % 500, i * 29 % 700, 3, 2);
  }
  std::string message;
  try {
    job->finish();
  } catch (const pf::IOException& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("\"" + pdf + "\": the PDF was not written whole"), std::string::npos)
      << message;
  EXPECT_EQ(testtools::readFile(pdf), "the old document\n");
  job.reset();
}

struct UnfinishedCase {
  const char* name;
  bool oldFile;
};
void PrintTo(const UnfinishedCase& c, std::ostream* os) { *os << c.name; }

class UnfinishedPrint : public PrintToFile, public ::testing::WithParamInterface<UnfinishedCase> {};

// The drawing threw, say: what was printed so far reaches no file.
TEST_P(UnfinishedPrint, LeavesThePathAsItWasAndNoTemporary) {
  const std::string pdf = path("page.pdf");
  if (GetParam().oldFile) testtools::writeFile(pdf, "the old document\n");
  const std::vector<std::string> before = folder();
  {
    std::unique_ptr<pf::PrintJob> job = pf::makePdfPrintJob(pdf);
    job->page().fillRect(50, 50, 100, 20);
  }
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Targets, UnfinishedPrint,
                         ::testing::Values(UnfinishedCase{"OverAnOldFile", true},
                                           UnfinishedCase{"ToANewFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chosen path was checked as the job began; what stands there when the
// page is done is checked again, and a FIFO there now is not opened either.
TEST_F(PrintToFile, AFifoPutInPlaceOfTheFileWhileDrawingIsNotWritten) {
  const std::string pdf = path("page.pdf");
  testtools::writeFile(pdf, "the old document\n");
  std::unique_ptr<pf::PrintJob> job = pf::makePdfPrintJob(pdf);
  job->page().fillRect(50, 50, 100, 20);
  ASSERT_EQ(::unlink(pdf.c_str()), 0);
  const testtools::FifoWatch fifo(pdf);
  ASSERT_TRUE(fifo.made());
  const std::vector<std::string> before = folder();

  try {
    job->finish();
    ADD_FAILURE() << "printed into a FIFO";
  } catch (const pf::IOException& e) {
    EXPECT_NE(std::string(e.what()).find("\"" + pdf + "\": it is not a regular file"),
              std::string::npos)
        << e.what();
  }
  job.reset();
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

}  // namespace
