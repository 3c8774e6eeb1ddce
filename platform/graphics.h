// A drawing context: the drawing colour, the text style and the drawing
// operations the program uses. One Graphics object belongs to each canvas and
// each picture for its whole life, so a drawing colour set through it stays in
// force and reads back later (the entry colours live in the swatches' contexts).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"

class QPainter;

namespace pf {

class Picture;

// What a Graphics draws on: a canvas's backing image, a picture, a printer page.
class Surface {
 public:
  virtual ~Surface() = default;
  // Runs one drawing operation with a painter set up on the surface.
  virtual void paint(const std::function<void(QPainter&)>& op) = 0;
  // The colour of one pixel as 0x00RRGGBB; white outside the surface.
  virtual Color pixel(int x, int y) const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Clears the surface to white; a canvas shows its backdrop again and a
  // recorded picture forgets what it recorded. The default fills white.
  virtual void clear();
};

class Graphics {
 public:
  explicit Graphics(std::shared_ptr<Surface> surface);

  Color foreColor() const { return fore_; }
  void setForeColor(Color c) { fore_ = c; }

  const std::string& textFont() const { return font_; }
  void setTextFont(const std::string& font) { font_ = font; }
  int textSize() const { return size_; }
  void setTextSize(int size) { size_ = size; }
  bool bold() const { return bold_; }
  void setBold(bool on) { bold_ = on; }
  bool italic() const { return italic_; }
  void setItalic(bool on) { italic_ = on; }

  int width() const;
  int height() const;

  // Fills columns x..x+w-1 and rows y..y+h-1 in the drawing colour; nothing for w or h <= 0.
  void fillRect(int x, int y, int w, int h);
  // Fills the rectangle at fractional coordinates, for a surface whose unit is
  // coarser than its device's pixels (a printer page in points): the device's
  // own resolution decides the edges. Nothing for w or h <= 0 or not finite.
  void fillRectF(double x, double y, double w, double h);
  // One pixel wide, both end points included.
  void drawLine(int x1, int y1, int x2, int y2);
  // Text in the current font, size and style; (x, y) is the left end of the
  // baseline, and may fall between pixels.
  void drawString(const std::string& text, double x, double y);
  // How far the text advances when drawn in the current font, size and style:
  // text drawn at x + textWidth(before) goes on where `before` drawn at x ends.
  double textWidth(const std::string& text) const;
  // The picture at its own size with its top left corner at (x, y).
  void drawPicture(const Picture& p, int x, int y);
  // The source rectangle (sx, sy, sw, sh) of p scaled into (x, y, w, h).
  void drawPicture(const Picture& p, int x, int y, int w, int h, int sx, int sy, int sw, int sh);
  // Draws the style's standard warning icon, at most 48 pixels square, at
  // (x, y), so that the caution sign matches the desktop's own alerts; at the
  // pixel ratio of the surface.
  void drawCautionIcon(int x, int y);

  Color pixel(int x, int y) const;

  // Clears the whole surface to white.
  void erase();

  Surface& surface() { return *surface_; }

 private:
  std::shared_ptr<Surface> surface_;
  Color fore_ = kBlack;
  std::string font_ = "System";
  int size_ = 12;
  bool bold_ = false;
  bool italic_ = false;
};

}  // namespace pf
