// libFuzzer target for the settings-block reader: whatever file Open or a
// template hands it, the reader returns, and the block that the next save
// writes for what it read is one block of 39 lines that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "output/settings.h"

namespace {

auto fields(const engine::Document& d) {
  return std::tie(d.entries, d.colours, d.mag, d.height, d.bwa, d.margin, d.expansion);
}

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const engine::Document doc = output::ParsePrefs(bytes, "\r");

  const std::string next = output::PrefsOut(doc, "1.2.0", "\r");
  // Nothing read may end a comment line early in the next save.
  require(next.find_first_of("\n\f") == std::string::npos);
  size_t lineEnds = 0;
  for (char c : next) lineEnds += c == '\r';
  require(lineEnds == 39);
  require(next.ends_with("\r%%brmk Saved"));
  const engine::Document again = output::ParsePrefs(next, "\r");
  require(fields(again) == fields(doc));
  return 0;
}
