// FontChain.cpp
#include "engine/backends/sdl/FontChain.h"

#include "engine/backends/sdl/FontCatalog.h"

namespace eng {
namespace {

// Opens the fonts FontCatalog finds for a family and picks a face for each character. faces_ keeps
// the catalog's order and is filled only in the constructor, so a lower index is preferred and
// indices stay valid for the chain's life.
bool isCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) ||
           (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) || c == 0x200D || c == 0x200C;
}

// Shaping needs the script for the faces of one script alone.
const char* scriptOfFile(const std::string& file) {
    if (file.find("Thai") != std::string::npos) return "Thai";
    if (file.find("Devanagari") != std::string::npos) return "Deva";
    return nullptr;
}

bool has(TTF_Font* face, char32_t c) { return TTF_GlyphIsProvided32(face, static_cast<Uint32>(c)) != 0; }

}  // namespace

FontChain::FontChain(const std::string& family, int pixelSize) {
    // SDL_ttf counts its initialisations, so the test avoids adding one for every chain.
    if (!TTF_WasInit()) TTF_Init();
    for (const std::string& file : FontCatalog::filesFor(family)) {
        TTF_Font* face = TTF_OpenFont(file.c_str(), pixelSize);
        // A file that will not open is skipped, so an index into faces_ need not match the
        // catalog's position, and the chain can end up empty.
        if (!face) continue;
        if (const char* script = scriptOfFile(file)) TTF_SetFontScriptName(face, script);
        faces_.push_back(face);
    }
}

FontChain::~FontChain() {
    for (TTF_Font* face : faces_) TTF_CloseFont(face);
}

std::size_t FontChain::faceFor(char32_t c, std::size_t previous) const {
    if (isCombining(c) && previous < faces_.size() && has(faces_[previous], c)) return previous;
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (has(faces_[i], c)) return i;
    // An empty chain also ends here, so check empty() before passing the result to face().
    return 0;
}

bool FontChain::provides(char32_t c) const {
    // A line break needs no glyph and so counts as provided even by an empty chain.
    if (c == '\n') return true;
    for (TTF_Font* face : faces_)
        if (has(face, c)) return true;
    return false;
}

}  // namespace eng
