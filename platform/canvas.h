// A canvas: a control with one persistent drawing context for its whole life.
// What is drawn into it outside Paint stays visible (the canvas keeps it in a
// backing image and repaints from it); refresh with erase clears it at once and
// then runs the Paint handler; after a resize the context follows the new size.
// A canvas never takes the keyboard focus.
#pragma once

#include <functional>
#include <memory>

#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/picture.h"

namespace pf {

class CanvasWidget;
class CanvasSurface;

class Canvas : public Control {
 public:
  Canvas(Window& window, std::string name);
  ~Canvas() override;
  QWidget* widget() const override;

  // The canvas's one drawing context.
  Graphics& graphics();

  // Erase: clears the canvas to white (and its backdrop) at once. Then runs Paint
  // with the canvas's own drawing context.
  void refresh(bool erase = true);

  // A picture shown under whatever is drawn (the alert sheet's icon).
  void setBackdrop(PicturePtr picture);

  // True makes the canvas receive the matching MouseUp wherever the pointer is released.
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseUp;
  // Runs on a refresh, when the canvas is first shown and after a resize.
  std::function<void(Graphics& g)> Paint;

  // Simulated input for tests and for the window's own use.
  void pressMouse(int x, int y);
  void releaseMouse(int x, int y);

  // The backing image as shown: in device pixels, twice as many each way on
  // a 2x screen, with the screen's device pixel ratio set.
  QImage image() const;

 private:
  friend class CanvasWidget;
  friend class CanvasSurface;
  CanvasWidget* widget_;
  std::shared_ptr<Surface> surface_;
  std::unique_ptr<Graphics> graphics_;
  PicturePtr backdrop_;
  bool mouseClaimed_ = false;
};

}  // namespace pf
