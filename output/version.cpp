/*
 * Joins three integers with dots into one text, keeping no state.
 */
#include "output/version.h"

#include "numtext/numtext.h"

namespace output {

std::string SetVersion(int32_t major, int32_t minor, int32_t bug) {
  return num::StrInt(major) + "." + num::StrInt(minor) + "." + num::StrInt(bug);
}

}  // namespace output
