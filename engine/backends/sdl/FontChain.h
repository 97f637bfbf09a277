// FontChain.h: the open faces of one font family at one pixel size, and which face draws each
// character: the first that has its glyph, so a text falls back character by character.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace eng {

class FontChain {
public:
    FontChain(const std::string& family, int pixelSize);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    bool empty() const { return faces_.empty(); }
    TTF_Font* face(std::size_t index) const { return faces_[index]; }
    // The face for `c`; a combining mark stays with the face of the character before it
    // (`previous`) when that face has it, so a letter and its marks are shaped together. A
    // character no face has gets face 0, which draws its missing-glyph box.
    std::size_t faceFor(char32_t c, std::size_t previous) const;
    bool provides(char32_t c) const;

private:
    std::vector<TTF_Font*> faces_;
};

}  // namespace eng
