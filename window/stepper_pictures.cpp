// The stepper buttons: a bevelled grey face with a black triangle, raised
// (lit from the top left) while released and sunken while held. Each call
// draws a new picture; the arrow canvases keep none of their own.
#include "window/window1.h"

namespace {

enum class Arrow { Up, Down };
enum class State { Released, Pressed };

pf::Color grey(int level) { return pf::Color::rgb(level, level, level); }

pf::PicturePtr drawStepperButton(Arrow arrow, State state) {
  pf::PicturePtr p = pf::Picture::NewPicture(16, 16, 16);
  pf::Graphics& g = p->graphics();

  g.setForeColor(grey(0));
  g.fillRect(0, 0, 16, 16);

  // The bevel: the light edge, the shadow edge, the face, then the two corner
  // pixels where light and shadow meet take the face colour.
  if (state == State::Released) {
    g.setForeColor(grey(191));
    g.fillRect(1, 1, 14, 14);
    g.setForeColor(grey(255));
    g.fillRect(1, 1, 13, 13);
    g.setForeColor(grey(223));
    g.fillRect(2, 2, 12, 12);
  } else {
    g.setForeColor(grey(63));
    g.fillRect(1, 1, 14, 14);
    g.setForeColor(grey(191));
    g.fillRect(2, 2, 13, 13);
    g.setForeColor(grey(127));
    g.fillRect(2, 2, 12, 12);
  }
  g.drawLine(14, 1, 14, 1);
  g.drawLine(1, 14, 1, 14);

  // The triangle stands in the same place in both states.
  g.setForeColor(grey(0));
  if (arrow == Arrow::Up) {
    g.drawLine(4, 9, 11, 9);
    g.drawLine(5, 8, 10, 8);
    g.drawLine(6, 7, 9, 7);
    g.drawLine(7, 6, 8, 6);
  } else {
    g.drawLine(4, 6, 11, 6);
    g.drawLine(5, 7, 10, 7);
    g.drawLine(6, 8, 9, 8);
    g.drawLine(7, 9, 8, 9);
  }
  return p;
}

}  // namespace

pf::PicturePtr Window1::DrawLowerDown() { return drawStepperButton(Arrow::Down, State::Pressed); }
pf::PicturePtr Window1::DrawLowerUp() { return drawStepperButton(Arrow::Down, State::Released); }
pf::PicturePtr Window1::DrawRaiseDown() { return drawStepperButton(Arrow::Up, State::Pressed); }
pf::PicturePtr Window1::DrawRaiseUp() { return drawStepperButton(Arrow::Up, State::Released); }
