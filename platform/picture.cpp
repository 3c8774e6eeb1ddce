/*
 * Gives pictures two ways of holding a drawing behind the same Graphics: a raster picture paints
 * straight into its image, a recorded one stores the painting closures and runs them again when
 * pixels are wanted. The factories build the picture first and then tie a surface to it by
 * reference, giving nullptr for an unusable size. Drawing and conversion to an image then branch
 * on that choice.
 */
#include "platform/picture.h"

#include <vector>

#include <QImageReader>
#include <QPainter>

#include "platform/internal.h"

namespace pf {

namespace {

QImage whiteImage(int w, int h) {
  // The product is taken in long long because int would overflow: 50000 x 50000 is 2,500,000,000,
  // which exceeds the limit of 67,108,864 and so gives a null image.
  if (w < 1 || h < 1 || (long long)w * h > Picture::kMaxPixels) return QImage();
  QImage img(w, h, QImage::Format_RGB32);
  if (!img.isNull()) img.fill(Qt::white);
  return img;
}

}  // namespace

class Picture::RasterSurface : public Surface {
 public:
  explicit RasterSurface(Picture& pic) : pic_(pic) {}
  void paint(const std::function<void(QPainter&)>& op) override {
    QPainter p(&pic_.image_);
    op(p);
  }
  Color pixel(int x, int y) const override {
    if (!pic_.image_.valid(x, y)) return kWhite;
    return detail::color(pic_.image_.pixel(x, y));
  }
  int width() const override { return pic_.w_; }
  int height() const override { return pic_.h_; }
  void clear() override { pic_.image_.fill(Qt::white); }

 private:
  Picture& pic_;
};

// Keeps the drawing operations themselves: replaying them at the scale the
// picture is drawn at costs what its rectangles cost, whatever its area.
class Picture::RecordSurface : public Surface {
 public:
  explicit RecordSurface(Picture& pic) : pic_(pic) {}
  // The closure is copied and run later, perhaps many times, so what it captures must still be
  // valid at each replay.
  void paint(const std::function<void(QPainter&)>& op) override { ops_.push_back(op); }
  Color pixel(int x, int y) const override {
    if (x < 0 || y < 0 || x >= pic_.w_ || y >= pic_.h_) return kWhite;
    // Shifting by (-x, -y) brings the wanted pixel onto a 1 x 1 image. The whole list is replayed
    // for it, so reading many pixels this way is slow.
    QImage one = whiteImage(1, 1);
    {
      // The block ends the painter before the image is read.
      QPainter p(&one);
      p.translate(-x, -y);
      replay(p);
    }
    return detail::color(one.pixel(0, 0));
  }
  int width() const override { return pic_.w_; }
  int height() const override { return pic_.h_; }
  void clear() override { ops_.clear(); }

  void replay(QPainter& p) const {
    for (const auto& op : ops_) op(p);
  }

 private:
  Picture& pic_;
  std::vector<std::function<void(QPainter&)>> ops_;
};

Picture::Picture(int w, int h, int depth, bool recorded)
    : w_(w), h_(h), depth_(depth), recorded_(recorded) {}

std::shared_ptr<Picture> Picture::NewPicture(int w, int h, int depth) {
  QImage img = whiteImage(w, h);
  if (img.isNull()) return nullptr;
  std::shared_ptr<Picture> pic(new Picture(w, h, depth, false));
  pic->image_ = std::move(img);
  pic->graphics_ = std::make_unique<Graphics>(std::make_shared<RasterSurface>(*pic));
  return pic;
}

std::shared_ptr<Picture> Picture::NewRecordedPicture(int w, int h) {
  if (w < 1 || h < 1) return nullptr;
  std::shared_ptr<Picture> pic(new Picture(w, h, 32, true));
  auto surface = std::make_shared<RecordSurface>(*pic);
  // Taken before the move below empties surface; it stays valid while graphics_ holds the surface.
  pic->record_ = surface.get();
  pic->graphics_ = std::make_unique<Graphics>(std::move(surface));
  return pic;
}

std::shared_ptr<Picture> Picture::Open(const std::string& path) {
  QImageReader reader(detail::qs(path));
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  // Checked before decoding, so that an oversized file is not read into memory. A format that
  // reports no size passes here and meets the limit in NewPicture.
  if (size.isValid() && (long long)size.width() * size.height() > kMaxPixels) return nullptr;
  const QImage loaded = reader.read();
  if (loaded.isNull()) return nullptr;
  auto pic = NewPicture(loaded.width(), loaded.height(), 32);
  if (!pic) return nullptr;
  // Transparent parts of the file show as white, as on a new picture.
  QPainter p(&pic->image_);
  p.drawImage(0, 0, loaded);
  return pic;
}

Graphics& Picture::graphics() { return *graphics_; }

void Picture::drawInto(QPainter& painter, const QRectF& dst, const QRectF& src) const {
  if (dst.isEmpty() || src.isEmpty()) return;
  painter.save();
  // Replayed operations may reach outside src, and the clip cuts them off while keeping the
  // caller's own.
  painter.setClipRect(dst, Qt::IntersectClip);
  if (recorded_) {
    // Reduced, the rectangles are blended by how much of each pixel they
    // cover, as an averaging reduction of the full raster would: a bar
    // narrower than a pixel still shows instead of rounding away.
    const bool reduced = dst.width() < src.width() || dst.height() < src.height();
    painter.setRenderHint(QPainter::Antialiasing, reduced);
    // The last call acts on a point first. With src (10, 0, 100, 50) and dst (200, 20, 50, 25),
    // point (30, 20) moves to (20, 20), halves to (10, 10) and lands on (210, 30).
    painter.translate(dst.x(), dst.y());
    painter.scale(dst.width() / src.width(), dst.height() / src.height());
    painter.translate(-src.x(), -src.y());
    record_->replay(painter);
  } else {
    if (dst.size() != src.size()) painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(dst, image_, src);
  }
  painter.restore();
}

QImage Picture::toImage() const {
  if (!recorded_) return image_;
  // NewRecordedPicture sets no upper limit on the area, so the image can be null here.
  QImage img = whiteImage(w_, h_);
  if (img.isNull()) return img;
  QPainter p(&img);
  record_->replay(p);
  return img;
}

}  // namespace pf
