// LoopContext.h: what a frame loop shares with the runner that set it up.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/backends/EngineRunner.h"
#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/backends/sdl/SdlTextureLoader.h"

namespace eng {

struct LoopContext {
    LoopContext(const RunOptions& o, const EngineHooks& h) : options(o), hooks(h) {}
    const RunOptions& options;
    const EngineHooks& hooks;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlTextureLoader> loader;
    std::unique_ptr<SdlRenderDevice> device;

    // Makes the game's application object and asks it for its drawing-surface attributes, before
    // any window or view exists. False when no application object was made.
    bool createApplication();
    // Wires the renderer into the engine, makes the view and starts the game. False when the
    // game could not start.
    bool launch(SDL_Renderer* renderer, Size frameSize);
    void releaseVideo();
};

}  // namespace eng
