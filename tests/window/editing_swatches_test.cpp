// The swatches: a click opens the colour picker at the entry colour with a
// prompt naming the entry; the answer (the old colour after a cancel) becomes
// the entry colour, the swatch shows it and the preview is redrawn.
#include <QImage>

#include "numtext/numtext.h"
#include "tests/window/editing_fixture.h"

namespace {

// Every pixel of the swatch as shown is `c`.
::testing::AssertionResult showsOnly(const pf::Canvas& swatch, pf::Color c) {
  const QImage img = swatch.image();
  if (img.isNull()) return ::testing::AssertionFailure() << "no image";
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) != c.value)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << (img.pixel(x, y) & 0xFFFFFFu);
  return ::testing::AssertionSuccess();
}

TEST_F(EditingTest, APromptNamesItsEntryAndStartsAtItsColour) {
  for (int entry = 1; entry <= 8; ++entry) {
    pf::Canvas& swatch = canvas("Canvas" + num::StrInt(entry));
    const pf::Color mine = pf::Color::rgb(entry * 30, 200 - entry * 20, entry);
    swatch.graphics().setForeColor(mine);
    swatch.refresh(true);
    swatch.pressMouse(11, 11);
    ASSERT_EQ(dialogs->picks.size(), size_t(entry));
    EXPECT_EQ(dialogs->picks.back().prompt, "Select a color:   Part " + num::StrInt(entry));
    EXPECT_EQ(dialogs->picks.back().initial, mine);
  }
  EXPECT_EQ(redraws, 8);
}

TEST_F(EditingTest, ACancelledPickerKeepsTheColourAndStillRedraws) {
  pf::Canvas& swatch = canvas(swatchName(8));
  const pf::Color teal = pf::Color::rgb(10, 120, 130);
  swatch.graphics().setForeColor(teal);
  swatch.refresh(true);
  dialogs->answer = std::nullopt;

  swatch.pressMouse(3, 17);
  EXPECT_EQ(swatch.graphics().foreColor(), teal);
  EXPECT_TRUE(showsOnly(swatch, teal));
  EXPECT_EQ(redraws, 1);
}

TEST_F(EditingTest, AChosenColourFillsTheSwatchOfAnEmptyDisabledEntry) {
  ASSERT_FALSE(field(entryFieldName(6)).enabled());
  const pf::Color red = pf::Color::rgb(255, 0, 0);
  dialogs->answer = red;

  canvas(swatchName(6)).pressMouse(0, 0);
  EXPECT_EQ(dialogs->picks.at(0).initial, pf::kBlack);
  EXPECT_EQ(canvas(swatchName(6)).graphics().foreColor(), red);
  EXPECT_TRUE(showsOnly(canvas(swatchName(6)), red));
  EXPECT_EQ(redraws, 1);
  // The other swatches keep theirs.
  EXPECT_EQ(canvas(swatchName(5)).graphics().foreColor(), pf::kBlack);
}

TEST_F(EditingTest, OnlyTheFirstSwatchsPaintEnablesDraw) {
  drawButton().setEnabled(false);
  canvas(swatchName(2)).refresh(true);
  EXPECT_FALSE(drawButton().enabled());
  canvas(swatchName(1)).refresh(true);
  EXPECT_TRUE(drawButton().enabled());
}

}  // namespace
