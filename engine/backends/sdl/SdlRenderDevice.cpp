// SdlRenderDevice.cpp
#include "engine/backends/sdl/SdlRenderDevice.h"

#include <cmath>

#include "engine/core/Texture.h"

namespace eng {

SDL_FPoint SdlRenderDevice::toPixels(Vec2 design) const {
    Vec2 p = view_ ? view_->designToFrame(design) : design;
    return SDL_FPoint{p.x, p.y};
}

void SdlRenderDevice::beginFrame(Color4B clear) {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::drawQuad(const QuadCommand& quad) {
    SDL_Texture* texture = quad.texture ? static_cast<SDL_Texture*>(quad.texture->handle()) : nullptr;
    if (quad.texture && !texture) return;
    // Texture coordinates of the picture's corners (bottom-left, bottom-right, top-left, top-right
    // as drawn). A rotated frame is stored turned a quarter clockwise: its picture's top-left sits
    // at the rect's top-right.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    if (quad.texture) {
        float tw = static_cast<float>(quad.texture->width()), th = static_cast<float>(quad.texture->height());
        const Rect& r = quad.textureRect;
        float w = quad.rotated ? r.size.height : r.size.width;
        float h = quad.rotated ? r.size.width : r.size.height;
        u0 = r.origin.x / tw;
        v0 = r.origin.y / th;
        u1 = (r.origin.x + w) / tw;
        v1 = (r.origin.y + h) / th;
        if (quad.rotated) {
            uv[0] = {u0, v0};  // bottom-left of the picture
            uv[1] = {u0, v1};
            uv[2] = {u1, v0};
            uv[3] = {u1, v1};
        } else {
            uv[0] = {u0, v1};
            uv[1] = {u1, v1};
            uv[2] = {u0, v0};
            uv[3] = {u1, v0};
        }
        if (quad.flipX) std::swap(uv[0], uv[1]), std::swap(uv[2], uv[3]);
        if (quad.flipY) std::swap(uv[0], uv[2]), std::swap(uv[1], uv[3]);
    }
    SDL_Color color{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = toPixels(quad.corners[i]);
        vertices[i].color = color;
        vertices[i].tex_coord = uv[i];
    }
    static const int indices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, indices, 6);
}

void SdlRenderDevice::drawLine(Vec2 from, Vec2 to, float width, Color4B color) {
    Vec2 d = to - from;
    float length = std::hypot(d.x, d.y);
    if (length <= 0 || width <= 0) return;
    // A line is a thin quad around the segment, width measured in design points.
    Vec2 n(-d.y / length * width / 2, d.x / length * width / 2);
    QuadCommand quad;
    quad.corners[0] = from - n;
    quad.corners[1] = from + n;
    quad.corners[2] = to - n;
    quad.corners[3] = to + n;
    quad.color = color;
    drawQuad(quad);
}

void SdlRenderDevice::endFrame() {
    if (present_) SDL_RenderPresent(renderer_);
}

}  // namespace eng
