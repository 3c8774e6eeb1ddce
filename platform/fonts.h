// The program's font names on Linux: "System" is the UI font at the given
// pixel size, "Geneva" a small sans-serif, "Helvetica" what fontconfig gives.
#pragma once

#include <string>

#include <QFont>

namespace pf {
QFont fontFor(const std::string& family, int size, bool bold = false, bool italic = false);
}
