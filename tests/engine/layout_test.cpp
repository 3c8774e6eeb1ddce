/*
 * Checks the geometry and rectangles that a document's entries, colours and parameter texts turn
 * into, in the colour rendering and in the one-bit one. Rendering measures the code first and then
 * walks the entries again to place the bars, adding a blank of one narrow bar where the ink
 * changes. Exact positions are tested before pixels are cut to whole numbers, and both renderings
 * are then held to the picture's edges and the pixel cap under extreme parameters. Most expected
 * widths are a count of modules, about 7.0866 pixels each at scale 5.
 */
#include "engine/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "tests/fixtures/worst_case.h"

namespace {

using engine::Document;
using engine::Rgb;
using engine::startupUnits;
using engine::Units;

using engine::CodeRender;
using engine::renderCode;

const Units kUnits = startupUnits();
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// Decimals as given to four places (pixels) or seven (millimetres).
constexpr double kPx = 5e-5, kMm = 5e-8;

// Fills entries and colours from the first slot on and leaves the other slots and parameters at
// the Document defaults. The lists must not be longer than the document's arrays, as no bound is
// checked here.
Document code(std::initializer_list<const char*> entries, std::initializer_list<Rgb> colours = {},
              bool expansion = false) {
  Document d;
  int i = 0;
  for (const char* e : entries) d.entries[i++] = e;
  i = 0;
  for (Rgb c : colours) d.colours[i++] = c;
  d.expansion = expansion;
  return d;
}

// A template because the colour and the one-bit rendering are separate types with the same rects,
// width and height members.
template <typename Render>
void expectInside(const Render& r) {
  for (const engine::FillRect& f : r.rects) {
    EXPECT_GT(f.w, 0);
    EXPECT_GT(f.h, 0);
    EXPECT_GE(f.x, 0);
    EXPECT_GE(f.y, 0);
    // Added in 64 bits, so a huge position plus width cannot overflow and pass as a small number.
    EXPECT_LE(int64_t{f.x} + f.w, r.width);
    EXPECT_LE(int64_t{f.y} + f.h, r.height);
  }
}

// No picture, or one within the cap holding at most one rectangle per bar.
template <typename Render>
void expectBounded(const Render& r) {
  // 120 is eight entries of at most fifteen bars.
  EXPECT_LE(r.rects.size(), 120u);
  if (r.hasPicture) {
    EXPECT_LE(int64_t{r.width} * r.height, engine::kMaxPicturePixels);
    expectInside(r);
  } else {
    EXPECT_TRUE(r.rects.empty());
  }
}

// 12 is WNW, 11 modules with its gaps, and each margin is 20 modules: 51 * 7.0866 = 361.4172.
// Pixels are cut, not rounded, so a height of 141.7323 gives 141 and a bar at 141.7323 starts at
// 141.
TEST(CodeRender, OneEntryAtTheImageScale) {
  const CodeRender r = renderCode(code({"12"}), 5.0, kUnits);
  const engine::RenderGeometry& g = r.geometry;
  EXPECT_NEAR(g.theHeight, 141.7323, kPx);
  EXPECT_NEAR(g.theCodeWidth, 361.4172, kPx);
  EXPECT_NEAR(g.theCodeHeightDisplay, 10.0000003, kMm);
  EXPECT_NEAR(g.theCodeWidthDisplay, 25.5000008, kMm);
  EXPECT_EQ(g.theRat, 1.0f);
  ASSERT_TRUE(r.hasPicture);
  EXPECT_EQ(r.width, 361);
  EXPECT_EQ(r.height, 141);

  const struct {
    double left, width;
    int32_t x, w;
  } bars[] = {
      {141.7323, 21.2598, 141, 21}, {177.1653, 7.0866, 177, 7}, {198.4252, 21.2598, 198, 21}};
  ASSERT_EQ(r.rects.size(), std::size(bars));
  for (size_t i = 0; i < std::size(bars); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(r.rects[i].left, bars[i].left, kPx);
    EXPECT_NEAR(r.rects[i].width, bars[i].width, kPx);
    EXPECT_EQ(r.rects[i].x, bars[i].x);
    EXPECT_EQ(r.rects[i].w, bars[i].w);
    EXPECT_EQ(r.rects[i].y, 0);
    EXPECT_EQ(r.rects[i].h, 141);
    EXPECT_EQ(r.rects[i].colour, kBlack);
  }
  // The last bar ends one margin before the right edge: 361.4172 - 141.7323 = 219.6850.
  EXPECT_NEAR(r.rects[2].left + r.rects[2].width, 219.6850, kPx);
}

TEST(CodeRender, BlankBeforeAnEntryOfAnotherColour) {
  const struct {
    bool expansion;
    double width, bLeft, bLeft2;
    float rat;
  } cases[] = {{true, 425.1968, 240.9448, 276.3779, 1.0169492f},
               {false, 418.1101, 233.8582, 269.2913, 1.0f}};
  // The two codes with their gap take 19 modules, and the margins make it 59. With expansion on,
  // the blank adds one: 60 modules are 425.1968 pixels, theRat is 60 / 59, and both bars of the
  // second entry move right by 7.0866.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expansion);
    const CodeRender r = renderCode(code({"12", "5"}, {kBlack, kRed}, c.expansion), 5.0, kUnits);
    EXPECT_NEAR(r.geometry.theCodeWidth, c.width, kPx);
    EXPECT_EQ(r.width, static_cast<int32_t>(c.width));
    EXPECT_EQ(r.geometry.theRat, c.rat);
    ASSERT_EQ(r.rects.size(), 5u);
    EXPECT_NEAR(r.rects[3].left, c.bLeft, kPx);
    EXPECT_NEAR(r.rects[4].left, c.bLeft2, kPx);
    EXPECT_EQ(r.rects[3].colour, kRed);
    EXPECT_EQ(r.rects[2].colour, kBlack);
  }
  const CodeRender on = renderCode(code({"12", "5"}, {kBlack, kRed}, true), 5.0, kUnits);
  EXPECT_EQ(on.geometry.theRat, static_cast<float>(60.0 / 59.0));
  EXPECT_NEAR(on.geometry.theCodeWidthDisplay, 30.0000010, kMm);
}

// Equal colours must make the expansion switch irrelevant, so the two renderings are compared with
// each other exactly.
TEST(CodeRender, NoBlankWithoutAColourChange) {
  const CodeRender off = renderCode(code({"12", "5"}, {kRed, kRed}), 5.0, kUnits);
  const CodeRender on = renderCode(code({"12", "5"}, {kRed, kRed}, true), 5.0, kUnits);
  // Entry a sets the last colour itself, so a red first entry gets no blank.
  EXPECT_EQ(on.geometry.theRat, 1.0f);
  EXPECT_EQ(on.geometry.theCodeWidth, off.geometry.theCodeWidth);
  EXPECT_EQ(on.width, off.width);
  ASSERT_EQ(on.rects.size(), off.rects.size());
  for (size_t i = 0; i < on.rects.size(); ++i) {
    EXPECT_EQ(on.rects[i].x, off.rects[i].x);
    EXPECT_EQ(on.rects[i].w, off.rects[i].w);
    EXPECT_EQ(on.rects[i].colour, kRed);
  }
  EXPECT_NEAR(on.rects[0].left, 141.7323, kPx);
}

// Entry b is "0" and draws nothing, yet black to red and red to blue each add a blank. That makes
// 61 modules, and the first bar of c lies two blanks further right than it would without
// expansion.
TEST(CodeRender, EntryWithoutBarsStillChangesTheColour) {
  const CodeRender r = renderCode(code({"12", "0", "5"}, {kBlack, kRed, kBlue}, true), 5.0, kUnits);
  EXPECT_NEAR(r.geometry.theCodeWidth, 432.2834, kPx);
  EXPECT_EQ(r.geometry.theRat, 1.0338984f);
  EXPECT_EQ(r.geometry.theRat, static_cast<float>(61.0 / 59.0));
  ASSERT_EQ(r.rects.size(), 5u);
  EXPECT_NEAR(r.rects[3].left, 248.0314, kPx);
  EXPECT_EQ(r.rects[3].colour, kBlue);
}

TEST(CodeRender, DrawingWalkStartsFromTheMeasuringWalksLastColour) {
  // Without entry a nothing resets the last colour: the measuring walk starts
  // from black, the drawing walk from the red the measuring walk ended on.
  Document d = code({"", "12", "6"}, {kBlack, kBlack, kRed}, true);
  // Without margins the first bar's position is the leading blank alone, and theRat compares bars
  // and blanks only: 23 modules to 21.
  d.margin = "0";
  const CodeRender r = renderCode(d, 5.0, kUnits);
  const double narrow = kUnits.theModule * 5.0;  // WNW + WW: 21 modules, no margins
  const double nominal = (kUnits.theModule * 21.0) * 5.0;
  // Drawing walk: a blank before b (red to black) and before c (black to red).
  EXPECT_NEAR(r.geometry.theCodeWidth, nominal + 2 * narrow, 1e-9);
  EXPECT_EQ(r.geometry.theRat, static_cast<float>(23.0 / 21.0));
  EXPECT_NEAR(r.rects.front().left, narrow, 1e-9);
  // It draws on the measuring walk's width, one blank narrower: the last
  // bar ends at the widened width and is cut one blank short.
  EXPECT_EQ(r.width, static_cast<int32_t>(r.geometry.theCodeWidth));
  ASSERT_EQ(r.rects.size(), 5u);
  EXPECT_NEAR(r.rects.back().left + r.rects.back().width, nominal + 2 * narrow, 1e-9);
  EXPECT_EQ(r.rects.back().x + r.rects.back().w, static_cast<int32_t>(nominal + narrow));
  expectInside(r);
}

// A document without entries still has a picture as long as its margins give it width: 40 modules,
// 283.4645 pixels.
TEST(CodeRender, MarginsOnly) {
  const CodeRender r = renderCode(Document{}, 5.0, kUnits);
  ASSERT_TRUE(r.hasPicture);
  EXPECT_NEAR(r.geometry.theCodeWidth, 283.4645, kPx);
  EXPECT_EQ(r.width, 283);
  EXPECT_EQ(r.geometry.theRat, 1.0f);
  EXPECT_TRUE(r.rects.empty());
}

// No bars and no margins leave nothing to draw, but the geometry is partly filled in: the height
// and the width adjustment are there, while the display width and theRat stay 0. The checks run
// with and without an adjustment because only the former makes theCodeWidth differ from 0.
TEST(CodeRender, NothingToDraw) {
  for (bool expansion : {false, true}) {
    for (const char* bwa : {"0", "100"}) {
      SCOPED_TRACE(bwa);
      Document d = code({"0"}, {kRed}, expansion);
      d.margin = "0";
      d.bwa = bwa;
      const CodeRender r = renderCode(d, 5.0, kUnits);
      EXPECT_FALSE(r.drawn);
      EXPECT_FALSE(r.hasPicture);
      EXPECT_TRUE(r.rects.empty());
      EXPECT_EQ(r.geometry.theCodeWidthDisplay, 0.0);
      EXPECT_EQ(r.geometry.theRat, 0.0f);  // 0 / 0 with no adjustment: still 0
      // Compared exactly, so the grouping of the multiplications matters: another order could
      // differ in the last place.
      EXPECT_EQ(r.geometry.theCodeWidth, (std::stod(bwa) * kUnits.PPM) * 5.0);  // equal to bwa
      EXPECT_NEAR(r.geometry.theHeight, 141.7323, kPx);
      EXPECT_NEAR(r.geometry.theCodeHeightDisplay, 10.0000003, kMm);
    }
  }
}

TEST(CodeRender, ParameterChanges) {
  const struct {
    const char *mag, *bwa;
    double scale, narrow, wide, gap, margin, width, widthMm;
  } cases[] = {
      {"100", "100", 5.0, 8.5039, 22.6772, 12.7559, 141.7323, 362.8346, 25.6},
      {"200", "0", 5.0, 14.1732, 42.5197, 28.3465, 141.7323, 439.3700, 31.0},
      {"100", "0", 1.0, 1.4173, 4.2520, 2.8346, 28.3465, 72.2834, 25.5},
  };
  // An adjustment of 100 widens each bar by 1.4173 pixels and narrows each gap by as much. With
  // three bars and two gaps the code grows by just one such step, from 361.4172 to 362.8346.
  // Magnification 200 doubles the 11 modules but not the 40 of the margins, giving 62. Scale 1
  // divides the pixels by five and leaves the millimetres alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mag) + " " + c.bwa);
    Document d = code({"12"});
    d.mag = c.mag;
    d.bwa = c.bwa;
    const CodeRender r = renderCode(d, c.scale, kUnits);
    ASSERT_EQ(r.rects.size(), 3u);
    EXPECT_NEAR(r.rects[0].width, c.wide, kPx);
    EXPECT_NEAR(r.rects[1].width, c.narrow, kPx);
    EXPECT_NEAR(r.rects[1].left - (r.rects[0].left + r.rects[0].width), c.gap, kPx);
    EXPECT_NEAR(r.geometry.theCodeWidth, c.width, kPx);
    EXPECT_NEAR(r.geometry.theCodeWidthDisplay, c.widthMm, 1e-5);
    // Margins and bar height do not follow the magnification.
    EXPECT_NEAR(r.rects[0].left, c.margin, kPx);
    EXPECT_NEAR(r.geometry.theCodeHeightDisplay, 10.0, 1e-5);
  }
}

TEST(CodeRender, WorstCaseDocument) {
  const CodeRender r = renderCode(worstCaseDocument(), 5.0, kUnits);
  ASSERT_TRUE(r.hasPicture);
  EXPECT_EQ(r.width, 22315);
  EXPECT_EQ(r.height, 1417);
  // Leaves headroom: the largest expected picture, about 31.6 million pixels, must fit the cap
  // twice.
  EXPECT_LE(2 * int64_t{r.width} * r.height, engine::kMaxPicturePixels);
  ASSERT_EQ(r.rects.size(), 120u);
  // The last of the 120 bars belongs to the eighth entry, so its colour shows that the walk
  // reached the end with entries and colours still in step.
  EXPECT_EQ(r.rects[119].colour, worstCaseDocument().colours[7]);
  expectInside(r);
}

TEST(CodeRender, HostileParameterTexts) {
  const char* texts[] = {"1e9", "-50", "", "abc", "1e308", "nan", "-1e308", "1e-300"};
  // Pointers to members let one loop put each text into each parameter in turn while the others
  // keep the values of the base document.
  std::string Document::*fields[] = {&Document::mag, &Document::height, &Document::bwa,
                                     &Document::margin};
  for (const Document& base : {worstCaseDocument(), code({"12"})}) {
    for (auto field : fields) {
      for (const char* text : texts) {
        for (bool expansion : {false, true}) {
          Document d = base;
          d.*field = text;
          d.expansion = expansion;
          SCOPED_TRACE(std::string(text) + " in " + d.mag + "/" + d.height + "/" + d.bwa + "/" +
                       d.margin);
          const CodeRender r = renderCode(d, 5.0, kUnits);
          // theRat is a quotient of two widths, so zero or infinite widths could make it NaN.
          // expectBounded() accepts a missing picture, but then requires that there are no
          // rectangles either.
          EXPECT_FALSE(std::isnan(r.geometry.theRat));
          expectBounded(r);
          const engine::OneBitRender bits = engine::renderOneBit(d, kUnits);
          EXPECT_FALSE(std::isnan(bits.theRat));
          expectBounded(bits);
        }
      }
    }
  }
}

// A picture above the cap is dropped, yet the measured widths remain available. Magnification 1e9
// is a factor of 1e7 on the 11 modules of bars, while the margins stay at 40. The tolerance is a
// whole unit because the width is above 1e8.
TEST(CodeRender, OversizedPictureKeepsItsGeometry) {
  Document d = code({"12"});
  d.mag = "1e9";
  const CodeRender r = renderCode(d, 5.0, kUnits);
  EXPECT_TRUE(r.drawn);
  EXPECT_FALSE(r.hasPicture);
  EXPECT_NEAR(r.geometry.theCodeWidth / 5.0, kUnits.theModule * (11 * 1e7 + 40.0), 1.0);
  EXPECT_EQ(r.geometry.theRat, 1.0f);

  d = code({"12"});
  // Zero height removes the picture for lack of area, and the width is the same as for the normal
  // document.
  d.height = "0";
  const CodeRender flat = renderCode(d, 5.0, kUnits);
  EXPECT_FALSE(flat.hasPicture);
  EXPECT_NEAR(flat.geometry.theCodeWidth, 361.4172, kPx);
}

TEST(OneBitRender, OnePixelPerPointInSinglePrecision) {
  // No switch: the blank before b comes from the colour change alone.
  const Document d = code({"12", "5"}, {Rgb{255, 255, 255}, kRed});
  const engine::OneBitRender r = engine::renderOneBit(d, kUnits);
  // Expected values are built in float with the same grouping as the rendering, since the checks
  // below are exact; doubles or another grouping could differ in the last place.
  const float mod = kUnits.theModule, narrow = mod;
  const float nominal = mod * (19.0f + 40.0f);
  const float widened = nominal + narrow;
  ASSERT_TRUE(r.hasPicture);
  // 60 modules of about 1.4173 are 85.04, cut to 85 pixels; the height of 28.35 becomes 28.
  EXPECT_EQ(r.width, static_cast<int32_t>(widened));
  EXPECT_EQ(r.height, static_cast<int32_t>(10.0f * (mod * 2.0f)));
  EXPECT_EQ(r.theRat, widened / nominal);
  EXPECT_EQ(r.theCodeWidthDisplay, static_cast<double>(widened * kUnits.theConA));
  EXPECT_EQ(r.theCodeHeightDisplay, static_cast<double>((10.0f * (mod * 2.0f)) * kUnits.theConA));
  ASSERT_EQ(r.rects.size(), 5u);
  // White bars stay white, while the red of the second entry becomes black.
  EXPECT_EQ(r.rects[0].colour, (Rgb{255, 255, 255}));
  EXPECT_EQ(r.rects[3].colour, kBlack);
}

// A colour change is a change of the CMYK text the PostScript fills the bars
// with: colours that round to the same whole percentages are one ink, and the
// code gets no blank between them, in the colour and in the one-bit rendering.
TEST(CodeRender, WidensOnlyWhereTheInksDiffer) {
  // One step in 255 is 0.39 percent and can vanish in the rounding, as from 255 to 254; two steps
  // are 0.78 percent, enough to separate 0 from 2. The pairs around 128 check the same in the
  // middle of the range.
  const struct {
    Rgb a, b;
    bool oneInk;
  } cases[] = {
      {{255, 0, 0}, {254, 0, 0}, true},
      {{0, 0, 0}, {1, 1, 1}, true},
      {{128, 128, 128}, {127, 127, 127}, true},
      {{0, 102, 204}, {1, 101, 203}, true},
      {{255, 255, 255}, {254, 254, 254}, true},
      {{0, 0, 0}, {2, 2, 2}, false},
      {{128, 128, 128}, {130, 130, 130}, false},
      {{200, 100, 0}, {201, 101, 1}, false},
      {kBlack, kRed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.value() << " then " << c.b.value());
    const Document d = code({"12", "5"}, {c.a, c.b}, true);
    const CodeRender r = renderCode(d, 5.0, kUnits);
    EXPECT_NEAR(r.geometry.theCodeWidth, c.oneInk ? 418.1101 : 425.1968, kPx);
    EXPECT_EQ(r.geometry.theRat, c.oneInk ? 1.0f : static_cast<float>(60.0 / 59.0));
    ASSERT_EQ(r.rects.size(), 5u);
    EXPECT_NEAR(r.rects[3].left, c.oneInk ? 233.8582 : 240.9448, kPx);
    EXPECT_EQ(r.rects[3].colour, c.b);  // each bar keeps its own entry's colour
    const engine::OneBitRender bits = engine::renderOneBit(d, kUnits);
    // Compares two truths: the one-bit ratio must be exactly 1 for one ink and anything else for
    // two.
    EXPECT_EQ(bits.theRat == 1.0f, c.oneInk);
  }
}

}  // namespace
