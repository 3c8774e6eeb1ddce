// The version text written into every document: "major.minor.bug".
#pragma once

#include <cstdint>
#include <string>

namespace output {

// The three version numbers as plain decimal integers joined by "." (2, 1, 0
// give "2.1.0").
std::string SetVersion(int32_t major, int32_t minor, int32_t bug);

}  // namespace output
