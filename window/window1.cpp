// The main window: its instance, its properties, its window events, its menu
// wiring and the few handlers that only redraw. The controls are built in
// window1_layout.cpp; the drawing of the preview is in redraw.cpp.
#include "window/window1.h"

#include <string>

#include "numtext/numtext.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "window/menu_bar.h"
#include "window/module_state.h"

Window1& Window1::instance() { return pf::Window::implicitInstance<Window1>(); }

void Window1::Layout() {
  setMenuBar(&Menu::instance());
  // Only what differs from a window's defaults.
  pf::WindowProps p;
  p.width = 460;
  p.height = 450;
  p.minWidth = 460;
  p.minHeight = 450;
  p.title = "Brindlemark";
  applyProps(p);
}

void Window1::AddMenuHandlers() {
  bindMenuHandler("FileExport", [this] { return _FileExport_Action(); });
  bindMenuHandler("FileSave", [this] { return _FileSave_Action(); });
  bindMenuHandler("FileOpen", [this] { return _FileOpen_Action(); });
  bindMenuHandler("FilePrint", [this] { return _FilePrint_Action(); });
  bindMenuArrayHandler("FormatsTemplateName",
                       [this](int index) { return _FormatsTemplateName_Action(index); });
}

// Menu-item accessors -------------------------------------------------------

namespace {

pf::MenuItem* itemOf(const Window1& w, const std::string& name, int index = -1) {
  pf::MenuBar* bar = w.menuBar();
  if (!bar) throw pf::NilObjectException("The main window has no menu bar.");
  return bar->find(name, index);
}

}  // namespace

pf::MenuItem* Window1::HelpMenu() { return itemOf(*this, "HelpMenu"); }
pf::MenuItem* Window1::AppleAbout() { return itemOf(*this, "AppleAbout"); }
pf::MenuItem* Window1::HelpGotowebsite() { return itemOf(*this, "HelpGotowebsite"); }
pf::MenuItem* Window1::UntitledMenu0() { return itemOf(*this, "UntitledMenu0"); }
pf::MenuItem* Window1::FormatsTemplateName(int index) {
  return itemOf(*this, "FormatsTemplateName", index);
}
pf::MenuItem* Window1::UntitledMenu1() { return itemOf(*this, "UntitledMenu1"); }
pf::MenuItem* Window1::EditClear() { return itemOf(*this, "EditClear"); }
pf::MenuItem* Window1::EditPaste() { return itemOf(*this, "EditPaste"); }
pf::MenuItem* Window1::EditCopy() { return itemOf(*this, "EditCopy"); }
pf::MenuItem* Window1::EditCut() { return itemOf(*this, "EditCut"); }
pf::MenuItem* Window1::UntitledMenu2() { return itemOf(*this, "UntitledMenu2"); }
pf::MenuItem* Window1::FileQuit() { return itemOf(*this, "FileQuit"); }
pf::MenuItem* Window1::UntitledMenu3() { return itemOf(*this, "UntitledMenu3"); }
pf::MenuItem* Window1::FilePrint() { return itemOf(*this, "FilePrint"); }
pf::MenuItem* Window1::UntitledMenu4() { return itemOf(*this, "UntitledMenu4"); }
pf::MenuItem* Window1::FileExport() { return itemOf(*this, "FileExport"); }
pf::MenuItem* Window1::UntitledMenu5() { return itemOf(*this, "UntitledMenu5"); }
pf::MenuItem* Window1::FileSave() { return itemOf(*this, "FileSave"); }
pf::MenuItem* Window1::FileOpen() { return itemOf(*this, "FileOpen"); }

// Window events --------------------------------------------------------------

void Window1::Event_Open() {
  Globals::theExpansion = false;
  gg = &find<pf::Canvas>("CodeCanvas").graphics();
}

void Window1::Event_Close() { pf::Application::quit(0); }

void Window1::Event_Resized() { redraw(); }

// Only ever enables: the menu layer has disabled these items before the pass.
void Window1::Event_EnableMenuItems() {
  if (!Window1::instance().find<pf::TextField>(entryFieldName(1)).text().empty()) {
    menus::enable(FileSave(), "FileSave");
    menus::enable(FileExport(), "FileExport");
    menus::enable(FilePrint(), "FilePrint");
  }
  for (int32_t i = 0; i < Globals::theFormatSize; ++i)
    menus::enable(FormatsTemplateName(i), "FormatsTemplateName");
}

// Handlers that only redraw, and the hidden test button ------------------------

// The switch is turned over, not copied from the box: the box raises this
// once per change of its value, so the two stay in step either way, also when
// a loaded document sets the box.
void Window1::CheckBox1_Action() {
  Globals::theExpansion = !Globals::theExpansion;
  redraw();
}

void Window1::DrawButton_Action() { redraw(); }

void Window1::PushButton1_Action() {
  find<pf::TextArea>("DisplayField").setText(num::StrInt(Globals::theFormatSize));
}

bool Window1::CodeCanvas_MouseDown(int, int) { return false; }

void Window1::redraw() {
  find<pf::Canvas>("CodeCanvas").refresh(true);
  if (!gg) throw pf::NilObjectException("The preview is drawn only once the main window is open.");
  DrawTheCode(*gg);
}
