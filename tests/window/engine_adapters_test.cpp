// The engine's operations as the program calls them: they read the document
// from the window's controls at the call, and the code picture they give has
// the bars in the entry colours at the scale it is drawn at.
#include <QImage>

#include <string>

#include "platform/errors.h"

#include "tests/window/window_fixture.h"

namespace {

using engine::Document;
using engine::Rgb;
using engine::startupUnits;

const pf::Color kRed = pf::Color::rgb(255, 0, 0);

TEST_F(MainWindowTest, TheSnapshotIsTheDocumentAsTheControlsHoldIt) {
  field(entryFieldName(1)).setText("12");
  field(entryFieldName(2)).setText("5");
  canvas(swatchName(2)).graphics().setForeColor(kRed);
  canvas(swatchName(8)).graphics().setForeColor(pf::Color::rgb(1, 2, 3));
  field("MagText").setText("200");
  field("HeightText").setText("15");
  field("GuardBarText").setText("-5");
  field("MarginText").setText("7");
  Globals::theExpansion = true;

  const Document d = Globals::snapshot();
  EXPECT_EQ(d.entries[0], "12");
  EXPECT_EQ(d.entries[1], "5");
  EXPECT_EQ(d.entries[7], "");
  EXPECT_EQ(d.colours[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(d.colours[1], (Rgb{255, 0, 0}));
  EXPECT_EQ(d.colours[7], (Rgb{1, 2, 3}));
  EXPECT_EQ(d.mag, "200");
  EXPECT_EQ(d.height, "15");
  EXPECT_EQ(d.bwa, "-5");
  EXPECT_EQ(d.margin, "7");
  EXPECT_TRUE(d.expansion);
}

TEST_F(MainWindowTest, ThePatternsFollowTheEntryFieldsAtEachCall) {
  field(entryFieldName(1)).setText("12");
  field(entryFieldName(3)).setText("5");
  EXPECT_EQ(Globals::BinaryFlag(), "aWNWcWN");
  EXPECT_EQ(Globals::BinaryBreak(), " WNW WN");
  EXPECT_EQ(Globals::BinaryAssemble(), "WNWWN");
  EXPECT_EQ(Globals::BinaryMeasure(), 19);
  field(entryFieldName(3)).setText("");
  EXPECT_EQ(Globals::BinaryMeasure(), 11);
  EXPECT_EQ(Globals::DecToBinary("65534"), std::string(15, 'W'));
}

TEST_F(MainWindowTest, TheCodePictureHoldsTheBarsInTheirEntryColours) {
  // Entries 12 (black) and 5 (red), expansion on, at the image scale.
  field(entryFieldName(1)).setText("12");
  field(entryFieldName(2)).setText("5");
  canvas(swatchName(2)).graphics().setForeColor(kRed);
  Globals::theExpansion = true;

  const pf::PicturePtr pic = Globals::DrawMain(5.0);
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(pic->isRecorded());
  EXPECT_EQ(pic->width(), 425);
  EXPECT_EQ(pic->height(), 141);
  EXPECT_FLOAT_EQ(static_cast<float>(Globals::theCodeWidth), 425.1968f);
  EXPECT_EQ(Globals::theRat, 60.0f / 59.0f);

  const QImage img = pic->toImage();
  EXPECT_EQ(img.pixel(150, 70) & 0xFFFFFF, 0x000000u);   // entry a's first bar
  EXPECT_EQ(img.pixel(230, 70) & 0xFFFFFF, 0xFFFFFFu);   // gap and expansion blank
  EXPECT_EQ(img.pixel(250, 70) & 0xFFFFFF, 0xFF0000u);   // entry b's wide bar, from 240.94
  EXPECT_EQ(img.pixel(424, 140) & 0xFFFFFF, 0xFFFFFFu);  // right margin
}

TEST_F(MainWindowTest, WithNoBarsAndNoMarginThereIsNoCodePicture) {
  field(entryFieldName(1)).setText("0");
  field("MarginText").setText("0");
  EXPECT_EQ(Globals::DrawMain(5.0), nullptr);
  EXPECT_EQ(Globals::theCodeWidthDisplay, 0.0);
}

TEST_F(MainWindowTest, TheOneBitRenderingIsAtOnePixelPerPointAndLeavesThePixelSizes) {
  field(entryFieldName(1)).setText("12");
  Globals::DrawMain(5.0);
  const double width = Globals::theCodeWidth, height = Globals::theHeight;

  const pf::PicturePtr pic = Globals::DrawTest();
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->depth(), 1);
  EXPECT_EQ(pic->width(), 72);  // 25.5 mm
  EXPECT_EQ(pic->height(), 28);
  const QImage img = pic->toImage();
  EXPECT_EQ(img.pixel(30, 10) & 0xFFFFFF, 0x000000u);  // the first wide bar, from 28.35
  EXPECT_EQ(img.pixel(5, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(Globals::theCodeWidth, width);
  EXPECT_EQ(Globals::theHeight, height);
}

// The TIFF builders keep nothing; the writer's adapter leaves the last
// document's preview in the TIFF module: its size and its rows of pixel bytes.
TEST_F(MainWindowTest, TheDocumentWriterKeepsTheLastPreviewsSizeAndRows) {
  field(entryFieldName(1)).setText("91");
  pressDraw();
  ASSERT_TRUE(Globals::theSurfacePic);
  const int32_t width = Globals::theSurfacePic->width(), height = Globals::theSurfacePic->height();
  const std::string bytes = Globals::PS_Standard();
  EXPECT_EQ(TIFFModule::theTIFFscreenW, width);
  EXPECT_EQ(TIFFModule::theTIFFscreenH, height);
  ASSERT_EQ(TIFFModule::theTIFFmap.size(), size_t(height));
  const std::string pixels = bytes.substr(30 + 196, 3 * size_t(width) * size_t(height));
  EXPECT_EQ(TIFFModule::theTIFFmap.front(), pixels.substr(0, 3 * size_t(width)));
  EXPECT_EQ(TIFFModule::theTIFFmap.back(), pixels.substr(pixels.size() - 3 * size_t(width)));

  // A document that cannot be built leaves them as they were.
  Globals::theSurfacePic.reset();
  EXPECT_THROW(Globals::PS_Standard(), pf::IOException);
  EXPECT_EQ(TIFFModule::theTIFFscreenW, width);
  EXPECT_EQ(TIFFModule::theTIFFmap.size(), size_t(height));
}

// The renderings are plain values; the adapters leave their geometry in the
// module state, as every rendering does. Each case puts the state back.
struct KeptGeometry {
  double width = Globals::theCodeWidth, height = Globals::theHeight;
  double widthDisplay = Globals::theCodeWidthDisplay, heightDisplay = Globals::theCodeHeightDisplay;
  float rat = Globals::theRat;
  ~KeptGeometry() {
    Globals::theCodeWidth = width;
    Globals::theHeight = height;
    Globals::theCodeWidthDisplay = widthDisplay;
    Globals::theCodeHeightDisplay = heightDisplay;
    Globals::theRat = rat;
  }
};

TEST(RenderGeometry, TheColourRenderingWritesTheModuleState) {
  const KeptGeometry kept;
  Document d;
  d.entries = {"12", "5"};
  d.colours[1] = Rgb{255, 0, 0};
  d.expansion = true;
  const engine::CodeRender r = engine::renderCode(d, 5.0, startupUnits());
  Globals::applyGeometry(r);
  EXPECT_EQ(Globals::theCodeWidth, r.geometry.theCodeWidth);
  EXPECT_EQ(Globals::theHeight, r.geometry.theHeight);
  EXPECT_EQ(Globals::theCodeWidthDisplay, r.geometry.theCodeWidthDisplay);
  EXPECT_EQ(Globals::theCodeHeightDisplay, r.geometry.theCodeHeightDisplay);
  EXPECT_EQ(Globals::theRat, r.geometry.theRat);
}

TEST(RenderGeometry, TheOneBitRenderingLeavesThePixelSizes) {
  Document d;
  d.entries = {"12", "5"};
  d.colours = {Rgb{255, 255, 255}, Rgb{255, 0, 0}};
  const engine::OneBitRender r = engine::renderOneBit(d, startupUnits());
  const KeptGeometry kept;

  // The pixel sizes belong to the colour rendering and stay as it left them.
  Globals::theCodeWidth = 1.5;
  Globals::theHeight = 2.5;
  Globals::theCodeWidthDisplay = 3.5;
  Globals::applyGeometry(r);
  EXPECT_EQ(Globals::theCodeWidth, 1.5);
  EXPECT_EQ(Globals::theHeight, 2.5);
  EXPECT_EQ(Globals::theCodeWidthDisplay, r.theCodeWidthDisplay);
  EXPECT_EQ(Globals::theRat, r.theRat);

  Document empty;
  empty.entries[0] = "0";
  empty.margin = "0";
  Globals::applyGeometry(engine::renderOneBit(empty, startupUnits()));
  EXPECT_EQ(Globals::theCodeWidthDisplay, r.theCodeWidthDisplay);
  EXPECT_EQ(Globals::theRat, 0.0f);
}

}  // namespace
