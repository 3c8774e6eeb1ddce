#include "app/templates.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "output/doseps.h"
#include "output/eps.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "window/menu_bar.h"
#include "window/module_state.h"

namespace {

constexpr std::string_view kCreator = "KTVP";
constexpr int64_t kDosEpsHeaderLength = int64_t(TIFFModule::kDOSEPSHeaderLength);
constexpr int64_t kCreatorWindow = 256;
using output::kCreatorLine;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

uint32_t littleEndian32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The whole line, start and end, must lie inside the window.
bool hasCreatorLine(std::string_view window) {
  for (size_t at = window.find(kCreatorLine); at != std::string_view::npos;
       at = window.find(kCreatorLine, at + 1)) {
    const size_t end = at + kCreatorLine.size();
    const bool startsLine = at == 0 || isLineEnd(window[at - 1]);
    if (startsLine && end < window.size() && isLineEnd(window[end])) return true;
  }
  return false;
}

void setFirstText(const std::string& text) {
  pf::MenuItem* first = menus::FormatsTemplateName(0);
  if (!first) throw pf::NilObjectException("The Formats menu has no template item.");
  first->setText(text);
}

}  // namespace

bool isOwnDocument(const std::string& path) {
  if (!pf::files::isRegularFile(path)) return false;
  const std::string header = pf::files::readPrefix(path, kDosEpsHeaderLength);
  if (header.size() != size_t(kDosEpsHeaderLength) || !header.starts_with(TIFFModule::kDOSEPSMagic))
    return false;
  const int64_t postScriptAt = littleEndian32(header, 4);
  if (postScriptAt < kDosEpsHeaderLength) return false;
  return hasCreatorLine(pf::files::readAt(path, postScriptAt, kCreatorWindow));
}

// Copies made by git, cp, zip or tar lose the stored codes; a file that has
// none at all is recognised by its content instead, so such templates still list.
// A folder can carry codes too, but only a regular file is a template.
std::string templateCreatorCode(const std::string& path) {
  if (!pf::files::isRegularFile(path)) return {};
  if (std::optional<std::string> creator = pf::files::creatorCode(path)) return *creator;
  if (pf::files::typeCode(path)) return {};
  return isOwnDocument(path) ? std::string(kCreator) : std::string();
}

void ScanTemplates() {
  Globals::theFormatSize = 0;
  const std::string folder = pf::templatesFolder();
  if (!pf::files::exists(folder)) {
    setFirstText("No Templates Directory Found");
    return;
  }
  // Sorted by name, hidden entries included, so the menu reads the same on
  // every machine and "._" files are seen and skipped.
  const std::vector<std::string> names = pf::files::list(folder);
  if (names.empty()) {
    setFirstText("No Templates Found");
    return;
  }
  for (const std::string& name : names) {
    if (!endsWith(name, ".eps")) continue;
    if (name.starts_with("._")) continue;
    if (templateCreatorCode(pf::files::join(folder, name)) != kCreator) continue;
    ++Globals::theFormatSize;
    if (Globals::theFormatSize == 1)
      setFirstText(name);
    else
      FormatsTemplateName::create().setText(name);
  }
}
