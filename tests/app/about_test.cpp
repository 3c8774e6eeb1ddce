// The about box, chosen from the menu as the user does; the test fires the
// ten-second timer itself.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "app/about_window.h"
#include "app/app.h"
#include "app/startup.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/picture.h"
#include "tests/fixtures/program_fixture.h"
#include "window/menu_bar.h"
#include "window/module_state.h"

namespace {

// The fixture reaches the box through the menu and reads it through its named controls. The
// helpers that look for a box do so with findOpen or the open list, which build nothing, so a
// missing box shows up as nullptr or a count of zero.
class AboutTest : public ProgramTest {
 protected:
  // The application object comes first, since the handlers are added for it. The two address texts
  // differ, so a test can tell from ContactField alone whether the box is at its first or its
  // second text.
  void SetUp() override {
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    Globals::UKAddress = "First\rcontact\r";
    Globals::USAddress = "Second\r";
  }

  static AboutWindow* chooseAbout() {
    Menu::instance().choose(*menus::AppleAbout());
    return pf::Window::findOpen<AboutWindow>();
  }
  // The comparison adds 1 for an open AboutWindow and 0 for a window of another class. A closed
  // box has left the list and is not counted, even while it still awaits deletion.
  static int openBoxes() {
    int n = 0;
    for (pf::Window* w : pf::Window::openWindows()) n += dynamic_cast<AboutWindow*>(w) != nullptr;
    return n;
  }
  // A missing control makes find throw NilObjectException, so the test fails there instead of
  // comparing an empty text.
  static std::string contact(AboutWindow& box) {
    return box.find<pf::StaticText>("ContactField").text();
  }
  static pf::Timer& timer(AboutWindow& box) { return box.find<pf::Timer>("Timer1"); }
};

TEST_F(AboutTest, ShowsVersionThenFirstContactTextAndStartsTheTimer) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  // The three numbers are joined by dots without padding: 3, 0 and 12 would give "3.0.12".
  const std::string version = std::to_string(BRM_VERSION_MAJOR) + "." +
                              std::to_string(BRM_VERSION_MINOR) + "." +
                              std::to_string(BRM_VERSION_BUG);
  EXPECT_EQ(box->find<pf::StaticText>("VersionText").text(), "Version: " + version);
  EXPECT_EQ(contact(*box), "First\rcontact\r");
  EXPECT_EQ(timer(*box).mode(), 1);
  // The period is in milliseconds, so 10000 is the ten seconds.
  EXPECT_EQ(timer(*box).period(), 10000);
  EXPECT_EQ(box->props().title, "About BM");
  EXPECT_TRUE(box->host()->isVisible());
}

TEST_F(AboutTest, TimerShowsTheSecondContactText) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  // Firing by hand runs the tick inside this call, so the test needs neither a wait nor an event
  // loop.
  timer(*box).fire();
  EXPECT_EQ(contact(*box), "Second\r");
}

TEST_F(AboutTest, ChoosingAboutAgainKeepsTheOneBoxAndDoesNotRestart) {
  AboutWindow* box = chooseAbout();
  // The tick moves the box on to its second text first. Without it, a box opened twice would look
  // the same as one left alone.
  timer(*box).fire();
  EXPECT_EQ(chooseAbout(), box);
  EXPECT_EQ(openBoxes(), 1);
  EXPECT_EQ(contact(*box), "Second\r") << "a second Open would have shown the first text again";
}

TEST_F(AboutTest, ClickClosesTheBoxAndTheNextOneStartsAfresh) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  // The point is in the coordinates of the content widget, not of the frame. The click is
  // delivered before mouseClick returns, so the next line can already expect the box to be gone.
  QTest::mouseClick(box->content(), Qt::LeftButton, {}, QPoint(240, 210));
  EXPECT_EQ(pf::Window::findOpen<AboutWindow>(), nullptr);

  AboutWindow* next = chooseAbout();
  ASSERT_NE(next, nullptr);
  // The earlier box closed before its tick, so this checks that a new box sets its own text and
  // timer.
  EXPECT_EQ(contact(*next), "First\rcontact\r");
  EXPECT_EQ(timer(*next).mode(), 1);
}

// A tick that arrives for a closed box changes that box alone: it never
// builds a new one.
TEST_F(AboutTest, ClosingStopsTheTimerAndALateTickBuildsNoBox) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  box->close();
  // Closing takes the window off the open list at once but defers its deletion, so box and its
  // controls can still be reached here. That holds only while no event loop runs in between.
  pf::Timer& t = timer(*box);  // the box is deleted later, not yet
  EXPECT_EQ(t.mode(), 0);
  t.fire();
  // findOpen is needed here: AboutWindow::instance() would itself build the box whose absence is
  // being checked.
  EXPECT_EQ(pf::Window::findOpen<AboutWindow>(), nullptr);
}

// Records the text that a painter draws: what, where, in which font and colour.
class TextRecorder : public QPaintDevice {
 public:
  // The position is in device coordinates, after the painter's transform. Font and colour are
  // copies, so an entry stays valid when the painter has moved on or ended.
  struct Drawn {
    QString text;
    QPointF at;
    QFont font;
    QColor colour;
  };
  std::vector<Drawn> drawn;

  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  // QPainter and the font code ask the device for its size and resolution. Width and height match
  // RecordingSurface, and 96 dots per inch is given for both the logical and the physical
  // resolution. An unlisted metric answers 0.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return 336;
      case PdmHeight:
        return 50;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // Qt wants this ratio as a fixed-point integer, so a ratio of 1 is the scale factor
        // itself, not 1.
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  // A paint engine that keeps text items and drops the rest. drawPixmap and updateState are pure
  // virtual in QPaintEngine and so need bodies, and begin must return true or the painter would
  // not become active.
  class Engine : public QPaintEngine {
   public:
    explicit Engine(TextRecorder& r) : r_(r) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
      // The point is mapped through the current transform, so text drawn at (0, 0) after a
      // translation by (2, 38) is recorded at (2, 38). The colour comes from the pen, which is
      // what QPainter draws text with.
      r_.drawn.push_back(
          {item.text(), painter()->transform().map(p), item.font(), painter()->pen().color()});
    }
    Type type() const override { return QPaintEngine::User; }

   private:
    TextRecorder& r_;
  };
  // Mutable because paintEngine is const yet hands out a pointer that can be written through. The
  // engine holds a reference to this recorder, so the recorder must stay where it was built.
  mutable Engine engine_{*this};
};

class RecordingSurface : public pf::Surface {
 public:
  TextRecorder device;
  // Each call opens its own painter and ends it on return, so pen and font do not carry over from
  // one call to the next, while the device's list goes on growing.
  void paint(const std::function<void(QPainter&)>& op) override {
    QPainter p(&device);
    op(p);
  }
  pf::Color pixel(int, int) const override { return pf::kWhite; }
  int width() const override { return 336; }
  int height() const override { return 50; }
};

// Another family stands in for "Helvetica" while it lives.
struct StandIn {
  // The substitution is global to the process. The destructor removes the whole list for
  // "Helvetica", not just this entry, so two of these must not overlap.
  explicit StandIn(const QString& family) { QFont::insertSubstitution("Helvetica", family); }
  ~StandIn() { QFont::removeSubstitutions("Helvetica"); }
};

// Each piece of the name starts where the piece before it ends, measured in
// the font it was drawn in, whichever font that is.
TEST_F(AboutTest, LogoPiecesTouchInTheFontTheyAreDrawnIn) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  std::vector<double> redStarts;
  for (const QString& standIn : {QString(), QStringLiteral("DejaVu Serif")}) {
    // Living inside the loop body, the substitution ends with each pass, also when the pass is cut
    // short by continue or by a failed assertion.
    std::optional<StandIn> substitution;
    if (!standIn.isEmpty()) substitution.emplace(standIn);
    const QString family = QFontInfo(pf::fontFor("Helvetica", 48, true)).family();
    SCOPED_TRACE(family.toStdString());
    if (!standIn.isEmpty() && !family.startsWith(standIn)) continue;  // not installed here

    auto surface = std::make_shared<RecordingSurface>();
    pf::Graphics g(surface);
    box->Canvas1_Paint(g);
    const auto& drawn = surface->device.drawn;
    // The whole name in grey comes first, then its three coloured pieces. The assertion stops the
    // test before the indexing below could run past the end.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].text, "Brindlemark");
    EXPECT_EQ(drawn[0].at, QPointF(0, 40));
    EXPECT_EQ(drawn[0].colour, QColor(127, 127, 127));

    const QStringList pieces{"Brindl", "emar", "k"};
    const std::vector<QColor> colours{Qt::black, Qt::red, Qt::black};
    // The pieces start at (2, 38), two pixels right of and above the grey name at (0, 40), so the
    // grey shows beneath as a shadow.
    double x = 2;
    for (int i = 0; i < 3; ++i) {
      const auto& piece = drawn[size_t(i) + 1];
      EXPECT_EQ(piece.text, pieces[i]);
      EXPECT_EQ(piece.colour, colours[size_t(i)]);
      EXPECT_TRUE(piece.font.bold());
      EXPECT_EQ(piece.font.pixelSize(), 48);
      EXPECT_DOUBLE_EQ(piece.at.y(), 38);
      EXPECT_NEAR(piece.at.x(), x, 1e-9) << pieces[i].toStdString();
      // The advance is taken from the recorded font. If "Brindl" measured 150, "emar" would have
      // to start at 152.
      x += QFontMetricsF(piece.font).horizontalAdvance(piece.text);
    }
    // Entry 2 is the red piece, whose start depends on the width of "Brindl" and so on the font.
    redStarts.push_back(drawn[2].at.x());
  }
  if (redStarts.size() == 2) {
    EXPECT_NE(redStarts[0], redStarts[1]) << "the two fonts gave one place";
  }
}

// Drawn for real: red ink only where the red letters stand.
TEST_F(AboutTest, LogoIsRedOnlyInItsMiddleLetters) {
  AboutWindow* box = chooseAbout();
  ASSERT_NE(box, nullptr);
  pf::PicturePtr pic = pf::Picture::NewPicture(336, 50, 32);
  box->Canvas1_Paint(pic->graphics());
  const QImage img = pic->toImage();
  const QFontMetricsF metrics(pf::fontFor("Helvetica", 48, true));
  // The 2 is the left offset of the first piece; the red range then follows from the advances in
  // the same font.
  const double redFrom = 2 + metrics.horizontalAdvance("Brindl");
  const double redTo = redFrom + metrics.horizontalAdvance("emar");
  int red = 0, grey = 0, black = 0, redOutside = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // The mask drops the alpha byte, leaving the bare colour for the comparisons.
      const QRgb p = img.pixel(x, y) & 0xFFFFFF;
      // Only exact colours count. Blended edge pixels match none of the three, so the totals come
      // from the solid inside of the letters.
      red += p == 0xFF0000;
      grey += p == 0x7F7F7F;
      black += p == 0x000000;
      // Anti-aliasing may reach a pixel beyond the letters' advance.
      redOutside += p == 0xFF0000 && (x < redFrom - 1 || x > redTo + 1);
    }
  // These minimums matter for the last check: on a blank picture no red would lie outside either,
  // and it would pass for nothing.
  EXPECT_GT(red, 100);
  EXPECT_GT(grey, 100);
  EXPECT_GT(black, 100);
  EXPECT_EQ(redOutside, 0);
}

}  // namespace
