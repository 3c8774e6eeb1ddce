// The main window's controls. They come from two row tables, one row per
// entry (field and swatch) and one per parameter (title, field, unit, arrows,
// timers), plus the few single controls. Every control is finished before the
// next one is begun, in the window's creation order: text size, then its
// settings, then its events. Binding the events last keeps construction from
// running any handler (no TextChange for the empty texts, no check-box Action).
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "window/window1.h"

namespace {

using W = Window1;
using Action = void (W::*)();
using MouseDown = bool (W::*)(int, int);
using MouseUp = void (W::*)(int, int);
using Paint = void (W::*)(pf::Graphics&);

// The four flags read left, top, right, bottom, as the names of these constants show. A placement
// carries one of them beside its position and size.
constexpr pf::Locks kLeftTop{true, true, false, false};
constexpr pf::Locks kRightTop{false, true, true, false};
constexpr pf::Locks kLeftRightTop{true, true, true, false};
constexpr pf::Locks kAllEdges{true, true, true, true};

// One entry yields two controls, each with its own place in the creation order. Order numbers are
// shared with the parameter table and the single controls: together they run from 1 to 51, each
// used once, so a new control needs a number that fits into that one sequence.
struct EntryRow {
  int fieldOrder, swatchOrder;  // creation order
  int entry;                    // 1 to 8: names the field and the swatch
  int left, top;                // of the field; its swatch stands 59 pixels to the right
  Action textChange;
  MouseDown mouseDown;
  Paint paint;
};

// A field is 55 pixels wide, so this leaves a gap of 4: the field at 51 ends at 106 and its swatch
// starts at 110.
constexpr int kSwatchOffset = 59;

const EntryRow kEntries[] = {
    {2, 11, 1, 51, 41, &W::DataEntry1_TextChange, &W::Canvas1_MouseDown, &W::Canvas1_Paint},
    {3, 12, 2, 51, 77, &W::DataEntry2_TextChange, &W::Canvas2_MouseDown, &W::Canvas2_Paint},
    {4, 13, 3, 51, 113, &W::DataEntry3_TextChange, &W::Canvas3_MouseDown, &W::Canvas3_Paint},
    {5, 14, 4, 51, 149, &W::DataEntry4_TextChange, &W::Canvas4_MouseDown, &W::Canvas4_Paint},
    {6, 15, 5, 157, 41, &W::DataEntry5_TextChange, &W::Canvas5_MouseDown, &W::Canvas5_Paint},
    {46, 49, 6, 157, 77, &W::DataEntry6_TextChange, &W::Canvas6_MouseDown, &W::Canvas6_Paint},
    {47, 50, 7, 157, 113, &W::DataEntry7_TextChange, &W::Canvas7_MouseDown, &W::Canvas7_Paint},
    {48, 51, 8, 157, 149, &W::DataEntry8_TextChange, &W::Canvas8_MouseDown, &W::Canvas8_Paint},
};

struct NamedOrder {
  int order;
  const char* name;
};

// Both tops derive from the row's fieldTop: raise is 5 above it and lower 10 below, so a field at
// 41 has arrows at 36 and 51. They are stored rather than computed, so moving a row means changing
// all three numbers.
struct Arrow {
  int order;
  const char* name;
  int top;
  MouseUp mouseUp;
  MouseDown mouseDown;
  Paint paint;
};

struct TimerRow {
  int order;
  const char* name;
  Action action;
};

// One parameter row: the field sits 3 pixels above its title and unit label.
struct ParameterRow {
  // Title, field and unit are numbered separately because the creation order cuts across rows:
  // fields 7, 8 and 9 are made before the first title, 17.
  NamedOrder title;
  const char* titleText;
  NamedOrder field;
  NamedOrder unit;
  const char* unitText;
  int fieldTop;
  Action lostFocus, textChange;
  Arrow raise, lower;
  TimerRow up, down;
};

const ParameterRow kParameters[] = {
    {{17, "MagTitle"},
     "Mag Factor:",
     {7, "MagText"},
     {19, "MagScale"},
     "%",
     41,
     &W::MagText_LostFocus,
     &W::MagText_TextChange,
     {34, "MagRaise", 36, &W::MagRaise_MouseUp, &W::MagRaise_MouseDown, &W::MagRaise_Paint},
     {35, "MagLower", 51, &W::MagLower_MouseUp, &W::MagLower_MouseDown, &W::MagLower_Paint},
     {30, "MagUP", &W::MagUP_Action},
     {31, "MagDOWN", &W::MagDOWN_Action}},
    {{18, "HeightTitle"},
     "Height:",
     {8, "HeightText"},
     {20, "HeightScale"},
     "mm",
     77,
     &W::HeightText_LostFocus,
     &W::HeightText_TextChange,
     {28, "HeightRaise", 72, &W::HeightRaise_MouseUp, &W::HeightRaise_MouseDown,
      &W::HeightRaise_Paint},
     {29, "HeightLower", 87, &W::HeightLower_MouseUp, &W::HeightLower_MouseDown,
      &W::HeightLower_Paint},
     {26, "HeightUP", &W::HeightUP_Action},
     {27, "HeightDOWN", &W::HeightDOWN_Action}},
    {{21, "GuardBarTitle"},
     "BWA:",
     {9, "GuardBarText"},
     {22, "GuardBarScale"},
     "mic",
     113,
     &W::GuardBarText_LostFocus,
     &W::GuardBarText_TextChange,
     {36, "GuardBarRaise", 108, &W::GuardBarRaise_MouseUp, &W::GuardBarRaise_MouseDown,
      &W::GuardBarRaise_Paint},
     {37, "GuardBarLower", 123, &W::GuardBarLower_MouseUp, &W::GuardBarLower_MouseDown,
      &W::GuardBarLower_Paint},
     {32, "GuardBarUP", &W::GuardBarUP_Action},
     {33, "GuardBarDOWN", &W::GuardBarDOWN_Action}},
    {{39, "MarginTitle"},
     "Margin:",
     {38, "MarginText"},
     {40, "MarginScale"},
     "mm",
     149,
     &W::MarginText_LostFocus,
     &W::MarginText_TextChange,
     {41, "MarginRaise", 144, &W::MarginRaise_MouseUp, &W::MarginRaise_MouseDown,
      &W::MarginRaise_Paint},
     {42, "MarginLower", 159, &W::MarginLower_MouseUp, &W::MarginLower_MouseDown,
      &W::MarginLower_Paint},
     {43, "MarginUP", &W::MarginUP_Action},
     {44, "MarginDOWN", &W::MarginDOWN_Action}},
};

// Columns from left to right, given the widths used in addParameters and arrow: title 254 to 340,
// field 344 to 392, unit 396 to 422, arrows 428 to 444. Widening one means shifting those after
// it.
constexpr int kTitleLeft = 254, kFieldLeft = 344, kUnitLeft = 396, kArrowLeft = 428;

// Keyboard focus runs through the fields in this order, not in creation
// order: the entries of the first column, the parameter block, then the
// other entries.
const char* const kTabOrder[] = {
    entryFieldName(1), entryFieldName(2), entryFieldName(3), entryFieldName(4), entryFieldName(5),
    "MagText",         "HeightText",      "GuardBarText",    "DrawButton",      "MarginText",
    "CheckBox1",       entryFieldName(6), entryFieldName(7), entryFieldName(8)};

// Builds the controls of one window; each step makes one control whole.
class Builder {
 public:
  explicit Builder(W& w) : w_(w) {}

  // Only queues the step; no control exists until run(). Whatever the step captures by reference
  // must therefore still be alive then.
  void at(int order, std::function<void()> make) { steps_.push_back({order, std::move(make)}); }

  void run() {
    // Sorting lets the tables be queued in any convenient order: PushButton1 is queued after both
    // tables but, with order 1, is made first. Equal numbers would keep their queuing order.
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return a.order < b.order; });
    // A step must not call at(), nor label(), timer() or arrow(), which use it: growing steps_
    // here would invalidate the iteration. field() and canvas() create at once and are meant for
    // use inside a step.
    for (const Step& s : steps_) s.make();
  }

  // Returns the finished field without events, so that the caller can bind them as the last part
  // of the same step.
  pf::TextField& field(const char* name, pf::Placement p, bool enabled) {
    auto& c = w_.add<pf::TextField>(name);
    c.setFont("System", 12);
    c.setPlacement(p);
    c.setEnabled(enabled);
    return c;
  }

  void label(const NamedOrder& n, const char* text, pf::Placement p, int align) {
    // Captures by value because n may be a temporary, as with the "CodeTitle" label, which is gone
    // before run(). The copied name and text pointers stay valid as they point to string literals.
    at(n.order, [=, this] {
      auto& c = w_.add<pf::StaticText>(n.name);
      c.setFont("System", 12);
      c.setPlacement(p);
      c.setText(text);
      c.setAlignment(align);
    });
  }

  pf::Canvas& canvas(const char* name, pf::Placement p) {
    auto& c = w_.add<pf::Canvas>(name);
    c.setPlacement(p);
    return c;
  }

  void timer(const TimerRow& t) {
    at(t.order, [=, this] {
      auto& c = w_.add<pf::Timer>(t.name);
      c.setMode(0);
      c.setPeriod(100);
      c.Action = bind(t.action);
    });
  }

  void arrow(const Arrow& a) {
    at(a.order, [=, this] {
      auto& c = canvas(a.name, {kArrowLeft, a.top, 16, 16, kRightTop});
      c.MouseUp = bind(a.mouseUp);
      c.MouseDown = bind(a.mouseDown);
      c.Paint = bind(a.paint);
    });
  }

  // The handler captures the window pointer and not the Builder, which is a local of
  // CreateControls and is gone by the time an event arrives. The overloads are told apart by the
  // member pointer's type; MouseDown and MouseUp differ only in their return type.
  std::function<void()> bind(Action h) {
    return [w = &w_, h] { (w->*h)(); };
  }
  std::function<bool(int, int)> bind(MouseDown h) {
    return [w = &w_, h](int x, int y) { return (w->*h)(x, y); };
  }
  std::function<void(int, int)> bind(MouseUp h) {
    return [w = &w_, h](int x, int y) { (w->*h)(x, y); };
  }
  std::function<void(pf::Graphics&)> bind(Paint h) {
    return [w = &w_, h](pf::Graphics& g) { (w->*h)(g); };
  }

  W& window() { return w_; }

 private:
  struct Step {
    int order;
    std::function<void()> make;
  };
  W& w_;
  std::vector<Step> steps_;
};

void addEntries(Builder& b) {
  for (const EntryRow& r : kEntries) {
    // The reference to r outlives the loop because it names an element of the constant table. The
    // enabled state is tested through the creation number 2, so renumbering entry 1 would also
    // leave its field disabled.
    b.at(r.fieldOrder, [&b, &r] {
      // Only entry 1 takes typing at first; a redraw opens the field after each filled one.
      auto& f =
          b.field(entryFieldName(r.entry), {r.left, r.top, 55, 22, kLeftTop}, r.fieldOrder == 2);
      f.TextChange = b.bind(r.textChange);
    });
    b.at(r.swatchOrder, [&b, &r] {
      auto& c = b.canvas(swatchName(r.entry), {r.left + kSwatchOffset, r.top, 22, 22, kLeftTop});
      c.MouseDown = b.bind(r.mouseDown);
      c.Paint = b.bind(r.paint);
    });
  }
}

void addParameters(Builder& b) {
  for (const ParameterRow& r : kParameters) {
    // Centres a 16-pixel label on a 22-pixel field: (22 - 16) / 2 = 3, so a field at 41 has its
    // labels at 44.
    const int labelTop = r.fieldTop + 3;
    b.label(r.title, r.titleText, {kTitleLeft, labelTop, 86, 16, kRightTop}, 2);
    b.at(r.field.order, [&b, &r] {
      auto& f = b.field(r.field.name, {kFieldLeft, r.fieldTop, 48, 22, kRightTop}, true);
      f.LostFocus = b.bind(r.lostFocus);
      f.TextChange = b.bind(r.textChange);
    });
    b.label(r.unit, r.unitText, {kUnitLeft, labelTop, 26, 16, kRightTop}, 0);
    b.arrow(r.raise);
    b.arrow(r.lower);
    b.timer(r.up);
    b.timer(r.down);
  }
}

// These steps run after this function has returned. Capturing b and w by reference works because
// both refer to objects owned further up; a plain local captured this way would dangle.
void addSingles(Builder& b) {
  W& w = b.window();
  b.at(1, [&b, &w] {
    auto& c = w.add<pf::PushButton>("PushButton1");
    c.setFont("System", 12);
    c.setPlacement({404, 410, 40, 20, kAllEdges});
    c.setCaption("Test");
    c.setDefault(false);
    c.setVisible(false);
    c.Action = b.bind(&W::PushButton1_Action);
  });
  b.label({10, "CodeTitle"}, "Code:", {13, 44, 40, 16, kLeftTop}, 0);
  b.label({16, "CodeID"}, "Pharmacode", {13, 13, 80, 16, kLeftTop}, 0);
  b.at(23, [&b] {
    // No Paint handler: each redraw draws straight into the canvas, which keeps it.
    auto& c = b.canvas("CodeCanvas", {13, 226, 432, 172, kAllEdges});
    c.MouseDown = b.bind(&W::CodeCanvas_MouseDown);
  });
  b.at(24, [&w] {
    auto& c = w.add<pf::TextArea>("DisplayField");
    c.setFont("Geneva", 9);
    c.setPlacement({110, 4, 334, 31, kLeftRightTop});
    c.setVisible(false);
  });
  b.at(25, [&b, &w] {
    auto& c = w.add<pf::PushButton>("DrawButton");
    c.setFont("System", 12);
    c.setPlacement({381, 191, 60, 20, kRightTop});
    c.setCaption("Draw");
    c.setDefault(true);
    c.Action = b.bind(&W::DrawButton_Action);
  });
  b.at(45, [&b, &w] {
    auto& c = w.add<pf::CheckBox>("CheckBox1");
    c.setFont("System", 12);
    c.setPlacement({51, 191, 180, 20, kLeftTop});
    c.setCaption("Expand multi-colour codes");
    c.setValue(false);
    c.Action = b.bind(&W::CheckBox1_Action);
  });
}

}  // namespace

void Window1::CreateControls() {
  Builder b(*this);
  addEntries(b);
  addParameters(b);
  addSingles(b);
  // Must precede the tab loop, which looks the controls up by name. The three calls above only
  // fill the queue, so their own order has no effect.
  b.run();

  QWidget* previous = nullptr;
  for (const char* name : kTabOrder) {
    QWidget* next = find<pf::Control>(name).widget();
    // Links neighbours pairwise: the 14 names give 13 calls, and the first has no predecessor to
    // link to.
    if (previous) QWidget::setTabOrder(previous, next);
    previous = next;
  }
}
