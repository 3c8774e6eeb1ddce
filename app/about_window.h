// The about box: logo, version text, and the two contact texts in turn.
#pragma once

#include "platform/window.h"

namespace pf {
class Graphics;
}

class AboutWindow : public pf::Window {
 public:
  // The open about box, or a new one (shown at once).
  static AboutWindow& instance();

  void Layout() override;
  void CreateControls() override;
  void Event_Open() override;
  void Event_Close() override;
  bool Event_MouseDown(int x, int y) override;
  void Canvas1_Paint(pf::Graphics& g);
  void Timer1_Action();
};
