// SdlRenderDevice.cpp
#include "engine/backends/sdl/SdlRenderDevice.h"

#include <cmath>

#include "engine/core/Texture.h"

namespace eng {

// Draws quads and lines with an SDL_Renderer after mapping design points to pixels, or using them
// unchanged when there is no view. A frame opens with beginFrame, or with a beginPartialFrame that
// returned true, and closes with endFrame; partial_ and damage_ carry that choice between them.
// drawQuad tries the cheapest route first: blit for upright quads, rotatedBlit for turned textured
// ones, then two triangles. Lines become untextured quads and take the same path.
SDL_FPoint SdlRenderDevice::toPixels(Vec2 design) const {
    Vec2 p = view_ ? view_->designToFrame(design) : design;
    return SDL_FPoint{p.x, p.y};
}

bool SdlRenderDevice::beginPartialFrame(const Rect& damage, Color4B clear) {
    // On false nothing has been drawn and partial_ is unchanged, so the caller can still start a
    // whole frame.
    if (!partialWindow_ || !present_) return false;
    SDL_FPoint a = toPixels(damage.origin);
    SDL_FPoint b = toPixels(Vec2(damage.maxX(), damage.maxY()));
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    // The origin is 0, 0 because clip and draw coordinates count from the viewport's corner, not
    // the window's.
    SDL_Rect whole{0, 0, viewport.w, viewport.h};
    // fmin and fmax cope with the y axis flipping between design and pixels. The box rounds
    // outwards so that partly covered pixels are redrawn: edges at 10.4 and 20.2 give x 10 and
    // width 11.
    SDL_Rect box{static_cast<int>(std::floor(std::fmin(a.x, b.x))),
                 static_cast<int>(std::floor(std::fmin(a.y, b.y))), 0, 0};
    box.w = static_cast<int>(std::ceil(std::fmax(a.x, b.x))) - box.x;
    box.h = static_cast<int>(std::ceil(std::fmax(a.y, b.y))) - box.y;
    if (!SDL_IntersectRect(&box, &whole, &damage_)) return false;
    partial_ = true;
    SDL_RenderSetClipRect(renderer_, &damage_);
    // Without blending the fill replaces the old pixels outright; a translucent clear colour would
    // otherwise let the last frame show through. A fill is used because SDL_RenderClear ignores
    // the clip rectangle.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &damage_);
    return true;
}

void SdlRenderDevice::beginFrame(Color4B clear) {
    partial_ = false;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

namespace {

// An unrotated, unsheared quad: a plain blit is far cheaper than triangles in software.
bool axisAligned(const QuadCommand& q) {
    constexpr float e = 1e-3f;
    return std::fabs(q.corners[0].y - q.corners[1].y) < e && std::fabs(q.corners[2].y - q.corners[3].y) < e &&
           std::fabs(q.corners[0].x - q.corners[2].x) < e && std::fabs(q.corners[1].x - q.corners[3].x) < e;
}

}  // namespace

bool SdlRenderDevice::blit(const QuadCommand& quad, SDL_Texture* texture) {
    // A frame stored turned needs a quarter turn that a straight copy cannot give. Returning
    // before anything is drawn lets drawQuad try the next route.
    if (quad.rotated || !axisAligned(quad)) return false;
    // Corners 0 and 3 are opposite, which is enough for an upright rectangle. Normally corner 0 is
    // bottom-left and so has the smaller x and the larger pixel y; the reverse on either axis
    // means mirrored.
    SDL_FPoint a = toPixels(quad.corners[0]), b = toPixels(quad.corners[3]);
    // Mirrored corners (a negative scale) are a flip of a normal rectangle.
    bool mirrorX = b.x<a.x, mirrorY = b.y> a.y;
    SDL_FRect dst{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    if (!texture) {
        // An opaque fill needs no blending, which lets it be a plain fill.
        SDL_SetRenderDrawBlendMode(renderer_, quad.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, quad.color.r, quad.color.g, quad.color.b, quad.color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    const Rect& r = quad.textureRect;
    SDL_Rect src{static_cast<int>(std::lround(r.origin.x)), static_cast<int>(std::lround(r.origin.y)),
                 static_cast<int>(std::lround(r.size.width)), static_cast<int>(std::lround(r.size.height))};
    int flip = SDL_FLIP_NONE;
    // A requested flip and a mirrored corner order cancel out, so only a difference between them
    // needs SDL's flip.
    if (quad.flipX != mirrorX) flip |= SDL_FLIP_HORIZONTAL;
    if (quad.flipY != mirrorY) flip |= SDL_FLIP_VERTICAL;
    // The tint and alpha are state of the texture, which many quads may share, so they are set
    // before each copy; otherwise the last quad's colour would carry over.
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

bool SdlRenderDevice::rotatedBlit(const QuadCommand& quad, SDL_Texture* texture) {
    if (!texture || quad.rotated || quad.flipX || quad.flipY) return false;
    SDL_FPoint p0 = toPixels(quad.corners[0]), p1 = toPixels(quad.corners[1]), p2 = toPixels(quad.corners[2]);
    float ux = p1.x - p0.x, uy = p1.y - p0.y;  // along the bottom edge
    float vx = p0.x - p2.x, vy = p0.y - p2.y;  // from the top edge down
    // For an upright quad u is (w, 0) and v is (0, h), so their dot product is 0 and the cross
    // product is +w*h. The test below allows a dot product of 1% of w*h, about half a degree off
    // square, and a negative cross product means mirrored.
    float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
    if (w < 1 || h < 1) return false;
    // Only a turned rectangle (no shear, no mirror) is a rotated copy.
    if (std::fabs(ux * vx + uy * vy) > 1e-2f * w * h || ux * vy - uy * vx < 0) return false;
    SDL_FPoint p3 = toPixels(quad.corners[3]);
    // With a null centre SDL turns the copy about the middle of dst, so dst is the unturned
    // rectangle placed around the midpoint of the diagonal.
    SDL_FPoint centre{(p0.x + p3.x) / 2, (p0.y + p3.y) / 2};
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    const Rect& r = quad.textureRect;
    SDL_Rect src{static_cast<int>(std::lround(r.origin.x)), static_cast<int>(std::lround(r.origin.y)),
                 static_cast<int>(std::lround(r.size.width)), static_cast<int>(std::lround(r.size.height))};
    // Pixel y grows downwards, so a positive angle is clockwise, as SDL expects: a bottom edge
    // pointing straight down the screen gives 90.
    double degrees = std::atan2(uy, ux) * 180.0 / 3.14159265358979323846;
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, degrees, nullptr, SDL_FLIP_NONE);
    return true;
}

void SdlRenderDevice::drawQuad(const QuadCommand& quad) {
    SDL_Texture* texture = quad.texture ? static_cast<SDL_Texture*>(quad.texture->handle()) : nullptr;
    // A texture without a handle draws nothing; going on with null would paint a solid rectangle
    // in the quad's tint.
    if (quad.texture && !texture) return;
    if (blit(quad, texture) || rotatedBlit(quad, texture)) return;
    // Texture coordinates of the picture's corners (bottom-left, bottom-right, top-left, top-right
    // as drawn). A rotated frame is stored turned a quarter clockwise: its picture's top-left sits
    // at the rect's top-right.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    if (quad.texture) {
        float tw = static_cast<float>(quad.texture->width()), th = static_cast<float>(quad.texture->height());
        const Rect& r = quad.textureRect;
        // The rect's size is that of the upright picture, so a turned 30 by 50 picture covers 50
        // by 30 in the texture.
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
        // Swapping after the rotation is resolved makes the flips act on the picture as drawn, not
        // as stored.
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
    // The two triangles share the diagonal between corners 1 and 2.
    static const int indices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, indices, 6);
}

void SdlRenderDevice::drawLine(Vec2 from, Vec2 to, float width, Color4B color) {
    Vec2 d = to - from;
    float length = std::hypot(d.x, d.y);
    // A zero length would divide by zero when the normal is computed.
    if (length <= 0 || width <= 0) return;
    // A line is a thin quad around the segment, width measured in design points.
    Vec2 n(-d.y / length * width / 2, d.x / length * width / 2);
    QuadCommand quad;
    // From (0, 0) to (10, 0) with width 2, n is (0, 1) and the corners are (0, -1), (0, 1), (10,
    // -1) and (10, 1).
    quad.corners[0] = from - n;
    quad.corners[1] = from + n;
    quad.corners[2] = to - n;
    quad.corners[3] = to + n;
    quad.color = color;
    drawQuad(quad);
}

void SdlRenderDevice::endFrame() {
    if (!partial_) {
        if (present_) SDL_RenderPresent(renderer_);
        return;
    }
    partial_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL queues draw commands, so they must be flushed into the window surface before its
    // rectangle is copied to the screen.
    SDL_RenderFlush(renderer_);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    // damage_ counts from the viewport's corner but the surface update counts from the window's,
    // hence the added offset.
    SDL_Rect shown{viewport.x + damage_.x, viewport.y + damage_.y, damage_.w, damage_.h};
    SDL_UpdateWindowSurfaceRects(partialWindow_, &shown, 1);
}

}  // namespace eng
