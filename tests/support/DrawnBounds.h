// DrawnBounds.h: where a node shows on screen, found by drawing the running scene on the SDL
// software renderer with and without it: the transparent margins of its pictures do not count.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace eng::test {

// Design points, y up; empty when the node drew nothing.
struct DrawnBox {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;

    bool overlaps(const DrawnBox& o) const {
        return !empty && !o.empty && left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// While it lives, the director draws into `surface` (480 x 800, one pixel a design point).
class SoftwareDrawing {
public:
    SoftwareDrawing(SDL_Renderer* renderer, SDL_Surface* surface, RenderDevice& restore)
        : surface_(surface), restore_(restore), device_(renderer, Director::instance().getView()) {
        Director::instance().renderer().setDevice(&device_);
    }
    ~SoftwareDrawing() { Director::instance().renderer().setDevice(&restore_); }
    SoftwareDrawing(const SoftwareDrawing&) = delete;
    SoftwareDrawing& operator=(const SoftwareDrawing&) = delete;

    // The pixels that change when `node` is hidden, with `alsoHidden` hidden in both pictures (so
    // a node drawn over it does not cut its bounds). No time passes.
    DrawnBox boundsOf(Node* node, std::initializer_list<Node*> alsoHidden = {}) {
        std::vector<bool> wasVisible;
        for (Node* other : alsoHidden) {
            wasVisible.push_back(other->isVisible());
            other->setVisible(false);
        }
        std::vector<uint32_t> with = draw();
        bool visible = node->isVisible();
        node->setVisible(false);
        std::vector<uint32_t> without = draw();
        node->setVisible(visible);
        auto was = wasVisible.begin();
        for (Node* other : alsoHidden) other->setVisible(*was++);
        draw();

        DrawnBox box;
        int w = surface_->w, h = surface_->h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (!differs(with[i], without[i])) continue;
                float left = static_cast<float>(x), top = static_cast<float>(h - y);
                if (box.empty) box = {left, top - 1, left + 1, top, false};
                box.left = std::min(box.left, left);
                box.right = std::max(box.right, left + 1);
                box.bottom = std::min(box.bottom, top - 1);
                box.top = std::max(box.top, top);
            }
        return box;
    }

private:
    std::vector<uint32_t> draw() {
        Director::instance().mainLoop(0);
        std::vector<uint32_t> pixels(static_cast<std::size_t>(surface_->w) * surface_->h);
        for (int y = 0; y < surface_->h; ++y)
            std::memcpy(&pixels[static_cast<std::size_t>(y) * surface_->w],
                        static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch,
                        sizeof(uint32_t) * surface_->w);
        return pixels;
    }
    // Edges blended at a few percent of opacity are not where a picture shows.
    static bool differs(uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                           static_cast<int>((b >> shift) & 0xff)));
        return most > 24;
    }

    SDL_Surface* surface_;
    RenderDevice& restore_;
    SdlRenderDevice device_;
};

}  // namespace eng::test
