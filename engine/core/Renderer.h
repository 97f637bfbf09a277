// Renderer.h: the frame's draw commands, sorted by global z-order (stable, so the tree's order
// holds within one value) and played on a render device.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

namespace eng {

// A quad in world (design) space: corners bottom-left, bottom-right, top-left, top-right.
struct QuadCommand {
    Texture2D* texture = nullptr;  // null: a solid quad of `color`
    Rect textureRect;              // in texture pixels, y down from the top
    bool rotated = false;          // the rect holds the image turned 90 degrees clockwise
    bool flipX = false, flipY = false;
    Vec2 corners[4];
    Color4B color;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void drawQuad(const QuadCommand& quad) = 0;
    // A straight line in world space, `width` points wide.
    virtual void drawLine(Vec2 from, Vec2 to, float width, Color4B color) = 0;
    virtual void endFrame() = 0;
    // Instead of beginFrame: redraw only `damage` (design space), keeping the rest of the last
    // shown picture, and show only that part at endFrame. False when the device cannot.
    virtual bool beginPartialFrame(const Rect& /*damage*/, Color4B /*clear*/) { return false; }
};

class Renderer {
public:
    void setDevice(RenderDevice* device) { device_ = device; }
    RenderDevice* device() const { return device_; }

    void addQuad(float globalZ, const QuadCommand& quad);
    // A command run when its turn comes; it may draw lines and quads straight on the device.
    void addCustom(float globalZ, std::function<void(Renderer&)> command);
    void drawLine(Vec2 from, Vec2 to, float width, Color4B color);

    // Sorts and plays the queued commands, then forgets them.
    void flush();
    // One whole frame: cleared, played and shown. With skipUnchanged, a frame whose commands draw
    // exactly what the last shown one drew is not played at all (false then), and one where only
    // some draws changed is redrawn only where they were and are, when the device can.
    bool present(Color4B clear);
    void setSkipUnchanged(bool skip) { skipUnchanged_ = skip; }
    // With skipUnchanged: corners are compared on this grid of screen pixels per design point, so
    // a draw that moved by less than a pixel does not count as changed (0: compared exactly).
    void setPixelsPerPoint(float pixels) { pixelsPerPoint_ = pixels; }
    // The next present draws even when nothing changed (the window was exposed or resized).
    void invalidate() { shown_ = false; }
    std::size_t queued() const { return commands_.size(); }
    std::size_t lastFrameCommands() const { return lastCount_; }

private:
    struct Command {
        float globalZ;
        std::size_t order;
        QuadCommand quad;
        RefPtr<Texture2D> keep;
        std::function<void(Renderer&)> custom;
    };
    // One drawing call as it reaches the device, custom commands flattened.
    struct Draw {
        bool line = false;
        QuadCommand quad;  // the quad, or the line's ends in corners[0..1] and width in textureRect
        RefPtr<Texture2D> keep;
        uint64_t print = 0;
        Rect box;  // what it covers, in design space
    };
    struct Shown {
        uint64_t print;
        Rect box;
    };
    void sort();
    std::vector<Draw> collect();
    // Where this frame differs from the last shown one; false when it is all the same.
    bool damage(const std::vector<Draw>& draws, Color4B clear, Rect& out, bool& whole) const;
    RenderDevice* device_ = nullptr;
    std::vector<Command> commands_;
    std::size_t lastCount_ = 0;
    bool skipUnchanged_ = false, shown_ = false;
    float pixelsPerPoint_ = 0;
    Color4B shownClear_;
    std::vector<Shown> shownDraws_;
};

}  // namespace eng
