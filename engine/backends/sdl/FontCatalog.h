// FontCatalog.h: maps a font family asked for by name, and the script of the text, to a font file
// from the system's font packages.
#pragma once

#include <string>

namespace eng {

class FontCatalog {
public:
    // The file for `family` ("Courier", "Arial", ...) able to show `text`; "" when none exists.
    static std::string fileFor(const std::string& family, const std::string& text);
};

}  // namespace eng
