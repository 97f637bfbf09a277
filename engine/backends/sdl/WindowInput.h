// WindowInput.h: a desktop window's events as the engine's input: mouse and touch as single touches
// in design points (through the view's letterbox), keys as key codes, window changes as the
// application's size, background and foreground calls. F11 toggles full screen; the other
// function keys and a line the host asked for go to the host.
#pragma once

#include <SDL.h>

#include "engine/backends/EngineRunner.h"
#include "engine/core/Geometry.h"

namespace eng {

// The largest rectangle of the game's 480 x 800 shape that fits the renderer's output, centred;
// the game draws into it and the rest stays black.
SDL_Rect letterbox(int outputWidth, int outputHeight);
// Fits the renderer's viewport to the letterbox of its current output; its size in pixels.
SDL_Rect fitViewport(SDL_Renderer* renderer);

class WindowInput {
public:
    WindowInput(SDL_Window* window, SDL_Renderer* renderer, const EngineHooks& hooks)
        : window_(window), renderer_(renderer), hooks_(hooks) {}

    // Window coordinates -> design points: output pixels (maybe denser), less the letterbox's
    // offset, through the view.
    Vec2 toDesign(float x, float y) const;
    void handle(const SDL_Event& event);

private:
    void handleKey(const SDL_KeyboardEvent& key, bool down);
    // The status line's asked-for text, then the function keys the game does not use, go to the
    // host.
    bool hostTakesKey(const SDL_KeyboardEvent& key);
    void handleWindow(const SDL_WindowEvent& window);
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    const EngineHooks& hooks_;
    bool mouseDown_ = false;
};

}  // namespace eng
