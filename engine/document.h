// The document as plain values: what the main window's controls hold at one
// moment. The engine and the output writers work on this snapshot only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;

  static Rgb fromValue(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  }
  uint32_t value() const { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int kEntryCount = 8;

// Entry letters "a" to "h": each one starts its entry's bars in a flagged
// pattern and so picks that entry's colour.
inline constexpr char kFirstEntryLetter = 'a';
inline constexpr bool isEntryLetter(char c) {
  return c >= kFirstEntryLetter && c < kFirstEntryLetter + kEntryCount;
}

struct Document {
  std::array<std::string, kEntryCount> entries;  // entry texts, UTF-8, entry 1 first
  std::array<Rgb, kEntryCount> colours;          // entry colours
  std::string mag = "100";                       // magnification, percent
  std::string height = "10";                     // bar height, millimetres
  std::string bwa = "0";                         // bar-width adjustment, micrometres
  std::string margin = "10";                     // margin, millimetres
  bool expansion = false;                        // multi-colour expansion switch
};

// The single-precision unit constants the geometry is computed from.
struct Units {
  float PPM = 0.0f;        // points per micrometre
  float theModule = 0.0f;  // bar module at 100 %, points
  float theConA = 0.0f;    // millimetres per point
  float theConZ = 0.0f;    // points per millimetre
};

// The constants exactly as start-up computes them: each derived one in double
// from the single before it, rounded to single when stored.
Units startupUnits();

}  // namespace engine
