// Scene.h: the root of what the director shows, and the layer, a full-window node that can hear
// the keyboard.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // While on, onKeyPressed/onKeyReleased hear keys (topmost layer first).
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboard_ != nullptr; }
    virtual void onKeyPressed(KeyCode /*key*/, Event* /*event*/) {}
    virtual void onKeyReleased(KeyCode /*key*/, Event* /*event*/) {}

private:
    KeyboardListener* keyboard_ = nullptr;
};

}  // namespace eng
