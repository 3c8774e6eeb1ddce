/*
 * Components become whole percents; each ink is the distance below the brightest, and K is the
 * brightest's distance below 100.
 */
#include "engine/colour.h"

#include <algorithm>
#include <cmath>

#include "numtext/numtext.h"

namespace engine {

std::string RGBtoCMYK(Rgb colour) {
  const auto percent = [](uint8_t component) {
    return static_cast<float>(std::round(static_cast<double>(component) / 2.55));
  };
  const float r = percent(colour.r), g = percent(colour.g), b = percent(colour.b);
  const float mx = std::max({r, g, b});
  // Dividing in double and narrowing once lands on the float nearest the hundredth, so 29 prints
  // as 0.29.
  const auto hundredths = [](float whole) {
    return static_cast<float>(static_cast<double>(whole) / 100.0);
  };
  const float k = static_cast<float>((100.0 - static_cast<double>(mx)) / 100.0);
  const float c = hundredths(mx - r), m = hundredths(mx - g), y = hundredths(mx - b);
  return num::StrSingle(c) + " " + num::StrSingle(m) + " " + num::StrSingle(y) + " " +
         num::StrSingle(k);
}

}  // namespace engine
