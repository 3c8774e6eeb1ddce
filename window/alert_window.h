// The alert sheet: the program's one message window, shown on the main window
// by the entry fields when they refuse what was typed.
#pragma once

#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/window.h"

class AlertWindow : public pf::Window {
 public:
  // The open sheet, or a new hidden one.
  static AlertWindow& instance();

  void Layout() override;
  void CreateControls() override;
  void Event_Open() override;
  void PushButton1_Action();
  void Canvas1_Paint(pf::Graphics& g);
};

// The application's icon picture from the resources folder; nullptr when absent.
pf::PicturePtr Brindle64();
void releaseBrindle64();

// Puts `message` on the sheet and shows it on the main window; returns at once.
void showAlert(const std::string& message);
