// RendererChoice.h: the window's renderer, chosen by what drawing costs on this machine. OpenGL is
// used only where a GPU driver runs it; where OpenGL would be a software rasteriser, SDL's own
// software renderer drawing straight to the window surface costs far less CPU and memory.
#pragma once

#include <SDL.h>

namespace eng {

// DRELVAN_RENDERER=software|opengl overrides the choice (opengl even where it is software). Null when no
// renderer could be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

}  // namespace eng
