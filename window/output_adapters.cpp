// The document output's named operations as the window calls them: the
// writers take a snapshot of the window's document, and the reader writes a
// stored document back through the controls' own setters, so that a loaded
// entry text meets the same checks as a typed one.
#include <cstdint>
#include <optional>
#include <string>

#include <QImage>

#include "numtext/numtext.h"
#include "output/doseps.h"
#include "output/eps.h"
#include "output/settings.h"
#include "output/tiff.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "window/globals_window.h"
#include "window/menu_bar.h"
#include "window/module_state.h"
#include "window/window1.h"

namespace {

// The preview picture's pixels, kept alive for as long as a Preview points at them.
// Picture::toImage() gives RGB32, whose rows are exactly width * 4 bytes, so
// the image's bits are the Preview's pixels as they stand.
struct PreviewPixels {
  QImage image;

  std::optional<TIFFModule::Preview> view() const {
    if (image.isNull()) return std::nullopt;
    const int32_t w = image.width(), h = image.height();
    const auto* bits = reinterpret_cast<const uint32_t*>(image.constBits());
    return TIFFModule::Preview{w, h, {bits, size_t(w) * size_t(h)}};
  }
};

PreviewPixels previewPixels() {
  PreviewPixels p;
  if (Globals::theSurfacePic) p.image = Globals::theSurfacePic->toImage();
  return p;
}

// The preview of a document just built stays in the TIFF module's state: its
// size, and its pixel bytes row by row as they stand in the document.
void keepPreview(const TIFFModule::Preview& preview, const std::string& document) {
  TIFFModule::theTIFFscreenW = preview.width;
  TIFFModule::theTIFFscreenH = preview.height;
  const size_t rowLength = 3 * size_t(preview.width);
  const size_t pixelsAt = TIFFModule::kDOSEPSHeaderLength + TIFFModule::kTIFFHeaderLength;
  TIFFModule::theTIFFmap.assign(size_t(preview.height), std::string());
  for (size_t y = 0; y < TIFFModule::theTIFFmap.size(); ++y)
    TIFFModule::theTIFFmap[y] = document.substr(pixelsAt + y * rowLength, rowLength);
}

// A template is named by its bare file name; anything that could lead out of
// the Templates folder is no template of ours.
bool isBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

void Globals::PrefsIn(const std::string& bytes) {
  const engine::Document doc = output::ParsePrefs(bytes, Globals::theCR);
  Window1& w = Window1::instance();

  for (int i = 0; i < engine::kEntryCount; ++i)
    w.find<pf::TextField>(entryFieldName(i + 1)).setText(doc.entries[i]);
  for (int i = 0; i < engine::kEntryCount; ++i) {
    const engine::Rgb c = doc.colours[i];
    w.find<pf::Canvas>(swatchName(i + 1)).graphics().setForeColor(pf::Color::rgb(c.r, c.g, c.b));
  }
  w.find<pf::TextField>("MagText").setText(doc.mag);
  w.find<pf::TextField>("HeightText").setText(doc.height);
  w.find<pf::TextField>("GuardBarText").setText(doc.bwa);
  w.find<pf::TextField>("MarginText").setText(doc.margin);
  // The box's action turns the switch over and redraws; touching the box
  // when the switch already agrees would turn it the wrong way.
  if (doc.expansion != Globals::theExpansion)
    w.find<pf::CheckBox>("CheckBox1").setValue(doc.expansion);

  for (int i = 1; i <= engine::kEntryCount; ++i) w.find<pf::Canvas>(swatchName(i)).refresh(true);
  w.find<pf::Canvas>("CodeCanvas").refresh(true);
}

void Globals::PrefsInFile(const std::string& path) {
  const std::string bytes = pf::files::readAll(path);
  // Read as a block, such a file would empty every entry and parameter: it is
  // no document of ours, and the one in the window stays as it is.
  if (!output::HoldsPrefs(bytes, Globals::theCR))
    throw pf::IOException("\"" + pf::files::fileName(path) +
                          "\" holds no Brindlemark settings, so it was not opened. "
                          "The document is unchanged.");
  Globals::PrefsIn(bytes);
}

void Globals::OpenTemplate(int32_t index) {
  pf::MenuItem* item = menus::FormatsTemplateName(index);
  if (!item)
    throw pf::NilObjectException("The Formats menu has no template item " + num::StrInt(index) +
                                 ".");
  const std::string& name = item->text();
  const std::string path = pf::files::join(pf::templatesFolder(), name);

  // A template deleted since start-up is simply not there: the document stays
  // and the redraw still runs. One that is there but cannot be read stops here.
  if (isBareName(name) && pf::files::exists(path)) Globals::PrefsInFile(path);
  Window1::instance().redraw();
}

std::string Globals::PS_Standard() {
  const PreviewPixels pixels = previewPixels();
  const std::optional<TIFFModule::Preview> preview = pixels.view();
  const output::EpsOutcome outcome =
      output::PS_Standard(snapshot(), preview, TIFFModule::theTIFFByteOrder, Globals::theRat,
                          Globals::units(), SetVersion(), output::DateIt());
  if (!outcome) throw pf::IOException(outcome.failure);
  keepPreview(*preview, outcome.bytes);
  return outcome.bytes;
}
