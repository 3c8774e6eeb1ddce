// A colour as the program holds it: 8 bits per component, 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace pf {

struct Color {
  uint32_t value = 0;  // 0x00RRGGBB

  static constexpr Color rgb(int r, int g, int b) {
    return Color{(uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255)};
  }
  constexpr int red() const { return int((value >> 16) & 255); }
  constexpr int green() const { return int((value >> 8) & 255); }
  constexpr int blue() const { return int(value & 255); }
  friend constexpr bool operator==(Color, Color) = default;
};

inline constexpr Color kBlack = Color::rgb(0, 0, 0);
inline constexpr Color kWhite = Color::rgb(255, 255, 255);

}  // namespace pf
