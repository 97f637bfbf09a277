// SdlRenderDevice.h: draws the renderer's quads and lines with an SDL_Renderer, for a window or
// an offscreen surface alike.
#pragma once

#include <SDL.h>

#include "engine/core/Renderer.h"
#include "engine/core/View.h"

namespace eng {

class SdlRenderDevice : public RenderDevice {
public:
    // Not owned. The view maps design points to the renderer's output pixels.
    SdlRenderDevice(SDL_Renderer* renderer, const View* view) : renderer_(renderer), view_(view) {}
    void setView(const View* view) { view_ = view; }
    void beginFrame(Color4B clear) override;
    void drawQuad(const QuadCommand& quad) override;
    void drawLine(Vec2 from, Vec2 to, float width, Color4B color) override;
    void endFrame() override;
    bool beginPartialFrame(const Rect& damage, Color4B clear) override;
    // Partial frames for a software renderer drawing straight to this window's surface: only the
    // damaged pixels are redrawn and copied to the screen. Null turns them off.
    void setPartialWindow(SDL_Window* window) { partialWindow_ = window; }
    // Present on endFrame (a window); offscreen targets are read back instead.
    void setPresent(bool present) { present_ = present; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    SDL_FPoint toPixels(Vec2 design) const;
    bool blit(const QuadCommand& quad, SDL_Texture* texture);
    bool rotatedBlit(const QuadCommand& quad, SDL_Texture* texture);
    SDL_Renderer* renderer_;
    const View* view_;
    bool present_ = false;
    SDL_Window* partialWindow_ = nullptr;
    bool partial_ = false;
    SDL_Rect damage_{};  // viewport pixels of the partial frame
};

}  // namespace eng
