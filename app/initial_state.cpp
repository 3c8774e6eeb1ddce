// The document's start-up state and every constant the other parts read.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/settings.h"
#include "engine/document.h"
#include "output/tiff.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "window/globals_window.h"
#include "window/module_state.h"
#include "window/window1.h"

namespace {

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + Globals::theCR;
  return text;
}

}  // namespace

// Every control is fetched afresh by name: setting a field's text runs that
// field's own handler, which may touch the window in turn.
void App::SetInitialState() {
  for (int n = 1; n <= engine::kEntryCount; ++n)
    Window1::instance().find<pf::Canvas>(swatchName(n)).graphics().setForeColor(pf::kBlack);
  for (int n = 1; n <= engine::kEntryCount; ++n)
    Window1::instance().find<pf::TextField>(entryFieldName(n)).setText("");
  Window1::instance().find<pf::TextField>("MagText").setText("100");
  Window1::instance().find<pf::TextField>("MarginText").setText("10");
  Window1::instance().find<pf::TextField>("HeightText").setText("10");
  Window1::instance().find<pf::TextField>("GuardBarText").setText("0");

  Globals::theIS = 5.0;
  Globals::MagHigh = 500;
  Globals::MagLow = 50;
  Globals::MarginHigh = 30;
  Globals::MarginLow = 5;
  Globals::HeightHigh = 100;
  Globals::HeightLow = 5;
  Globals::BWAHigh = 250;
  Globals::BWALow = -100;
  // Each derived constant is computed from the single-precision one before it;
  // the geometry depends on these exact bits.
  const engine::Units units = engine::startupUnits();
  Globals::PPM = units.PPM;
  Globals::theModule = units.theModule;
  Globals::theConA = units.theConA;
  Globals::theConZ = units.theConZ;
  Globals::MagStep = 5;
  Globals::MarginStep = 1;
  Globals::HeightStep = 5;
  Globals::BWAStep = 5;

  Globals::theCR = std::string(1, '\r');
  Globals::UKAddress = joinLines(settings::firstContactLines());
  Globals::USAddress = joinLines(settings::secondContactLines());
  TIFFModule::setTIFFdefaults();

  Window1::instance().refresh();
}
