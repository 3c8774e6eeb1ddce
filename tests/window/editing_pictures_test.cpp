// The stepper buttons, pixel for pixel, and which of them an arrow shows.
#include <functional>

#include <QImage>

#include "tests/window/editing_fixture.h"

namespace {

enum class Arrow { Up, Down };
enum class State { Released, Pressed };

// The triangle is two pixels wide at its tip and gains one on each side per row. Pointing up, y =
// 6 is row 0 with x from 7 to 8, and y = 9 is row 3 with x from 4 to 11; pointing down, the same
// rows are counted from y = 9 upwards.
bool onTriangle(Arrow arrow, int x, int y) {
  // Half-widths of the triangle's rows 6 to 9, from its tip to its base.
  const int row = arrow == Arrow::Up ? y - 6 : 9 - y;
  if (row < 0 || row > 3) return false;
  return x >= 7 - row && x <= 8 + row;
}

// The first matching rule wins, so the order matters: black frame, triangle, the two corners, the
// edges, then the face.
int expectedGrey(Arrow arrow, State state, int x, int y) {
  const bool released = state == State::Released;
  if (x == 0 || y == 0 || x == 15 || y == 15) return 0;
  if (onTriangle(arrow, x, y)) return 0;
  // These corners also lie on the edge lines tested next. Checked later, (14, 1) would match y ==
  // 1 and be expected at 255 instead of the face's 223.
  if ((x == 14 && y == 1) || (x == 1 && y == 14)) return released ? 223 : 127;
  if (y == 1 || x == 1) return released ? 255 : 63;
  if (y == 14 || x == 14) return 191;
  return released ? 223 : 127;
}

::testing::AssertionResult matches(const QImage& img, Arrow arrow, State state) {
  // Checked first, since the loop reads 16 x 16 pixels and QImage::pixel is only valid inside the
  // image.
  if (img.width() != 16 || img.height() != 16)
    return ::testing::AssertionFailure() << "size " << img.width() << " x " << img.height();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb p = img.pixel(x, y);
      const int grey = expectedGrey(arrow, state, x, y);
      if (qRed(p) != grey || qGreen(p) != grey || qBlue(p) != grey)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is (" << qRed(p) << ", " << qGreen(p) << ", "
               << qBlue(p) << "), not grey " << grey;
    }
  return ::testing::AssertionSuccess();
}

struct PictureCase {
  pf::PicturePtr (Window1::*draw)();
  Arrow arrow;
  State state;
};

// The ending of each method's name is the state of the button, not the direction of the arrow:
// DrawLowerUp is the down arrow, released.
const PictureCase kPictures[] = {
    {&Window1::DrawRaiseUp, Arrow::Up, State::Released},
    {&Window1::DrawRaiseDown, Arrow::Up, State::Pressed},
    {&Window1::DrawLowerUp, Arrow::Down, State::Released},
    {&Window1::DrawLowerDown, Arrow::Down, State::Pressed},
};

TEST_F(EditingTest, EachStepperPictureIsNewAndPixelExact) {
  // Called through a reference: g++ 12's vptr check misreads `member->*pointer` in a fixture.
  Window1& win = *w;
  for (const PictureCase& c : kPictures) {
    const pf::PicturePtr first = (win.*c.draw)();
    const pf::PicturePtr second = (win.*c.draw)();
    ASSERT_TRUE(first && second);
    // Compares the pointers, so the two calls must give separate objects; their pixels are
    // compared further down.
    EXPECT_NE(first, second);
    EXPECT_TRUE(matches(first->toImage(), c.arrow, c.state));
    EXPECT_EQ(first->toImage(), second->toImage());
  }
}

TEST_F(EditingTest, AnArrowShowsItsPressedFaceUntilReleasedOrRepainted) {
  for (Arrow arrow : {Arrow::Up, Arrow::Down}) {
    pf::Canvas& c = canvas(arrow == Arrow::Up ? "MarginRaise" : "MarginLower");
    c.pressMouse(8, 8);
    EXPECT_TRUE(matches(c.image(), arrow, State::Pressed));
    c.releaseMouse(8, 8);
    EXPECT_TRUE(matches(c.image(), arrow, State::Released));

    c.pressMouse(8, 8);
    c.refresh(true);  // a repaint while held shows the released face
    EXPECT_TRUE(matches(c.image(), arrow, State::Released));
    // Ends the second press, so that no arrow is still held when the loop moves on or the test
    // ends.
    c.releaseMouse(8, 8);
  }
}

}  // namespace
