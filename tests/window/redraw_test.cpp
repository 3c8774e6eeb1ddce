// The redraw as the user sees it, read back from the preview canvas's pixels:
// the entry cascade, the code at one pixel per point at (30, 20), the corner
// marks, the size labels, the preview picture, and the limits where there is
// nothing to draw.
#include <QImage>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "numtext/numtext.h"
#include "tests/window/window_fixture.h"

namespace {

// Fills the fields of a live main window, presses Draw, and judges the result by the preview
// canvas's pixels, the picture kept in Globals and the geometry values there. Tests set their
// input through setEntries() or field(), call pressDraw() and then read. labelsRead() draws the
// expected labels on that same canvas and so wipes what the redraw left, which is why pixel checks
// come before it. Expected sizes are millimetres turned into points, at 72 / 25.4, and cut to
// whole pixels.
class RedrawTest : public MainWindowTest {
 protected:
  // Writes from the first entry on and leaves entries beyond the list as they were. A test that
  // runs several cases passes eight empty texts first, or later entries of the previous case would
  // survive.
  void setEntries(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
      field("DataEntry" + num::StrInt(i + 1)).setText(texts[i]);
  }

  // make_tuple copies the values, so a snapshot taken before a redraw keeps the old numbers.
  // Comparing two snapshots is exact, with no rounding allowance.
  static auto geometry() {
    return std::make_tuple(Globals::theCodeWidth, Globals::theHeight, Globals::theCodeWidthDisplay,
                           Globals::theCodeHeightDisplay, Globals::theRat);
  }

  // The labels on the canvas are exactly these texts drawn in the label font at
  // their places: the preview is redrawn with nothing but the texts and the
  // strips where labels stand are compared.
  ::testing::AssertionResult labelsRead(const std::string& width, const std::string& height) {
    const QImage drawn = preview().image();
    preview().refresh(true);
    pf::Graphics& g = *w->gg;
    g.setForeColor(pf::kBlack);
    g.setTextFont("Geneva");
    g.setTextSize(9);
    g.drawString("mm", 3, 9);
    g.drawString(width, 34, 9);
    g.drawString(height, 1, 32);
    const QImage want = preview().image();
    // The top strip covers rows 0 to 13, the side strip columns 0 to 26 of rows 21 to 40. Both
    // stay clear of the corner marks, whose nearest pixels are (30, 17) and (27, 20), so a mark
    // cannot cause a mismatch.
    for (const QRect& strip : {QRect(0, 0, drawn.width(), 14), QRect(0, 21, 27, 20)}) {
      // Two blank strips would compare equal and prove nothing, so a strip without text is a
      // failure.
      if (blank(want, strip)) return ::testing::AssertionFailure() << "nothing to compare";
      if (drawn.copy(strip) != want.copy(strip))
        return ::testing::AssertionFailure()
               << "the labels differ from " << width << ", " << height;
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(RedrawTest, TheFirstRedrawAtTheStartUpDefaultsDrawsTheMarginsAndMakesThePreview) {
  ASSERT_EQ(Globals::theSurfacePic, nullptr);
  pressDraw();
  ASSERT_NE(Globals::theSurfacePic, nullptr);
  // Two 10 mm margins and no bars: 56.69 points.
  EXPECT_EQ(Globals::theSurfacePic->width(), 56);
  EXPECT_EQ(Globals::theSurfacePic->height(), 28);
  const QImage pic = Globals::theSurfacePic->toImage();
  EXPECT_TRUE(blank(pic, pic.rect()));
  EXPECT_TRUE(labelsRead("20.00", "10.00"));
}

TEST_F(RedrawTest, TheEntryCascadeLeavesTheFilledEntriesAsAPrefix) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::array<const char*, 8> after;
    // The filled prefix is enabled plus the one entry after it: two filled entries give three
    // enabled, eight filled give eight.
    std::array<bool, 8> enabled;
  };
  const Case cases[] = {
      {"a gap after the first entry discards what follows it",
       {"5", "", "7"},
       {"5", "", "", "", "", "", "", ""},
       {true, true, false, false, false, false, false, false}},
      {"all empty",
       {},
       {"", "", "", "", "", "", "", ""},
       {true, false, false, false, false, false, false, false}},
      {"all filled",
       {"1", "2", "3", "4", "5", "6", "7", "8"},
       {"1", "2", "3", "4", "5", "6", "7", "8"},
       {true, true, true, true, true, true, true, true}},
      {"an empty first entry empties the second",
       {"", "12"},
       {"", "", "", "", "", "", "", ""},
       {true, false, false, false, false, false, false, false}},
      {"a value of 0 counts as filled",
       {"0", "3"},
       {"0", "3", "", "", "", "", "", ""},
       {true, true, true, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setEntries({"", "", "", "", "", "", "", ""});
    setEntries(c.before);
    pressDraw();
    for (int i = 0; i < 8; ++i) {
      const pf::TextField& f = field("DataEntry" + num::StrInt(i + 1));
      EXPECT_EQ(f.text(), c.after[i]) << "entry " << i + 1;
      EXPECT_EQ(f.enabled(), c.enabled[i]) << "entry " << i + 1;
    }
  }
}

TEST_F(RedrawTest, OneNarrowBarAtTheDefaultsIsDrawnAt30x20WithItsMarksAndSizes) {
  setEntries({"1"});
  pressDraw();
  ASSERT_NE(Globals::theSurfacePic, nullptr);
  // Two 10 mm margins and a 0.5 mm bar make 20.5 mm, or 58.11 points, cut to 58. With the code at
  // (30, 20) its far corner is (30 + 58, 20 + 28) = (88, 48), which the mark positions below build
  // on.
  EXPECT_EQ(Globals::theSurfacePic->width(), 58);
  EXPECT_EQ(Globals::theSurfacePic->height(), 28);

  const QImage img = preview().image();
  // Each corner: a horizontal and a vertical stroke of 3 pixels beyond the corner.
  const std::vector<QPoint> marks = {
      {27, 20}, {30, 20}, {30, 17},  // top left
      {88, 20}, {91, 20}, {88, 17},  // top right
      {27, 48}, {30, 48}, {30, 51},  // bottom left
      {88, 48}, {91, 48}, {88, 51},  // bottom right
  };
  for (const QPoint& p : marks) EXPECT_TRUE(isBlack(img.pixel(p))) << p.x() << ", " << p.y();
  for (const QPoint& p :
       std::vector<QPoint>{{26, 20}, {30, 16}, {92, 20}, {88, 16}, {88, 52}, {92, 48}})
    EXPECT_TRUE(isWhite(img.pixel(p))) << p.x() << ", " << p.y();

  // The bar stands 10 mm (28.35 points) into the code; the margins are blank.
  bool bar = false;
  // The bar covers 58.35 to 59.76 on the canvas, so its edge pixels may be blends. Some ink in
  // columns 57 to 60 is enough.
  for (int x = 57; x <= 60; ++x) bar = bar || !isWhite(img.pixel(x, 30));
  EXPECT_TRUE(bar);
  EXPECT_TRUE(blank(img, QRect(31, 20, 26, 28)));
  EXPECT_TRUE(blank(img, QRect(61, 20, 27, 28)));
  // Nothing else anywhere.
  EXPECT_TRUE(blank(img, QRect(92, 14, img.width(), img.height())));
  EXPECT_TRUE(blank(img, QRect(0, 53, img.width(), img.height())));

  // The preview picture is the code exactly as the canvas shows it, without the marks.
  const QImage pic = Globals::theSurfacePic->toImage();
  // Picture pixel (x, y) is canvas pixel (30 + x, 20 + y). The last column, 57, and row, 27, fall
  // on 87 and 47, one short of the other three marks, so the first pixel is the single overlap.
  // The mask drops the alpha byte from the comparison.
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x) {
      if (x == 0 && y == 0) continue;  // under the top left mark
      ASSERT_EQ(pic.pixel(x, y) & 0xFFFFFF, img.pixel(30 + x, 20 + y) & 0xFFFFFF) << x << ", " << y;
    }

  EXPECT_TRUE(labelsRead("20.50", "10.00"));
}

TEST_F(RedrawTest, TheWidthLabelIncludesTheExpansionBlank) {
  struct Case {
    bool expansion;
    const char* width;
  };
  for (const Case c : {Case{true, "22.50"}, Case{false, "22.00"}}) {
    SCOPED_TRACE(c.width);
    setEntries({"1", "1"});
    // The blank goes between neighbouring entries of different colours, so entry 2 gets a colour
    // of its own. Without it the width is 10 + 0.5 + 1 + 0.5 + 10 = 22 mm; the blank adds one
    // narrow bar of 0.5 mm.
    canvas(swatchName(2)).graphics().setForeColor(pf::Color::rgb(200, 0, 0));
    Globals::theExpansion = c.expansion;
    pressDraw();
    EXPECT_EQ(num::FormatTwoDecimals(Globals::theCodeWidthDisplay), c.width);
    EXPECT_TRUE(labelsRead(c.width, "10.00"));
  }
}

TEST_F(RedrawTest, ACodeWiderThanTheCanvasIsCutAtItsEdgeAndLabelledInFull) {
  setEntries({"65534", "65534", "65534", "65534", "65534", "65534", "65534", "65534"});
  field("MagText").setText("500");
  pressDraw();

  // At 500 % a wide bar is 7.5 mm and a gap 5 mm. The eight entries give 120 wide bars and 119
  // gaps: 900 + 595 + 20 = 1515 mm, about 4294 points. The picture keeps that full width although
  // the canvas shows 432 pixels.
  const int wp = num::ToInt(Globals::theCodeWidth / Globals::theIS);
  ASSERT_NE(Globals::theSurfacePic, nullptr);
  EXPECT_EQ(Globals::theSurfacePic->width(), wp);
  EXPECT_GT(wp, 4000);

  const QImage img = preview().image();
  EXPECT_EQ(img.size(), QSize(432, 172));
  bool barAtTheEdge = false;
  // These 32 columns are wider than a gap of 14.2 pixels, so they must hold part of a bar if the
  // drawing reaches the edge.
  for (int x = 400; x < img.width(); ++x) barAtTheEdge = barAtTheEdge || isBlack(img.pixel(x, 30));
  EXPECT_TRUE(barAtTheEdge);
  EXPECT_TRUE(labelsRead(num::FormatTwoDecimals(Globals::theCodeWidthDisplay), "10.00"));
  EXPECT_GT(Globals::theCodeWidthDisplay, 1500.0);
}

TEST_F(RedrawTest, TwoRedrawsInARowGiveTheSamePixelsAndGeometry) {
  setEntries({"12", "0", "5", "65534"});
  canvas(swatchName(2)).graphics().setForeColor(pf::Color::rgb(0, 128, 0));
  canvas(swatchName(3)).graphics().setForeColor(pf::Color::rgb(0, 0, 255));
  w->find<pf::CheckBox>("CheckBox1").setValue(true);  // redraws with the expansion

  const QImage canvasBefore = preview().image();
  const pf::PicturePtr pictureBefore = Globals::theSurfacePic;
  ASSERT_NE(pictureBefore, nullptr);
  const auto geometryBefore = geometry();

  pressDraw();
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(preview().image(), canvasBefore);
  ASSERT_NE(Globals::theSurfacePic, nullptr);
  EXPECT_NE(Globals::theSurfacePic, pictureBefore);  // made anew
  EXPECT_EQ(Globals::theSurfacePic->toImage(), pictureBefore->toImage());
  EXPECT_EQ(geometry(), geometryBefore);
  EXPECT_GT(Globals::theRat, 1.0f);
}

TEST_F(RedrawTest, WithNothingToDrawTheRedrawCompletesAndKeepsNoUnusablePicture) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    const char *mag, *height, *bwa, *margin;
    bool expansion;
  };
  // The sizes run from zero width or height, over 0.014 points (a bar of 0.005 mm at 1 %), to
  // about a billion points at 1e9 %. The last case leaves all the settings fields empty.
  const Case cases[] = {
      {"no bars and no margin", {"0"}, "100", "10", "0", "0", false},
      {"no bars and no margin, switch on", {"0"}, "100", "10", "0", "0", true},
      {"bars of no height", {"1"}, "100", "0", "0", "10", false},
      {"a code narrower than a point", {"1"}, "1", "10", "0", "0", false},
      {"a magnification no picture can hold", {"65534"}, "1e9", "10", "0", "10", false},
      {"a document without a settings block", {}, "", "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setEntries({"", "", "", "", "", "", "", ""});
    setEntries(c.entries);
    field("MagText").setText(c.mag);
    field("HeightText").setText(c.height);
    field("GuardBarText").setText(c.bwa);
    field("MarginText").setText(c.margin);
    Globals::theExpansion = c.expansion;
    const int before = redraws;
    pressDraw();
    EXPECT_EQ(redraws, before + 1);
    // Having no picture is accepted; one that is kept must measure at least one pixel each way.
    if (const pf::PicturePtr& p = Globals::theSurfacePic) {
      EXPECT_GE(p->width(), 1);
      EXPECT_GE(p->height(), 1);
    }
    // What can be drawn still is: the unit label at least.
    EXPECT_FALSE(blank(preview().image(), QRect(0, 0, 30, 14)));
  }
}

}  // namespace
