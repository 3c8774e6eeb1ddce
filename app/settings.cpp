#include "app/settings.h"

// Placeholder organisation and numbers: every value here is fictional on
// purpose (reserved .invalid domain, all-zero numbers).
namespace settings {

std::string productPageUrl() { return "https://www.example.invalid/brindlemark/"; }

std::vector<std::string> firstContactLines() {
  return {
      "Brindlemark Example Ltd",
      "Unit 0, Example Court",
      "1 Sample Street",
      "Exampletown",
      "EX0 0XX, Nowhere",
      "Tel: +00 0000 000000   E-mail: info@example.invalid",
      "Fax: +00 0000 000001   Web: www.example.invalid",
  };
}

std::vector<std::string> secondContactLines() {
  return {
      "Brindlemark Example Inc.",
      "000 Placeholder Avenue",
      "Sampleville",
      "XX 00000, Nowhere",
      "Tel: +00 000 000 0000   E-mail: sales@example.invalid",
      "Fax: +00 000 000 0001   Web: www.example.invalid",
  };
}

}  // namespace settings
