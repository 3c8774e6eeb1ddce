// The real converter (Ghostscript) and the printer page, without any dialog.
#include <QTemporaryDir>

#include "platform/files.h"
#include "platform/graphics.h"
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
    // The job ends with this block, before the PDF is read back; the page reference must not
    // outlive it.
    std::unique_ptr<pf::PrintJob> job = pf::makePdfPrintJob(pdf);
    pf::Graphics& page = job->page();
    // At 72 points an inch, 210 mm gives 595.3 and 8.5 inches gives 612.
    EXPECT_TRUE(page.width() == 595 || page.width() == 612) << page.width();  // A4 or Letter
    page.fillRect(50, 50, 100, 20);
  }
  EXPECT_EQ(pf::files::readPrefix(pdf, 4), "%PDF");
}

}  // namespace
