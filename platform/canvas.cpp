#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform/errors.h"
#include "platform/internal.h"
#include "platform/window.h"

namespace pf {

// The canvas's drawing surface: a backing image that the widget shows, so
// whatever is drawn stays until it is erased or drawn over. The image has the
// screen's device pixels (twice as many each way on a 2x screen) and is drawn
// into in the canvas's own coordinates, so bars, marks, text and pictures come
// out sharp instead of pixel-doubled. Pixels are read back by canvas coordinates.
class CanvasSurface : public Surface {
 public:
  CanvasSurface(Canvas& canvas, QWidget* widget) : canvas_(canvas), widget_(widget) {}

  void paint(const std::function<void(QPainter&)>& op) override {
    if (image_.isNull()) return;
    {
      QPainter p(&image_);
      op(p);
    }
    widget_->update();
  }
  // The device pixel at the middle of the canvas pixel (x, y).
  Color pixel(int x, int y) const override {
    if (image_.isNull() || x < 0 || y < 0 || x >= size_.width() || y >= size_.height())
      return kWhite;
    const qreal r = image_.devicePixelRatio();
    const QPoint at(std::min(int((x + 0.5) * r), image_.width() - 1),
                    std::min(int((y + 0.5) * r), image_.height() - 1));
    return detail::color(image_.pixel(at));
  }
  int width() const override { return image_.isNull() ? 0 : size_.width(); }
  int height() const override { return image_.isNull() ? 0 : size_.height(); }

  // White with the backdrop on it: how a canvas looks before anything is drawn.
  void clear() override {
    if (image_.isNull()) return;
    image_.fill(Qt::white);
    drawBackdrop();
    widget_->update();
  }

  // Follows the widget's size and device pixel ratio, keeping what was drawn.
  void resize(QSize size, qreal ratio) {
    if (size == size_ && ratio == ratio_) return;
    const QImage old = image_;
    size_ = size;
    ratio_ = ratio;
    if (size.isEmpty()) {
      image_ = QImage();
      return;
    }
    image_ = QImage(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                    QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::white);
    drawBackdrop();
    if (!old.isNull()) {
      QPainter p(&image_);
      p.drawImage(QPointF(0, 0), old);
    }
  }

  void drawBackdrop() {
    if (!canvas_.backdrop_ || image_.isNull()) return;
    QPainter p(&image_);
    const Picture& b = *canvas_.backdrop_;
    b.drawInto(p, QRectF(0, 0, b.width(), b.height()), QRectF(0, 0, b.width(), b.height()));
  }

  const QImage& image() const { return image_; }

 private:
  Canvas& canvas_;
  QWidget* widget_;
  QImage image_;
  QSize size_;  // in canvas pixels
  qreal ratio_ = 1;
};

class CanvasWidget : public QWidget {
 public:
  CanvasWidget(Canvas& canvas, QWidget* parent) : QWidget(parent), canvas_(&canvas) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void detach() { canvas_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!canvas_) return;
    QPainter p(this);
    p.drawImage(0, 0, surface().image());
  }
  void resizeEvent(QResizeEvent* e) override {
    if (!canvas_) return;
    surface().resize(e->size(), devicePixelRatioF());
    if (shown_) guard([this] { runPaint(); });
  }
  // Moved to a screen of another pixel ratio: new device pixels, painted as after a resize.
  bool event(QEvent* e) override {
    if (canvas_ && e->type() == QEvent::ScreenChangeInternal &&
        surface().image().devicePixelRatio() != devicePixelRatioF()) {
      surface().resize(size(), devicePixelRatioF());
      if (shown_) guard([this] { runPaint(); });
    }
    return QWidget::event(e);
  }
  void showEvent(QShowEvent*) override {
    if (!canvas_ || shown_) return;
    shown_ = true;
    // After the window's construction has finished, as a window system's
    // first expose would come.
    QTimer::singleShot(0, this, [this] {
      if (canvas_) guard([this] { runPaint(); });
    });
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A canvas that does not listen leaves the click to its window.
    if (!canvas_ || !canvas_->MouseDown) return e->ignore();
    if (e->button() != Qt::LeftButton) return;
    canvas_->pressMouse(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!canvas_ || e->button() != Qt::LeftButton) return;
    canvas_->releaseMouse(e->position().toPoint().x(), e->position().toPoint().y());
  }

 private:
  CanvasSurface& surface() { return static_cast<CanvasSurface&>(*canvas_->surface_); }
  void runPaint() {
    if (canvas_->Paint) canvas_->Paint(*canvas_->graphics_);
  }

  Canvas* canvas_;
  bool shown_ = false;
};

Canvas::Canvas(Window& window, std::string name)
    : Control(window, std::move(name)), widget_(new CanvasWidget(*this, window.content())) {
  surface_ = std::make_shared<CanvasSurface>(*this, widget_);
  graphics_ = std::make_unique<Graphics>(surface_);
  widget_->show();
}

Canvas::~Canvas() {
  widget_->detach();
  delete widget_;
}

QWidget* Canvas::widget() const { return widget_; }

Graphics& Canvas::graphics() { return *graphics_; }

void Canvas::refresh(bool erase) {
  if (erase) surface_->clear();
  widget_->update();
  if (Paint) Paint(*graphics_);
}

void Canvas::setBackdrop(PicturePtr picture) {
  backdrop_ = std::move(picture);
  static_cast<CanvasSurface&>(*surface_).drawBackdrop();
  widget_->update();
}

void Canvas::pressMouse(int x, int y) {
  guard([&] {
    mouseClaimed_ = false;
    if (MouseDown) mouseClaimed_ = MouseDown(x, y);
  });
}

void Canvas::releaseMouse(int x, int y) {
  if (!mouseClaimed_) return;
  mouseClaimed_ = false;
  guard([&] {
    if (MouseUp) MouseUp(x, y);
  });
}

QImage Canvas::image() const { return static_cast<CanvasSurface&>(*surface_).image(); }

}  // namespace pf
