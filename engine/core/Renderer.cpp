// Renderer.cpp
#include "engine/core/Renderer.h"

#include <algorithm>

#include "engine/core/Texture.h"

namespace eng {

void Renderer::addQuad(float globalZ, const QuadCommand& quad) {
    commands_.push_back({globalZ, commands_.size(), quad, RefPtr<Texture2D>(quad.texture), {}});
}

void Renderer::addCustom(float globalZ, std::function<void(Renderer&)> command) {
    commands_.push_back({globalZ, commands_.size(), {}, {}, std::move(command)});
}

void Renderer::drawLine(Vec2 from, Vec2 to, float width, Color4B color) {
    if (device_) device_->drawLine(from, to, width, color);
}

void Renderer::flush() {
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    std::vector<Command> frame;
    frame.swap(commands_);
    lastCount_ = frame.size();
    for (Command& command : frame) {
        if (command.custom)
            command.custom(*this);
        else if (device_)
            device_->drawQuad(command.quad);
    }
}

}  // namespace eng
