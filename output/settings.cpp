/*
 * Stores a document as a flat run of prefixed comment lines and reads it back by position alone.
 * No line names its field, so the order of writes in PrefsOut and the value numbers in ParsePrefs
 * must change together, and a new order would misread documents already saved. Field texts pass
 * through CutAtControl in both directions, so one value cannot spill into another line.
 */
#include "output/settings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "numtext/numtext.h"

namespace output {

namespace {

constexpr std::string_view kPrefix = "%%brmk ";
constexpr int kValueCount = 39;

// Value numbers (from 1) of the block, after the eight entry texts and the
// twenty-four colour components.
constexpr int kMagValue = 33, kHeightValue = 34, kBWAValue = 35, kMarginValue = 36;
// Value 37, the version text, is not read back; value 39 is the closing "Saved".
constexpr int kSwitchValue = 38;

uint8_t componentFromText(std::string_view text) {
  const double v = num::Val(text);
  if (!std::isfinite(v)) return 0;
  // Clamping precedes the narrowing, so 300 gives 255 rather than wrapping to 44.
  return static_cast<uint8_t>(std::clamp(num::ToInt(v), 0, 255));
}

}  // namespace

std::string CutAtControl(std::string_view text) {
  const auto control = std::find_if(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and count as controls,
    // cutting UTF-8 text short.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
  });
  std::string kept(text.begin(), control);
  std::replace(kept.begin(), kept.end(), '\t', ' ');
  return kept;
}

std::string PrefsOut(const engine::Document& doc, std::string_view version,
                     std::string_view lineSeparator) {
  const std::string separator = std::string(lineSeparator) + std::string(kPrefix);
  std::string out = separator;
  // Appends the separator of the following value, so "Saved" needs none of its own.
  const auto value = [&](std::string_view v) {
    out += CutAtControl(v);
    out += separator;
  };
  for (const std::string& entry : doc.entries) value(entry);
  for (const engine::Rgb& c : doc.colours) {
    value(num::StrInt(c.r));
    value(num::StrInt(c.g));
    value(num::StrInt(c.b));
  }
  value(doc.mag);
  value(doc.height);
  value(doc.bwa);
  value(doc.margin);
  value(version);
  value(doc.expansion ? "True" : "False");
  out += "Saved";
  return out;
}

bool HoldsPrefs(std::string_view bytes, std::string_view lineSeparator) {
  return bytes.find(std::string(lineSeparator) + std::string(kPrefix)) != std::string_view::npos;
}

engine::Document ParsePrefs(std::string_view bytes, std::string_view lineSeparator) {
  const std::string separator = std::string(lineSeparator) + std::string(kPrefix);
  // values[k - 1] is value k: the text between separator k and separator k + 1.
  // The search stops at the 39th separator; what follows it is never read.
  std::array<std::string, kValueCount> values{};
  size_t at = bytes.find(separator);
  for (int k = 0; k < kValueCount && at != std::string_view::npos; ++k) {
    const size_t start = at + separator.size();
    at = k + 1 < kValueCount ? bytes.find(separator, start) : std::string_view::npos;
    // Without a further separator the piece runs to the end of the bytes, and CutAtControl then
    // drops everything from the line end on.
    values[k] = CutAtControl(bytes.substr(start, at == std::string_view::npos ? at : at - start));
  }
  const auto value = [&](int number) { return values[number - 1]; };

  engine::Document doc;
  for (int i = 0; i < engine::kEntryCount; ++i) doc.entries[i] = value(1 + i);
  for (int i = 0; i < engine::kEntryCount; ++i) {
    // Value number of the red component: 9 for entry 0, 12 for entry 1. As values counts from 0,
    // red itself is at red - 1.
    const int red = engine::kEntryCount + 1 + 3 * i;
    doc.colours[i] = engine::Rgb{componentFromText(values[red - 1]), componentFromText(values[red]),
                                 componentFromText(values[red + 1])};
  }
  doc.mag = value(kMagValue);
  doc.height = value(kHeightValue);
  doc.bwa = value(kBWAValue);
  doc.margin = value(kMarginValue);
  doc.expansion = values[kSwitchValue - 1] == "True";
  return doc;
}

}  // namespace output
