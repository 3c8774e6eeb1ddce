// Off-screen pictures. A raster picture is an RGB32 image, white when new (a
// picture asked for at 16 bits is stored at 32, which keeps colours exact). A
// recorded picture keeps the drawing operations and replays them at whatever
// scale it is drawn at, so a code picture at five pixels per point costs no
// more than its rectangles.
#pragma once

#include <memory>
#include <string>

#include <QImage>

#include "platform/graphics.h"

class QPainter;
class QRectF;

namespace pf {

class Picture : public std::enable_shared_from_this<Picture> {
 public:
  // A raster picture of w x h pixels (depth 1, 16 or 32), white. Sizes below 1 give nullptr.
  static std::shared_ptr<Picture> NewPicture(int w, int h, int depth);
  // A recorded picture of the nominal size w x h; nothing is allocated for its area.
  static std::shared_ptr<Picture> NewRecordedPicture(int w, int h);
  // Loads an image file; nullptr when it cannot be read as a picture.
  static std::shared_ptr<Picture> Open(const std::string& path);

  virtual ~Picture() = default;

  int width() const { return w_; }
  int height() const { return h_; }
  int depth() const { return depth_; }
  bool isRecorded() const { return recorded_; }

  // The picture's own drawing context, one for the life of the picture.
  Graphics& graphics();

  // Draws the source rectangle src of the picture into dst on the painter.
  void drawInto(QPainter& painter, const QRectF& dst, const QRectF& src) const;

  // The pixels as an RGB32 image (a recorded picture is rasterised on white at its
  // own size). A null image when the picture is too large to rasterise.
  QImage toImage() const;

  // The largest area, in pixels, that a picture is given or rasterised at.
  static constexpr long long kMaxPixels = 64ll << 20;

 private:
  friend class Graphics;
  const Surface& surfaceOf() const { return const_cast<Picture*>(this)->graphics_->surface(); }
  Picture(int w, int h, int depth, bool recorded);
  class RasterSurface;
  class RecordSurface;
  friend class RasterSurface;
  friend class RecordSurface;

  int w_, h_, depth_;
  bool recorded_;
  QImage image_;                     // raster pictures
  RecordSurface* record_ = nullptr;  // recorded pictures: the operations, owned by graphics_
  std::unique_ptr<Graphics> graphics_;
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace pf
