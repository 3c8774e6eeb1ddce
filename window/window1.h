// The main window: its controls hold the document. The eight entries and the
// four parameter rows are each served by one mechanism (entries.cpp,
// steppers.cpp, swatches.cpp); the named handlers below are one-line calls into
// them, named as the program's event bindings name them.
#pragma once

#include <array>
#include <string>

#include "engine/document.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/menu.h"
#include "platform/picture.h"
#include "platform/window.h"

// The control names of entry n's field and of its colour swatch, n = 1 to
// kEntryCount (std::out_of_range otherwise). Callers look the names up here
// instead of spelling or rebuilding them, so no two of them can disagree.
inline const char* entryFieldName(int n) {
  static constexpr std::array<const char*, engine::kEntryCount> names = {
      "DataEntry1", "DataEntry2", "DataEntry3", "DataEntry4",
      "DataEntry5", "DataEntry6", "DataEntry7", "DataEntry8"};
  return names.at(size_t(n - 1));
}
inline const char* swatchName(int n) {
  static constexpr std::array<const char*, engine::kEntryCount> names = {
      "Canvas1", "Canvas2", "Canvas3", "Canvas4", "Canvas5", "Canvas6", "Canvas7", "Canvas8"};
  return names.at(size_t(n - 1));
}

class Window1 : public pf::Window {
 public:
  // The one main window, made and constructed on first use.
  static Window1& instance();

  // The preview canvas's drawing context, set by Open.
  pf::Graphics* gg = nullptr;

  // Construction.
  void Layout() override;
  void CreateControls() override;
  void AddMenuHandlers() override;

  // Window events.
  void Event_Open() override;
  void Event_Close() override;
  void Event_Resized() override;
  void Event_EnableMenuItems() override;

  // Hidden test button and the preview canvas's click.
  void PushButton1_Action();
  bool CodeCanvas_MouseDown(int x, int y);
  void DrawButton_Action();
  void CheckBox1_Action();

  // Entry fields 1 to 8 (entries.cpp).
  void DataEntry1_TextChange();
  void DataEntry2_TextChange();
  void DataEntry3_TextChange();
  void DataEntry4_TextChange();
  void DataEntry5_TextChange();
  void DataEntry6_TextChange();
  void DataEntry7_TextChange();
  void DataEntry8_TextChange();
  // The entry check of one field, shared by all eight.
  void entryTextChange(pf::TextField& me);

  // Swatches 1 to 8 (swatches.cpp).
  bool Canvas1_MouseDown(int x, int y);
  bool Canvas2_MouseDown(int x, int y);
  bool Canvas3_MouseDown(int x, int y);
  bool Canvas4_MouseDown(int x, int y);
  bool Canvas5_MouseDown(int x, int y);
  bool Canvas6_MouseDown(int x, int y);
  bool Canvas7_MouseDown(int x, int y);
  bool Canvas8_MouseDown(int x, int y);
  void Canvas1_Paint(pf::Graphics& g);
  void Canvas2_Paint(pf::Graphics& g);
  void Canvas3_Paint(pf::Graphics& g);
  void Canvas4_Paint(pf::Graphics& g);
  void Canvas5_Paint(pf::Graphics& g);
  void Canvas6_Paint(pf::Graphics& g);
  void Canvas7_Paint(pf::Graphics& g);
  void Canvas8_Paint(pf::Graphics& g);
  bool swatchMouseDown(pf::Canvas& me, int entry, int x, int y);
  void swatchPaint(pf::Canvas& me, int entry);

  // Parameter fields and their steppers (steppers.cpp). Row names: "Mag",
  // "Height", "GuardBar", "Margin".
  void MagText_LostFocus();
  void MagText_TextChange();
  void HeightText_LostFocus();
  void HeightText_TextChange();
  void GuardBarText_LostFocus();
  void GuardBarText_TextChange();
  void MarginText_LostFocus();
  void MarginText_TextChange();
  bool MagRaise_MouseDown(int x, int y);
  void MagRaise_MouseUp(int x, int y);
  void MagRaise_Paint(pf::Graphics& g);
  bool MagLower_MouseDown(int x, int y);
  void MagLower_MouseUp(int x, int y);
  void MagLower_Paint(pf::Graphics& g);
  bool HeightRaise_MouseDown(int x, int y);
  void HeightRaise_MouseUp(int x, int y);
  void HeightRaise_Paint(pf::Graphics& g);
  bool HeightLower_MouseDown(int x, int y);
  void HeightLower_MouseUp(int x, int y);
  void HeightLower_Paint(pf::Graphics& g);
  bool GuardBarRaise_MouseDown(int x, int y);
  void GuardBarRaise_MouseUp(int x, int y);
  void GuardBarRaise_Paint(pf::Graphics& g);
  bool GuardBarLower_MouseDown(int x, int y);
  void GuardBarLower_MouseUp(int x, int y);
  void GuardBarLower_Paint(pf::Graphics& g);
  bool MarginRaise_MouseDown(int x, int y);
  void MarginRaise_MouseUp(int x, int y);
  void MarginRaise_Paint(pf::Graphics& g);
  bool MarginLower_MouseDown(int x, int y);
  void MarginLower_MouseUp(int x, int y);
  void MarginLower_Paint(pf::Graphics& g);
  void MagUP_Action();
  void MagDOWN_Action();
  void HeightUP_Action();
  void HeightDOWN_Action();
  void GuardBarUP_Action();
  void GuardBarDOWN_Action();
  void MarginUP_Action();
  void MarginDOWN_Action();

  // Menu-item accessors: the item of that name in the window's menu bar.
  pf::MenuItem* HelpMenu();
  pf::MenuItem* AppleAbout();
  pf::MenuItem* HelpGotowebsite();
  pf::MenuItem* UntitledMenu0();
  pf::MenuItem* FormatsTemplateName(int index);
  pf::MenuItem* UntitledMenu1();
  pf::MenuItem* EditClear();
  pf::MenuItem* EditPaste();
  pf::MenuItem* EditCopy();
  pf::MenuItem* EditCut();
  pf::MenuItem* UntitledMenu2();
  pf::MenuItem* FileQuit();
  pf::MenuItem* UntitledMenu3();
  pf::MenuItem* FilePrint();
  pf::MenuItem* UntitledMenu4();
  pf::MenuItem* FileExport();
  pf::MenuItem* UntitledMenu5();
  pf::MenuItem* FileSave();
  pf::MenuItem* FileOpen();

  // Menu actions (file_commands.cpp).
  bool _FileExport_Action();
  bool _FileSave_Action();
  bool _FileOpen_Action();
  bool _FilePrint_Action();
  bool _FormatsTemplateName_Action(int index);

  // Stepper button pictures (stepper_pictures.cpp): new 16 x 16 pictures.
  pf::PicturePtr DrawLowerDown();
  pf::PicturePtr DrawLowerUp();
  pf::PicturePtr DrawRaiseDown();
  pf::PicturePtr DrawRaiseUp();

  // The redraw's drawing step (redraw.cpp).
  void DrawTheCode(pf::Graphics& g);

  // The redraw as every handler does it: erase the preview canvas, then draw.
  void redraw();
};
