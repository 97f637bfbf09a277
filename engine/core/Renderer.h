// Renderer.h: the frame's draw commands, sorted by global z-order (stable, so the tree's order
// holds within one value) and played on a render device.
#pragma once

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
    RenderDevice* device_ = nullptr;
    std::vector<Command> commands_;
    std::size_t lastCount_ = 0;
};

}  // namespace eng
