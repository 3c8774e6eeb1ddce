// The main window as the user meets it after start-up, with the standard
// dialogs answered by a double and the preview's redraws counted.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "window/alert_window.h"
#include "app/app.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "tests/fixtures/quiet_dialogs.h"
#include "window/window1.h"

struct PickerCall {
  pf::Color initial;
  std::string prompt;
};

class DialogsDouble : public QuietDialogs {
 public:
  std::optional<pf::Color> answer;  // nothing: the user cancels
  std::vector<PickerCall> picks;

  std::optional<pf::Color> pickColor(pf::Color initial, const std::string& prompt) override {
    picks.push_back({initial, prompt});
    return answer;
  }
};

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<DialogsDouble>();
    dialogs = d.get();
    pf::setDialogs(std::move(d));
    w = &Window1::instance();
    App::instance().SetInitialState();
    w->host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->host()));
    QCoreApplication::processEvents();  // the first paints after showing
    // Every redraw erases the preview canvas first, which repaints it.
    pf::Canvas& preview = w->find<pf::Canvas>("CodeCanvas");
    priorPreviewPaint = preview.Paint;
    preview.Paint = [this](pf::Graphics& g) {
      ++redraws;
      if (priorPreviewPaint) priorPreviewPaint(g);
    };
  }

  void TearDown() override {
    w->find<pf::Canvas>("CodeCanvas").Paint = priorPreviewPaint;
    // A handler that threw would have been reported through the dialogs.
    EXPECT_EQ(dialogs->errors, std::vector<std::string>{});
  }

  pf::TextField& field(const std::string& name) { return w->find<pf::TextField>(name); }
  pf::Canvas& canvas(const std::string& name) { return w->find<pf::Canvas>(name); }
  pf::PushButton& drawButton() { return w->find<pf::PushButton>("DrawButton"); }

  // The message on the open alert sheet; nothing when no sheet is open.
  static std::optional<std::string> sheetMessage() {
    AlertWindow* sheet = pf::Window::findOpen<AlertWindow>();
    if (!sheet) return std::nullopt;
    return sheet->find<pf::StaticText>("ErrorTextField").text();
  }
  static void closeSheet() {
    if (AlertWindow* sheet = pf::Window::findOpen<AlertWindow>()) sheet->close();
  }

  DialogsDouble* dialogs = nullptr;
  Window1* w = nullptr;
  int redraws = 0;
  std::function<void(pf::Graphics&)> priorPreviewPaint;
};
