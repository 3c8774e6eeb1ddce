// Two neighbouring entries are one colour to the program when their colours
// give one CMYK text, the text the PostScript fills them with: the screen's
// code picture, the widening ratio, the bounding box and the PostScript agree
// on every blank, and with expansion on the EPS's right margin equals its left.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "engine/colour.h"
#include "engine/layout.h"
#include "tests/window/files_fixture.h"
#include "tests/window/grey_raster.h"

namespace {

using engine::Rgb;

constexpr double kDpi = 720;
constexpr double kPixelsPerPoint = kDpi / 72;

struct ColourPair {
  const char* what;
  Rgb first, second;
  bool oneInk;  // the two give one CMYK text
};
void PrintTo(const ColourPair& c, std::ostream* os) { *os << c.what; }

class OneInk : public FilesTest, public ::testing::WithParamInterface<ColourPair> {
 protected:
  void TearDown() override {
    if (checkBox().value()) checkBox().setValue(false);
  }
  static pf::Color colour(Rgb c) { return pf::Color::rgb(c.r, c.g, c.b); }
};

// "%%HiResBoundingBox: 0 0 W H" of a saved document: W.
double hiResWidth(const std::string& eps) {
  std::smatch m;
  if (!std::regex_search(eps, m, std::regex(R"(%%HiResBoundingBox: 0 0 (\S+) (\S+)\r)"))) return -1;
  return std::stod(m[1]);
}

TEST_P(OneInk, ScreenBoxAndPostScriptWidenAtTheSameEntries) {
  const ColourPair& c = GetParam();
  // Black, the pair, and black again: two neighbours of the pair's kind and
  // one plain colour change after it.
  setEntries({"91", "4", "77"});
  setColour(1, colour(c.first));
  setColour(2, colour(c.second));
  setColour(3, pf::Color::rgb(0, 0, 255));
  checkBox().setValue(true);  // its action redraws
  ASSERT_TRUE(Globals::theExpansion);
  ASSERT_EQ(engine::RGBtoCMYK(c.first) == engine::RGBtoCMYK(c.second), c.oneInk);

  // The renderer: one blank before the blue entry, one more before the
  // second entry only when its ink differs.
  const double narrow = static_cast<double>(Globals::theModule) * Globals::theIS;
  const double codeWidth = Globals::theCodeWidth;
  const double nominal = codeWidth / static_cast<double>(Globals::theRat);
  EXPECT_NEAR((codeWidth - nominal) / narrow, c.oneInk ? 1.0 : 2.0, 1e-4);

  dialogs->saveAnswer = path("pair.eps");
  w->_FileSave_Action();
  ASSERT_TRUE(dialogs->errors.empty()) << dialogs->errors.front();
  const std::string eps = filetest::readFile(dir.filePath("pair.eps"));

  // The box is the width the screen shows, and the TIFF preview is its size.
  const double boxWidth = hiResWidth(eps);
  EXPECT_NEAR(boxWidth, codeWidth / Globals::theIS, 1e-4);
  const int previewWidth = (uint8_t(eps[30 + 30]) << 8) | uint8_t(eps[30 + 31]);
  EXPECT_EQ(previewWidth, Globals::theSurfacePic->width());
  EXPECT_NEAR(previewWidth, boxWidth, 1.0);

  // The PostScript draws every bar where the screen's picture has it, and
  // leaves as much blank after the last bar as before the first.
  const std::optional<filetest::ToolResult> gs =
      filetest::runTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                               "-sDEVICE=pgmraw", "-r" + QString::number(kDpi), "-o",
                               dir.filePath("pair.pgm"), dir.filePath("pair.eps")});
  if (!gs) GTEST_SKIP() << "gs is not installed";
  ASSERT_EQ(gs->exitCode, 0) << gs->err;
  const greyraster::Raster raster =
      greyraster::readPgm(filetest::readFile(dir.filePath("pair.pgm")));
  ASSERT_GT(raster.height, 0);
  const auto runs = greyraster::inkRuns(raster, raster.height / 2);

  const engine::CodeRender shown =
      engine::renderCode(Globals::snapshot(), Globals::theIS, Globals::units());
  ASSERT_EQ(runs.size(), shown.rects.size());
  const double onePixel = 1 / kPixelsPerPoint + 1e-9;
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("bar " + std::to_string(i));
    EXPECT_NEAR(runs[i].first / kPixelsPerPoint, shown.rects[i].left / Globals::theIS, onePixel);
  }
  const double leftMargin = runs.front().first / kPixelsPerPoint;
  const double rightMargin = boxWidth - runs.back().second / kPixelsPerPoint;
  EXPECT_NEAR(rightMargin, leftMargin, onePixel);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OneInk,
    ::testing::Values(ColourPair{"ff0000_fe0000", {255, 0, 0}, {254, 0, 0}, true},
                      ColourPair{"black_010101", {0, 0, 0}, {1, 1, 1}, true},
                      ColourPair{"808080_7f7f7f", {128, 128, 128}, {127, 127, 127}, true},
                      ColourPair{"0066cc_0165cb", {0, 102, 204}, {1, 101, 203}, true},
                      ColourPair{"black_red", {0, 0, 0}, {255, 0, 0}, false},
                      ColourPair{"808080_828282", {128, 128, 128}, {130, 130, 130}, false},
                      ColourPair{"c86400_c96501", {200, 100, 0}, {201, 101, 1}, false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
