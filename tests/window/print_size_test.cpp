// Print puts the code on the page at its exact nominal size: each bar's left
// and right edges, the code's top and its bottom stand where the millimetre
// measures of the document put them, from (50, 50) of the page, within one
// device pixel of a Ghostscript rendering of the printed PDF.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "engine/bars.h"
#include "tests/window/files_fixture.h"
#include "tests/window/grey_raster.h"

namespace {

constexpr double kDpi = 720;  // ten device pixels per point
constexpr double kPixelsPerPoint = kDpi / 72;
constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kOrigin = 50;  // the code's top left corner on the page, points

struct PrintCase {
  const char* what;
  std::vector<std::string> entries;
  std::vector<pf::Color> colours;  // the first entries' colours; the rest stay black
  const char *mag, *height, *bwa, *margin;
  bool expansion;
};
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.what; }

// One bar as the document's measures place it, in points from the page's left edge.
struct Edges {
  double left, right;
};

// The bars from the mm formulas: the first at the margin, each next one a gap
// further; with expansion one narrow-bar width more before an entry of another
// colour (the cases' colours differ plainly, in every ink).
std::vector<Edges> expectedBars(const PrintCase& c) {
  const double module = 0.5 * std::stod(c.mag) / 100, adjust = std::stod(c.bwa) / 1000;
  const double narrow = module + adjust, wide = 3 * module + adjust, gap = 2 * module - adjust;
  const auto colour = [&](size_t i) { return i < c.colours.size() ? c.colours[i] : pf::kBlack; };
  std::vector<Edges> bars;
  double x = std::stod(c.margin);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    if (c.expansion && i > 0 && colour(i).value != colour(i - 1).value) x += narrow;
    for (char letter : engine::DecToBinary(c.entries[i])) {
      const double width = letter == 'N' ? narrow : wide;
      bars.push_back({kOrigin + x * kPointsPerMm, kOrigin + (x + width) * kPointsPerMm});
      x += width + gap;
    }
  }
  return bars;
}

// The MediaBox height of the PDF's page, in points.
double pageHeight(const std::string& pdf) {
  std::smatch m;
  if (!std::regex_search(pdf, m,
                         std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")))
    return -1;
  return std::stod(m[2]);
}

class PrintSize : public FilesTest, public ::testing::WithParamInterface<PrintCase> {
 protected:
  void TearDown() override {
    if (checkBox().value()) checkBox().setValue(false);
  }

  // Ghostscript's rendering of the part of the printed page that the code and
  // a few points around it take: the page is moved up so that its top left
  // part falls on a small device.
  greyraster::Raster render(const std::string& pdfFile, double widthPts, double heightPts) {
    const double pageH = pageHeight(filetest::readFile(QString::fromStdString(pdfFile)));
    EXPECT_GT(pageH, heightPts);
    const std::string pgm = path("page.pgm");
    const std::optional<filetest::ToolResult> gs =
        filetest::runTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw",
                                 "-r" + QString::number(kDpi), "-o", QString::fromStdString(pgm),
                                 "-dDEVICEWIDTHPOINTS=" + QString::number(std::ceil(widthPts)),
                                 "-dDEVICEHEIGHTPOINTS=" + QString::number(std::ceil(heightPts)),
                                 "-dFIXEDMEDIA", "-c",
                                 QString("<</BeginPage {pop 0 %1 translate}>> setpagedevice")
                                     .arg(std::ceil(heightPts) - pageH, 0, 'f', 3),
                                 "-f", QString::fromStdString(pdfFile)});
    if (!gs || gs->exitCode != 0) {
      ADD_FAILURE() << "Ghostscript: " << (gs ? gs->err : "not installed");
      return {};
    }
    return greyraster::readPgm(filetest::readFile(QString::fromStdString(pgm)));
  }
};

TEST_P(PrintSize, EveryBarStandsWhereTheMillimetreMeasuresPutIt) {
  const PrintCase& c = GetParam();
  if (!filetest::runTool("gs", {"-v"})) GTEST_SKIP() << "gs is not installed";
  setEntries(c.entries);
  for (size_t i = 0; i < c.colours.size(); ++i) setColour(int(i) + 1, c.colours[i]);
  field("MagText").setText(c.mag);
  field("HeightText").setText(c.height);
  field("GuardBarText").setText(c.bwa);
  field("MarginText").setText(c.margin);
  if (c.expansion != checkBox().value()) checkBox().setValue(c.expansion);
  dialogs->realPrinter = true;  // the program's own print job, as the print dialog gives it
  dialogs->printTo = path("page.pdf");

  w->_FilePrint_Action();

  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  const std::vector<Edges> bars = expectedBars(c);
  ASSERT_FALSE(bars.empty());
  const double top = kOrigin, bottom = kOrigin + std::stod(c.height) * kPointsPerMm;
  const greyraster::Raster page = render(path("page.pdf"), bars.back().right + 10, bottom + 10);
  ASSERT_GT(page.width, 0);

  // Along the middle of the bars: every run of ink is one bar.
  const int row = int((top + bottom) / 2 * kPixelsPerPoint);
  std::vector<Edges> found;
  for (const auto& [start, end] : greyraster::inkRuns(page, row))
    found.push_back({start / kPixelsPerPoint, end / kPixelsPerPoint});
  ASSERT_EQ(found.size(), bars.size());
  const double onePixel = 1 / kPixelsPerPoint + 1e-9;
  for (size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE("bar " + std::to_string(i));
    EXPECT_NEAR(found[i].left, bars[i].left, onePixel);
    EXPECT_NEAR(found[i].right, bars[i].right, onePixel);
  }

  // Down the middle of the first bar: the code's top and bottom edges.
  const int column = int((bars[0].left + bars[0].right) / 2 * kPixelsPerPoint);
  int first = -1, last = -1;
  for (int y = 0; y < page.height; ++y)
    if (page.inked(column, y)) {
      if (first < 0) first = y;
      last = y;
    }
  EXPECT_NEAR(first / kPixelsPerPoint, top, onePixel);
  EXPECT_NEAR((last + 1) / kPixelsPerPoint, bottom, onePixel);
}

const pf::Color kRed = pf::Color::rgb(255, 0, 0), kBlue = pf::Color::rgb(0, 0, 255);

INSTANTIATE_TEST_SUITE_P(
    Documents, PrintSize,
    ::testing::Values(
        // A narrow bar of 2.183 points and a code 19.843 points high.
        PrintCase{"mag_154", {"123"}, {}, "154", "7", "0", "5", false},
        PrintCase{"smallest_bars", {"65534"}, {}, "50", "5", "-100", "5", false},
        PrintCase{"largest_bars", {"12", "7"}, {}, "500", "100", "250", "30", false},
        PrintCase{"three_colours_expanded",
                  {"91", "4", "777"},
                  {pf::kBlack, kRed, kBlue},
                  "237",
                  "12.5",
                  "35",
                  "13",
                  true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
