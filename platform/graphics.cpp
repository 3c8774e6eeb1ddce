#include "platform/graphics.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include "platform/fonts.h"
#include "platform/internal.h"
#include "platform/picture.h"

namespace pf {

using detail::qcolor;

void Surface::clear() {
  paint([this](QPainter& p) { p.fillRect(QRect(0, 0, width(), height()), Qt::white); });
}

Graphics::Graphics(std::shared_ptr<Surface> surface) : surface_(std::move(surface)) {}

int Graphics::width() const { return surface_->width(); }
int Graphics::height() const { return surface_->height(); }

// Every operation captures what it needs by value: a recorded picture keeps
// the operation and replays it later.
void Graphics::fillRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const QColor c = qcolor(fore_);
  surface_->paint([=](QPainter& p) { p.fillRect(QRectF(x, y, w, h), c); });
}

void Graphics::fillRectF(double x, double y, double w, double h) {
  if (!(w > 0 && h > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) ||
      !std::isfinite(h))
    return;
  const QColor c = qcolor(fore_);
  surface_->paint([=](QPainter& p) { p.fillRect(QRectF(x, y, w, h), c); });
}

void Graphics::drawLine(int x1, int y1, int x2, int y2) {
  const QColor c = qcolor(fore_);
  surface_->paint([=](QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (x1 == x2 || y1 == y2) {
      // The row or column of pixels the line covers: on a 2x canvas it is as
      // thick as on an ordinary one, where a cosmetic pen would be one device
      // pixel, half as thick.
      const double w = std::abs(double(x2) - x1) + 1, h = std::abs(double(y2) - y1) + 1;
      p.fillRect(QRectF(std::min(x1, x2), std::min(y1, y2), w, h), c);
    } else {
      QPen pen(c);
      pen.setWidth(1);
      pen.setCosmetic(true);
      pen.setCapStyle(Qt::SquareCap);
      p.setPen(pen);
      p.drawLine(x1, y1, x2, y2);
    }
    p.restore();
  });
}

void Graphics::drawString(const std::string& text, double x, double y) {
  const QColor c = qcolor(fore_);
  const QFont f = fontFor(font_, size_, bold_, italic_);
  const QString t = detail::qs(text);
  surface_->paint([=](QPainter& p) {
    p.save();
    p.setFont(f);
    p.setPen(c);
    p.drawText(QPointF(x, y), t);
    p.restore();
  });
}

double Graphics::textWidth(const std::string& text) const {
  return QFontMetricsF(fontFor(font_, size_, bold_, italic_)).horizontalAdvance(detail::qs(text));
}

void Graphics::drawPicture(const Picture& pic, int x, int y) {
  drawPicture(pic, x, y, pic.width(), pic.height(), 0, 0, pic.width(), pic.height());
}

void Graphics::drawPicture(const Picture& pic, int x, int y, int w, int h, int sx, int sy, int sw,
                           int sh) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  const QRectF dst(x, y, w, h), src(sx, sy, sw, sh);
  // A recorded picture drawn into itself would replay itself for ever: it
  // draws what it shows now instead.
  if (pic.isRecorded() && &pic.surfaceOf() != surface_.get()) {
    std::shared_ptr<const Picture> keep = pic.shared_from_this();
    surface_->paint([=](QPainter& p) { keep->drawInto(p, dst, src); });
  } else {
    // A raster picture is copied (cheaply, Qt shares the pixels until one
    // side changes), so later drawing into it does not change this drawing.
    const QImage img = pic.toImage();
    surface_->paint([=](QPainter& p) {
      p.save();
      if (dst.size() != src.size()) p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.drawImage(dst, img, src);
      p.restore();
    });
  }
}

namespace {

// A caution sign in vector strokes, `side` pixels square at (x, y): sharp at
// any pixel ratio.
void paintCautionSign(QPainter& p, QPointF at, qreal side) {
  const qreal u = side / 32;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(at);
  p.scale(u, u);
  const QPolygonF triangle({QPointF(16, 2), QPointF(30.5, 29), QPointF(1.5, 29)});
  p.setPen(QPen(QColor(60, 60, 60), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(255, 210, 0));
  p.drawPolygon(triangle);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.5, 1.5);
  p.drawEllipse(QRectF(14.5, 23, 3, 3));
  p.restore();
}

}  // namespace

void Graphics::drawCautionIcon(int x, int y) {
  const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
  const QSize size = icon.actualSize(QSize(48, 48));
  // Made at the pixel ratio of what it is drawn on. Where the desktop has no
  // art with that many pixels (the built-in sign is a 32-pixel image), the
  // sign is drawn in strokes instead of doubling its pixels.
  surface_->paint([=](QPainter& p) {
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap art = icon.pixmap(size, ratio);
    if (art.width() >= qRound(size.width() * ratio))
      p.drawPixmap(QRectF(QPointF(x, y), QSizeF(size)), art, QRectF(art.rect()));
    else
      paintCautionSign(p, QPointF(x, y), size.width());
  });
}

Color Graphics::pixel(int x, int y) const { return surface_->pixel(x, y); }

void Graphics::erase() { surface_->clear(); }

}  // namespace pf
