#include "app/about_window.h"

#include <string>
#include <utility>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "window/globals_window.h"
#include "window/module_state.h"

AboutWindow& AboutWindow::instance() { return pf::Window::implicitInstance<AboutWindow>(); }

void AboutWindow::Layout() {
  // Only what differs from a window's defaults.
  pf::WindowProps p;
  p.width = 480;
  p.height = 220;
  p.frame = pf::Frame::ModalDialog;
  p.centred = true;
  p.title = "About BM";
  applyProps(p);
}

void AboutWindow::CreateControls() {
  auto& version = add<pf::StaticText>("VersionText");
  version.setFont("System", 12);
  version.setPlacement({361, 38, 106, 22, {false, false, true, true}});
  version.setMultiline(false);
  version.setAlignment(2);
  version.setText("Version:");

  auto& logo = add<pf::Canvas>("Canvas1");
  logo.setPlacement({13, 13, 336, 50, {true, true, false, false}});
  logo.Paint = [this](pf::Graphics& g) { Canvas1_Paint(g); };

  auto& contact = add<pf::StaticText>("ContactField");
  contact.setFont("System", 12);
  contact.setPlacement({13, 75, 454, 125, {true, true, false, false}});
  contact.setMultiline(true);
  contact.setAlignment(0);
  contact.setText("");

  auto& timer = add<pf::Timer>("Timer1");
  timer.setMode(0);
  timer.setPeriod(10000);
  timer.Action = [this] { Timer1_Action(); };
}

void AboutWindow::Event_Open() {
  find<pf::StaticText>("VersionText").setText("Version: " + Globals::SetVersion());
  find<pf::StaticText>("ContactField").setText(Globals::UKAddress);
  find<pf::Timer>("Timer1").setMode(1);
}

// The tick belongs to this box: it changes this box's text and never asks for
// "the" about box, which could build a new one after this one has closed.
void AboutWindow::Timer1_Action() {
  find<pf::StaticText>("ContactField").setText(Globals::USAddress);
}

void AboutWindow::Event_Close() { find<pf::Timer>("Timer1").setMode(0); }

bool AboutWindow::Event_MouseDown(int, int) {
  close();
  return false;
}

// The name in black with its seventh to tenth letters in red, over a grey
// copy 2 pixels to the left and 2 lower. Each piece starts where the piece
// before it ends in the font it is drawn in, so that whatever font stands in
// for Helvetica the letters neither overlap nor leave the shadow showing.
void AboutWindow::Canvas1_Paint(pf::Graphics& g) {
  const std::string name = "Brindlemark";
  g.setBold(true);
  g.setItalic(false);
  g.setTextFont("Helvetica");
  g.setTextSize(48);
  g.setForeColor(pf::Color::rgb(127, 127, 127));
  g.drawString(name, 0, 40);
  double x = 2;
  for (const auto& [piece, colour] : {std::pair{name.substr(0, 6), pf::Color::rgb(0, 0, 0)},
                                      std::pair{name.substr(6, 4), pf::Color::rgb(255, 0, 0)},
                                      std::pair{name.substr(10), pf::Color::rgb(0, 0, 0)}}) {
    g.setForeColor(colour);
    g.drawString(piece, x, 38);
    x += g.textWidth(piece);
  }
}
