// FontCatalog.h: the font files from the system's font packages that draw a font family asked for
// by name, in the order a character looks for its glyph.
#pragma once

#include <string>
#include <vector>

namespace eng {

class FontCatalog {
public:
    // The files for `family` that exist: one face per script of one design, bold like the game's
    // lettering (Latin with Vietnamese and Turkish, Cyrillic, Thai, Devanagari, Korean, Japanese and
    // Chinese), so every character of a text finds a face that has it and mixed scripts still look
    // alike. The game's system font, "Courier", is drawn in them too; only a family naming "Mono"
    // starts with a monospace face.
    static std::vector<std::string> filesFor(const std::string& family);
};

}  // namespace eng
