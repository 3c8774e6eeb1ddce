// Our EPS documents read by the programs that prepress work relies on:
// epstool checks the EPS structure and takes the preview back out, libtiff
// reads that preview, and Ghostscript draws the bars and separates the inks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bars.h"
#include "output/eps.h"
#include "output/postscript.h"
#include "tests/output/sample_eps.h"
#include "tests/output/tool_runner.h"

namespace {

using engine::Document;
using engine::kEntryCount;
using engine::Rgb;

using testtools::runTool;

constexpr double kDpi = 720;  // ten pixels per point
constexpr double kPixelsPerMm = kDpi / 25.4;

#define REQUIRE_TOOL(var, name)                                     \
  const std::optional<std::string> var = testtools::findTool(name); \
  if (!var) GTEST_SKIP() << name << " is not installed"

class EpsConsumers : public testing::Test {
 protected:
  // Writes the document to a file of the temporary folder and returns its path.
  std::string write(const Document& doc, const sample::PreviewBuffer& preview,
                    float theRat = 1.0f) {
    const output::EpsOutcome eps = sample::eps(doc, preview, theRat);
    EXPECT_TRUE(eps) << eps.failure;
    bytes = eps.bytes;
    const std::string path = (dir / ("doc" + std::to_string(++count) + ".eps")).string();
    testtools::writeFile(path, bytes);
    return path;
  }
  testtools::TempDir dir;
  std::string bytes;
  int count = 0;
};

TEST_F(EpsConsumers, EpstoolPassesTheDocumentAndGivesBackItsPreview) {
  REQUIRE_TOOL(epstool, "epstool");
  REQUIRE_TOOL(tiffinfo, "tiffinfo");
  // An odd size whose every pixel differs.
  const sample::PreviewBuffer preview = sample::distinctPixels(301, 41);
  const std::string eps = write(sample::document({"91", "4"}, {{0, 0, 0}, {255, 0, 0}}), preview);

  const testtools::ToolResult test = runTool(*epstool, {"--test-eps", eps}, dir);
  EXPECT_EQ(test.exitCode, 0) << test.out << test.err;
  EXPECT_THAT(test.out, testing::HasSubstr("PASS"));

  const std::string tiff = (dir / "preview.tif").string();
  const testtools::ToolResult extract = runTool(*epstool, {"--extract-preview", eps, tiff}, dir);
  ASSERT_EQ(extract.exitCode, 0) << extract.out << extract.err;
  EXPECT_EQ(testtools::readFile(tiff), bytes.substr(30, 196 + 3 * 301 * 41));

  // libtiff reads the size and, pixel by pixel, the colours we put in.
  const testtools::ToolResult info = runTool(*tiffinfo, {"-d", tiff}, dir);
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_THAT(info.out, testing::HasSubstr("Image Width: 301 Image Length: 41"));
  std::istringstream strip(info.out.substr(info.out.find("Strip 0:") + 8));
  std::vector<uint32_t> pixels;
  for (unsigned r, g, b; strip >> std::hex >> r >> g >> b;) pixels.push_back(r << 16 | g << 8 | b);
  EXPECT_EQ(pixels, preview.pixels);
}

// A CMYK raster of a document rendered by Ghostscript, rows from the top.
struct CmykRaster {
  int width = 0, height = 0;
  std::string samples;  // four bytes per pixel: C, M, Y, K
  std::array<uint8_t, 4> at(int x, int y) const {
    const char* p = samples.data() + 4 * (static_cast<size_t>(y) * width + x);
    return {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), uint8_t(p[3])};
  }
};

CmykRaster readPam(const std::string& pam) {
  CmykRaster r;
  std::istringstream in(pam);
  for (std::string key; in >> key && key != "ENDHDR";) {
    if (key == "WIDTH") in >> r.width;
    if (key == "HEIGHT") in >> r.height;
  }
  in.get();  // the line end after ENDHDR
  r.samples = pam.substr(static_cast<size_t>(in.tellg()));
  return r;
}

struct Bar {
  double startMm, widthMm;
  std::array<uint8_t, 4> ink;
};

// The bars as the document's measures place them: the first at the margin, each
// next one a gap further, one more narrow-bar width before a colour change when
// expansion is on.
std::vector<Bar> expectedBars(const Document& doc) {
  const double module = 0.5 * std::stod(doc.mag) / 100, adjust = std::stod(doc.bwa) / 1000;
  const double narrow = module + adjust, wide = 3 * module + adjust, gap = 2 * module - adjust;
  std::vector<Bar> bars;
  double x = std::stod(doc.margin);
  for (int i = 0; i < kEntryCount && !doc.entries[i].empty(); ++i) {
    if (doc.expansion && i > 0 && !(doc.colours[i] == doc.colours[i - 1])) x += narrow;
    const Rgb c = doc.colours[i];
    // The test colours are pure: black, or one or two full primaries.
    const std::array<uint8_t, 4> ink =
        c == Rgb{0, 0, 0}
            ? std::array<uint8_t, 4>{0, 0, 0, 255}
            : std::array<uint8_t, 4>{uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b), 0};
    for (char letter : engine::DecToBinary(doc.entries[i])) {
      const double width = letter == 'N' ? narrow : wide;
      bars.push_back({x, width, ink});
      x += width + gap;
    }
  }
  return bars;
}

void expectBarsWhereTheGeometrySays(const CmykRaster& raster, const Document& doc) {
  const int row = raster.height / 2;
  std::vector<Bar> found;
  for (int x = 0; x < raster.width;) {
    if (raster.at(x, row) == std::array<uint8_t, 4>{0, 0, 0, 0}) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < raster.width && raster.at(x, row) != std::array<uint8_t, 4>{0, 0, 0, 0}) ++x;
    found.push_back(
        {start / kPixelsPerMm, (x - start) / kPixelsPerMm, raster.at((start + x) / 2, row)});
  }
  const std::vector<Bar> expected = expectedBars(doc);
  ASSERT_EQ(found.size(), expected.size());
  const double tolerance = 2 / kPixelsPerMm;  // two pixels of anti-aliasing and rounding
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("bar " + std::to_string(i));
    EXPECT_NEAR(found[i].startMm, expected[i].startMm, tolerance);
    EXPECT_NEAR(found[i].widthMm, expected[i].widthMm, tolerance);
    EXPECT_EQ(found[i].ink, expected[i].ink);
  }
}

TEST_F(EpsConsumers, GhostscriptDrawsTheBarsWhereTheGeometrySays) {
  REQUIRE_TOOL(gs, "gs");
  Document one = sample::document({"91"});
  one.mag = "150", one.bwa = "40", one.margin = "6", one.height = "12";

  Document expanded = sample::document({"4", "91", "4"}, {{0, 0, 0}, {255, 0, 0}, {0, 0, 0}});
  expanded.expansion = true;
  // The widening ratio the last rendering leaves: two narrow bars more than
  // the nominal width of bars, gaps, margins and one adjustment.
  const double nominalMm = 0.5 * engine::BinaryMeasure(expanded.entries) + 2 * 10.0;
  const float theRat = static_cast<float>((nominalMm + 2 * 0.5) / nominalMm);

  for (const auto& [doc, rat] : {std::pair{one, 1.0f}, std::pair{expanded, theRat}}) {
    const std::string eps = write(doc, sample::distinctPixels(20, 10), rat);
    const std::string pam = (dir / "render.pam").string();
    const testtools::ToolResult render =
        runTool(*gs,
                {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pamcmyk32",
                 "-r720", "-sOutputFile=" + pam, eps},
                dir);
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const CmykRaster raster = readPam(testtools::readFile(pam));
    SCOPED_TRACE(doc.entries[1].empty() ? "one entry" : "expanded");
    const double heightMm = std::stod(doc.height);
    EXPECT_NEAR(raster.height / kPixelsPerMm, heightMm, 0.1);
    expectBarsWhereTheGeometrySays(raster, doc);
    const double lastEnd = expectedBars(doc).back().startMm + expectedBars(doc).back().widthMm;
    EXPECT_NEAR(raster.width / kPixelsPerMm, lastEnd + std::stod(doc.margin), 0.1);
  }
}

TEST_F(EpsConsumers, EachColourInksOnlyThePlatesItsCMYKValueNames) {
  REQUIRE_TOOL(gs, "gs");
  struct Case {
    Rgb colour;
    const char* plates;  // "CMYK" letters that must carry ink, all others none
  };
  const Case cases[] = {{{0, 0, 0}, "K"},     {{255, 0, 0}, "MY"},    {{0, 0, 255}, "CM"},
                        {{0, 128, 0}, "CYK"}, {{128, 128, 128}, "K"}, {{255, 255, 255}, ""}};
  for (const Case& c : cases) {
    const std::string eps =
        write(sample::document({"65534"}, {c.colour}), sample::distinctPixels(4, 4));
    const testtools::ToolResult ink = runTool(*gs,
                                              {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                               "-sDEVICE=inkcov", "-r720", "-sOutputFile=-", eps},
                                              dir);
    ASSERT_EQ(ink.exitCode, 0) << ink.err;
    std::istringstream coverage(ink.out);
    double cmyk[4] = {-1, -1, -1, -1};
    coverage >> cmyk[0] >> cmyk[1] >> cmyk[2] >> cmyk[3];
    for (int plate = 0; plate < 4; ++plate) {
      const bool inked = std::string_view(c.plates).find("CMYK"[plate]) != std::string_view::npos;
      if (inked)
        EXPECT_GT(cmyk[plate], 0.001) << "CMYK"[plate] << " of " << engine::RGBtoCMYK(c.colour);
      else
        EXPECT_EQ(cmyk[plate], 0.0) << "CMYK"[plate] << " of " << engine::RGBtoCMYK(c.colour);
    }
  }
}

}  // namespace
