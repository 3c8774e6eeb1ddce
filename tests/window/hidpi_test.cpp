// On a 2x screen the canvases have twice the pixels each way and draw into
// them at that resolution, while what the program keeps and writes (the
// preview picture at one pixel per point, the TIFF preview) stays as on an
// ordinary screen. The windows are moved between the two screens of the
// test platform (see two_screens_main.cpp).
#include <cstdint>
#include <cstring>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include "output/doseps.h"
#include "tests/platform/platform_fixture.h"
#include "tests/window/window_fixture.h"
#include "window/alert_window.h"
#include "window/module_state.h"

namespace {

using pftest::PlatformGui;
using pftest::TestWindow;

constexpr const char* kOrdinary = "Ordinary";
constexpr const char* kDouble = "Double";

QScreen* screenNamed(const QString& name) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == name) return s;
  return nullptr;
}

void putOn(QWidget* top, const char* screen) {
  QScreen* s = screenNamed(screen);
  ASSERT_NE(s, nullptr) << screen;
  top->move(s->geometry().topLeft() + QPoint(20, 20));
  top->windowHandle()->setScreen(s);
  QCoreApplication::processEvents();
}

QRgb rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFFu; }

// The image with every pixel made a 2 x 2 block: what pixel doubling shows.
QImage doubled(const QImage& img) {
  QImage big = img.scaled(img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  big.setDevicePixelRatio(1);
  return big.convertToFormat(QImage::Format_RGB32);
}

QImage plain(QImage img) {
  img.setDevicePixelRatio(1);
  return img.convertToFormat(QImage::Format_RGB32);
}

TEST(TwoScreens, AreTheOnesTheseTestsExpect) {
  ASSERT_NE(screenNamed(kOrdinary), nullptr);
  ASSERT_NE(screenNamed(kDouble), nullptr);
  EXPECT_EQ(screenNamed(kOrdinary)->devicePixelRatio(), 1.0);
  EXPECT_EQ(screenNamed(kDouble)->devicePixelRatio(), 2.0);
}

TEST_F(PlatformGui, ACanvasTakesTheDevicePixelsOfItsScreenAndKeepsWhatWasDrawn) {
  pf::Canvas* canvas = nullptr;
  int paints = 0;
  TestWindow& w = makeWindow([&](TestWindow& win) {
    canvas = &win.add<pf::Canvas>("C");
    canvas->setPlacement({0, 0, 20, 10, {}});
    canvas->Paint = [&](pf::Graphics&) { ++paints; };
  });
  putOn(w.host(), kOrdinary);
  pf::Graphics& g = canvas->graphics();
  g.setForeColor(pf::Color::rgb(255, 0, 0));
  g.fillRect(3, 2, 1, 1);
  EXPECT_EQ(canvas->image().size(), QSize(20, 10));

  const int paintsBefore = paints;
  putOn(w.host(), kDouble);
  const QImage kept = canvas->image();
  EXPECT_EQ(kept.size(), QSize(40, 20));
  EXPECT_EQ(kept.devicePixelRatio(), 2.0);
  EXPECT_GT(paints, paintsBefore) << "painted again, as after a resize";
  for (int y = 4; y <= 5; ++y)
    for (int x = 6; x <= 7; ++x) EXPECT_EQ(rgb(kept, x, y), 0xFF0000u) << x << "," << y;
  EXPECT_EQ(g.pixel(3, 2), pf::Color::rgb(255, 0, 0));
  EXPECT_EQ(g.pixel(4, 2), pf::kWhite);
  EXPECT_EQ(g.width(), 20);  // drawing stays in canvas pixels

  // Drawn now at two device pixels per canvas pixel: a one-pixel line covers
  // two device rows, a one-pixel square four device pixels, nothing more.
  g.setForeColor(pf::kBlack);
  g.drawLine(0, 8, 19, 8);
  g.fillRect(10, 5, 1, 1);
  const QImage img = canvas->image();
  for (int y : {15, 18}) EXPECT_EQ(rgb(img, 5, y), 0xFFFFFFu) << y;
  for (int y : {16, 17}) EXPECT_EQ(rgb(img, 5, y), 0u) << y;
  for (int y = 9; y <= 12; ++y)
    for (int x = 19; x <= 22; ++x) {
      const bool inside = x >= 20 && x <= 21 && y >= 10 && y <= 11;
      EXPECT_EQ(rgb(img, x, y), inside ? 0u : 0xFFFFFFu) << x << "," << y;
    }

  putOn(w.host(), kOrdinary);
  EXPECT_EQ(canvas->image().size(), QSize(20, 10));
  EXPECT_EQ(g.pixel(3, 2), pf::Color::rgb(255, 0, 0));
  w.close();
  QCoreApplication::processEvents();
}

// The TIFF preview inside a saved document, by the offsets in its DOS EPS header.
std::string tiffOf(const std::string& eps) {
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(eps.at(at + size_t(i)));
    return v;
  };
  if (eps.size() < TIFFModule::kDOSEPSHeaderLength || !eps.starts_with(TIFFModule::kDOSEPSMagic))
    return {};
  return eps.substr(word(20), word(24));
}

struct Drawn {
  QImage preview;  // the preview picture the EPS preview is made of
  std::string tiff;
  QImage canvas, swatch, arrow;
};

class HiDpiMainWindow : public MainWindowTest {
 protected:
  void TearDown() override {
    putOn(w->host(), kOrdinary);
    MainWindowTest::TearDown();
  }

  Drawn drawOn(const char* screen) {
    putOn(w->host(), screen);
    pressDraw();
    Drawn d;
    if (Globals::theSurfacePic) d.preview = Globals::theSurfacePic->toImage();
    d.tiff = tiffOf(Globals::PS_Standard());
    d.canvas = preview().image();
    d.swatch = canvas(swatchName(2)).image();
    d.arrow = canvas("MagRaise").image();
    return d;
  }
};

TEST_F(HiDpiMainWindow, CanvasesDrawAtTwiceThePixelsAndThePreviewAndTiffStayTheSame) {
  field(entryFieldName(1)).setText("123");
  field(entryFieldName(2)).setText("45");
  field(entryFieldName(3)).setText("7");
  canvas(swatchName(2)).graphics().setForeColor(pf::Color::rgb(200, 30, 60));
  canvas(swatchName(2)).refresh(true);

  const Drawn one = drawOn(kOrdinary);
  const Drawn two = drawOn(kDouble);

  ASSERT_FALSE(one.preview.isNull());
  EXPECT_EQ(two.preview, one.preview);
  ASSERT_FALSE(one.tiff.empty());
  EXPECT_EQ(two.tiff, one.tiff);

  EXPECT_EQ(one.canvas.devicePixelRatio(), 1.0);
  EXPECT_EQ(two.canvas.devicePixelRatio(), 2.0);
  EXPECT_EQ(two.canvas.size(), one.canvas.size() * 2);
  // The bars' edges and the labels are drawn at the finer pixels, not copied
  // from the ordinary ones.
  EXPECT_NE(plain(two.canvas), doubled(one.canvas));
  // The top left corner mark's level stroke, from (27, 20) to (30, 20), is as
  // thick as on an ordinary screen: two device rows (its upright stroke
  // rises from x 30).
  for (int x = 54; x <= 61; ++x) {
    if (x < 60) {
      EXPECT_EQ(rgb(two.canvas, x, 39), 0xFFFFFFu) << x;
    }
    EXPECT_EQ(rgb(two.canvas, x, 40), 0u) << x;
    EXPECT_EQ(rgb(two.canvas, x, 41), 0u) << x;
    EXPECT_EQ(rgb(two.canvas, x, 42), 0xFFFFFFu) << x;
  }
  EXPECT_EQ(rgb(two.canvas, 53, 40), 0xFFFFFFu);

  EXPECT_EQ(two.swatch.size(), one.swatch.size() * 2);
  for (int y = 0; y < two.swatch.height(); ++y)
    for (int x = 0; x < two.swatch.width(); ++x)
      ASSERT_EQ(rgb(two.swatch, x, y), 0xC81E3Cu) << x << "," << y;

  // The arrow's picture is a design in whole pixels: each of them covers its
  // 2 x 2 device pixels exactly, never blurred by smoothing.
  ASSERT_EQ(one.arrow.size(), QSize(16, 16));
  EXPECT_EQ(plain(two.arrow), doubled(w->DrawRaiseUp()->toImage()));
}

// Device pixels of the image that differ from the others of their 2 x 2 block:
// none where a picture of ordinary pixels was doubled.
int finerThanDoubled(const QImage& img, const QRect& area) {
  const QImage p = plain(img);
  int finer = 0;
  for (int y = area.top(); y + 1 <= area.bottom(); y += 2)
    for (int x = area.left(); x + 1 <= area.right(); x += 2) {
      const QRgb c = rgb(p, x, y);
      finer += rgb(p, x + 1, y) != c || rgb(p, x, y + 1) != c || rgb(p, x + 1, y + 1) != c;
    }
  return finer;
}

// The alert sheet's caution sign is made at the screen's pixels, not made at
// ordinary ones and doubled.
TEST_F(HiDpiMainWindow, TheCautionSignIsDrawnAtTheScreensPixels) {
  putOn(w->host(), kDouble);
  showAlert("Numbers Only Please!");
  AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
  ASSERT_NE(sheet, nullptr);
  putOn(sheet->host(), kDouble);
  pf::Canvas& icon = sheet->find<pf::Canvas>("Canvas1");
  icon.refresh(true);
  QCoreApplication::processEvents();
  const QImage img = icon.image();
  ASSERT_EQ(img.devicePixelRatio(), 2.0);
  // The sign stands at (8, 0), at most 48 canvas pixels on a side.
  EXPECT_GT(finerThanDoubled(img, QRect(16, 0, 96, 96)), 0);
  sheet->close();
  QCoreApplication::processEvents();
}

}  // namespace
