#include "window/alert_window.h"

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "window/window1.h"

namespace {

// Kept for the whole run once a load succeeds; a failed load is tried again
// by the next sheet, so an icon put in place later still shows.
pf::PicturePtr& iconCache() {
  static pf::PicturePtr icon;
  return icon;
}

}  // namespace

pf::PicturePtr Brindle64() {
  pf::PicturePtr& icon = iconCache();
  if (icon) return icon;
  const std::string folder = pf::resourcesFolder();
  if (folder.empty()) return nullptr;
  icon = pf::Picture::Open(pf::files::join(folder, "Brindle64.pct"));
  if (icon) pf::atQtShutdown(&releaseBrindle64);
  return icon;
}

void releaseBrindle64() { iconCache().reset(); }

AlertWindow& AlertWindow::instance() { return pf::Window::implicitInstance<AlertWindow>(); }

void AlertWindow::Layout() {
  // Only what differs from a window's defaults.
  pf::WindowProps p;
  p.height = 150;
  p.frame = pf::Frame::Sheet;
  p.visible = false;
  applyProps(p);
}

void AlertWindow::CreateControls() {
  auto& message = add<pf::StaticText>("ErrorTextField");
  message.setFont("System", 12, true);
  message.setPlacement({113, 14, 267, 80, {true, true, true, false}});
  message.setMultiline(true);
  message.setAlignment(0);
  message.setText("Error");

  auto& button = add<pf::PushButton>("PushButton1");
  button.setFont("System", 12);
  button.setPlacement({311, 110, 69, 20, {true, true, false, false}});
  button.setDefault(true);
  button.setCaption("Close");
  button.Action = [this] { PushButton1_Action(); };

  auto& icon = add<pf::Canvas>("Canvas1");
  icon.setBackdrop(Brindle64());
  icon.setPlacement({25, 14, 64, 64, {true, true, false, false}});
  icon.Paint = [this](pf::Graphics& g) { Canvas1_Paint(g); };
}

void AlertWindow::Event_Open() { find<pf::PushButton>("PushButton1").setCaption("Close"); }

void AlertWindow::PushButton1_Action() { close(); }

void AlertWindow::Canvas1_Paint(pf::Graphics& g) { g.drawCautionIcon(8, 0); }

// The entry fields go on with their own work at once: the sheet does not block.
void showAlert(const std::string& message) {
  AlertWindow::instance().find<pf::StaticText>("ErrorTextField").setText(message);
  AlertWindow::instance().showWithin(Window1::instance());
}
