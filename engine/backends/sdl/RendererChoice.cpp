// RendererChoice.cpp
#include "engine/backends/sdl/RendererChoice.h"

#include <glob.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/Log.h"

namespace eng {
namespace {

// A DRM render node is where a GPU driver lives; without one OpenGL can only be Mesa's software
// rasteriser, and loading it would cost some 60 MB for nothing.
bool renderNodePresent() {
    glob_t found{};
    bool any = false;
    if (glob("/dev/dri/renderD*", 0, nullptr, &found) == 0)
        for (std::size_t i = 0; i < found.gl_pathc && !any; ++i)
            any = access(found.gl_pathv[i], R_OK | W_OK) == 0;
    globfree(&found);
    return any;
}

// An OpenGL renderer whose driver is software after all (a display without GPU access).
bool softwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    std::string driver(reinterpret_cast<const char*>(name));
    logDebug("engine", "OpenGL driver: %s", driver.c_str());
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (driver.find(soft) != std::string::npos) return true;
    return false;
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
    // The window surface itself, not a texture in an OpenGL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* gpuRenderer(SDL_Window* window, bool evenInSoftware) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && !evenInSoftware && softwareGl(renderer)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return renderer;
}

}  // namespace

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
    const char* asked = std::getenv("DRELVAN_RENDERER");
    std::string choice = asked ? asked : "";
    SDL_Renderer* renderer = nullptr;
    if (choice == "opengl")
        renderer = gpuRenderer(window, true);
    else if (choice != "software" && renderNodePresent())
        renderer = gpuRenderer(window, false);
    if (!renderer) renderer = softwareRenderer(window);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) logDebug("engine", "renderer: %s", info.name);
    return renderer;
}

}  // namespace eng
