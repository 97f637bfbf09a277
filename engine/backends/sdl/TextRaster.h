// TextRaster.h: draws a text into a surface with a chain of faces: each character in the first face
// that has it, lines broken at the text's own line breaks and, given a width, between words (or
// between the characters of scripts written without spaces).
#pragma once

#include <SDL.h>

#include <string>

#include "engine/backends/sdl/FontChain.h"

namespace eng {

// White glyphs on transparent, lines left aligned; null for empty text or no faces. wrapWidth 0:
// only the text's own line breaks.
SDL_Surface* rasteriseText(const FontChain& chain, const std::string& text, int wrapWidth);

}  // namespace eng
