// The main window after start-up, made the active window so that typing and
// the keyboard focus reach its fields, with the alert sheet at hand.
#pragma once

#include <optional>
#include <string>

#include <QTest>

#include "tests/window/window_fixture.h"
#include "window/alert_window.h"

class EditingTest : public MainWindowTest {
 protected:
  EditingTest() { activate = true; }

  // The message on the open alert sheet; nothing when no sheet is open.
  static std::optional<std::string> sheetMessage() {
    AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
    if (!sheet) return std::nullopt;
    return sheet->find<pf::StaticText>("ErrorTextField").text();
  }
  static void closeSheet() {
    if (AlertWindow* sheet = pf::Window::findOpen<AlertWindow>()) sheet->close();
  }
};
