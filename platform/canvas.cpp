#include "platform/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform/errors.h"
#include "platform/internal.h"
#include "platform/window.h"

namespace pf {

// The canvas's drawing surface: a backing image that the widget shows, so
// whatever is drawn stays until it is erased or drawn over.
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
  Color pixel(int x, int y) const override {
    if (!image_.valid(x, y)) return kWhite;
    return detail::color(image_.pixel(x, y));
  }
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }

  // White with the backdrop on it: how a canvas looks before anything is drawn.
  void clear() override {
    if (image_.isNull()) return;
    image_.fill(Qt::white);
    drawBackdrop();
    widget_->update();
  }

  // Follows the widget's size, keeping what was drawn.
  void resize(QSize size) {
    if (size == image_.size()) return;
    const QImage old = image_;
    if (size.isEmpty()) {
      image_ = QImage();
      return;
    }
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(Qt::white);
    drawBackdrop();
    if (!old.isNull()) {
      QPainter p(&image_);
      p.drawImage(0, 0, old);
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
    surface().resize(e->size());
    if (shown_) guard([this] { runPaint(); });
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
