// HeadlessLoop.h: the game without a window: an offscreen 480 x 800 software renderer, a fixed
// 1/60 s frame clock and a script of input.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/backends/LoopContext.h"

namespace eng {

int runHeadlessLoop(LoopContext& context);

// Writes a surface as PNG; false when it cannot.
bool saveSurfacePng(SDL_Surface* surface, const std::string& path);

}  // namespace eng
