// Pictures and the drawing operations as the code picture and the preview use them.

#include <QPainter>
#include <QTemporaryDir>

#include "platform/picture.h"
#include "tests/platform/platform_fixture.h"

namespace {

using pftest::PlatformGui;

constexpr pf::Color kOdd = pf::Color::rgb(100, 150, 200);
constexpr pf::Color kBlack = pf::kBlack;

// The pixels that differ from white, as "x,y" texts, row by row.
std::vector<std::string> inked(const pf::Graphics& g) {
  std::vector<std::string> out;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x)
      if (g.pixel(x, y) != pf::kWhite) out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

TEST_F(PlatformGui, ANewPictureIsWhiteAndADepth16PictureKeepsColoursExact) {
  pf::PicturePtr p = pf::Picture::NewPicture(7, 5, 16);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->depth(), 16);
  EXPECT_TRUE(inked(p->graphics()).empty());
  p->graphics().setForeColor(kOdd);
  p->graphics().fillRect(1, 1, 2, 2);
  EXPECT_EQ(p->graphics().pixel(2, 2).value, 0x6496C8u);
  EXPECT_EQ(inked(p->graphics()), (std::vector<std::string>{"1,1", "2,1", "1,2", "2,2"}));
  EXPECT_EQ(pf::Picture::NewPicture(0, 5, 32), nullptr);
}

TEST_F(PlatformGui, EmptyRectanglesDrawNothing) {
  pf::PicturePtr p = pf::Picture::NewPicture(6, 6, 32);
  p->graphics().fillRect(1, 1, 0, 3);
  p->graphics().fillRect(1, 1, 3, -1);
  EXPECT_TRUE(inked(p->graphics()).empty());
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<std::string> pixels;
};

class PlatformLines : public PlatformGui, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PlatformLines, AreOnePixelWideWithBothEndsIncluded) {
  const LineCase& c = GetParam();
  pf::PicturePtr p = pf::Picture::NewPicture(6, 6, 32);
  p->graphics().setForeColor(kBlack);
  p->graphics().drawLine(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(inked(p->graphics()), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlatformLines,
    ::testing::Values(LineCase{"Point", 2, 3, 2, 3, {"2,3"}},
                      LineCase{"Horizontal", 1, 1, 3, 1, {"1,1", "2,1", "3,1"}},
                      LineCase{"VerticalUpwards", 4, 3, 4, 1, {"4,1", "4,2", "4,3"}},
                      LineCase{"Diagonal", 0, 0, 2, 2, {"0,0", "1,1", "2,2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bars as the code picture holds them: x, width, colour, at five pixels per point,
// most with edges that fall inside a pixel once reduced to one pixel per point.
struct Bar {
  int x, w;
  pf::Color c;
};
const std::vector<Bar> kBars = {
    {3, 6, kBlack},  {12, 7, kOdd},  {31, 11, pf::Color::rgb(255, 0, 0)},
    {53, 9, kBlack}, {70, 15, kOdd}, {90, 10, kBlack}};

TEST_F(PlatformGui, ARecordedPictureDrawnReducedBlendsItsRectanglesByCoverage) {
  pf::PicturePtr code = pf::Picture::NewRecordedPicture(100, 50);
  ASSERT_TRUE(code->isRecorded());
  for (const Bar& b : kBars) {
    code->graphics().setForeColor(b.c);
    code->graphics().fillRect(b.x, 0, b.w, 50);
  }
  // A bar of 2 source pixels becomes 0.4 of a pixel: it must still show.
  code->graphics().setForeColor(kBlack);
  code->graphics().fillRect(46, 0, 2, 50);
  pf::PicturePtr reduced = pf::Picture::NewPicture(20, 10, 32);
  reduced->graphics().drawPicture(*code, 0, 0, 20, 10, 0, 0, 100, 50);

  // A pixel the reduction covers wholly keeps the exact colour; the source
  // pixels 70..84 cover reduced pixels 14 to 16 wholly, 31..41 pixel 7.
  EXPECT_EQ(reduced->graphics().pixel(15, 5), kOdd);
  EXPECT_EQ(reduced->graphics().pixel(7, 5), pf::Color::rgb(255, 0, 0));
  // Partly covered pixels lie between the bar's colour and white, and the
  // thin bar leaves a visible grey in its column.
  const pf::Color thin = reduced->graphics().pixel(9, 5);
  EXPECT_LT(thin.red(), 255);
  EXPECT_GT(thin.red(), 0);
  EXPECT_EQ(reduced->graphics().pixel(9, 0), thin);  // the same down the whole bar
  // White stays white between bars.
  EXPECT_EQ(reduced->graphics().pixel(4, 5), pf::kWhite);
  EXPECT_EQ(code->graphics().pixel(13, 3), kOdd);
  EXPECT_EQ(code->toImage().pixelColor(13, 3), QColor(100, 150, 200));
}

TEST_F(PlatformGui, ARecordedPictureCostsItsOperationsNotItsArea) {
  pf::PicturePtr huge = pf::Picture::NewRecordedPicture(100000, 100000);
  ASSERT_TRUE(huge);
  huge->graphics().setForeColor(kOdd);
  huge->graphics().fillRect(50000, 0, 50000, 100000);
  EXPECT_TRUE(huge->toImage().isNull());  // refused rather than allocating 40 GB
  EXPECT_EQ(pf::Picture::NewPicture(100000, 100000, 32), nullptr);
  pf::PicturePtr small = pf::Picture::NewPicture(10, 10, 32);
  small->graphics().drawPicture(*huge, 0, 0, 10, 10, 0, 0, 100000, 100000);
  EXPECT_EQ(small->graphics().pixel(2, 5), pf::kWhite);
  EXPECT_EQ(small->graphics().pixel(7, 5), kOdd);
}

TEST_F(PlatformGui, ARecordedPictureDrawnIntoItselfDrawsWhatItShowedThen) {
  pf::PicturePtr p = pf::Picture::NewRecordedPicture(10, 10);
  p->graphics().setForeColor(kOdd);
  p->graphics().fillRect(0, 0, 5, 10);
  p->graphics().drawPicture(*p, 5, 0, 5, 10, 0, 0, 5, 10);
  EXPECT_EQ(p->graphics().pixel(7, 3), kOdd);
}

TEST_F(PlatformGui, DrawingAPictureCopiesItUnscaledOrScaledFromASourceRectangle) {
  pf::PicturePtr src = pf::Picture::NewPicture(4, 4, 32);
  src->graphics().setForeColor(kOdd);
  src->graphics().fillRect(2, 2, 2, 2);
  pf::PicturePtr dst = pf::Picture::NewPicture(12, 12, 32);
  dst->graphics().drawPicture(*src, 1, 1);
  EXPECT_EQ(inked(dst->graphics()), (std::vector<std::string>{"3,3", "4,3", "3,4", "4,4"}));
  dst->graphics().erase();
  dst->graphics().drawPicture(*src, 0, 0, 8, 8, 2, 2, 2,
                              2);  // the coloured quarter, four times over
  EXPECT_EQ(inked(dst->graphics()).size(), 64u);
  EXPECT_EQ(dst->graphics().pixel(7, 7), kOdd);
}

TEST_F(PlatformGui, OpenReadsImageDataUnderAnyNameAndRefusesOtherFiles) {
  QTemporaryDir dir;
  QImage img(3, 2, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  img.setPixelColor(1, 1, QColor(100, 150, 200));
  const QString icon = dir.filePath("Brindle64.pct");
  ASSERT_TRUE(img.save(icon, "PNG"));
  pf::PicturePtr p = pf::Picture::Open(icon.toStdString());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width(), 3);
  EXPECT_EQ(p->graphics().pixel(1, 1), kOdd);
  EXPECT_EQ(p->graphics().pixel(0, 0), pf::kWhite);  // transparency shows white
  QFile text(dir.filePath("notes.pct"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  EXPECT_EQ(pf::Picture::Open(text.fileName().toStdString()), nullptr);
  EXPECT_EQ(pf::Picture::Open(dir.filePath("missing.pct").toStdString()), nullptr);
}

TEST_F(PlatformGui, TextAndTheCautionIconLeaveInk) {
  pf::PicturePtr p = pf::Picture::NewPicture(120, 60, 32);
  pf::Graphics& g = p->graphics();
  g.setTextFont("Helvetica");
  g.setTextSize(24);
  g.setBold(true);
  g.drawString("Brm", 2, 30);
  EXPECT_FALSE(inked(g).empty());
  g.erase();
  g.drawCautionIcon(60, 0);
  const auto ink = inked(g);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(std::stoi(ink.front().substr(0, ink.front().find(','))), 60);
}

}  // namespace
