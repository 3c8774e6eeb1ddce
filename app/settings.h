// The program's few settings: the product page address and the two contact
// texts of the about box. Neutral, clearly fictional values.
#pragma once

#include <string>
#include <vector>

namespace settings {
std::string productPageUrl();
std::vector<std::string> firstContactLines();   // seven lines
std::vector<std::string> secondContactLines();  // six lines
}  // namespace settings
