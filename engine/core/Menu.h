// Menu.h: a layer of sprite items that call back when a touch is released on them.
#pragma once

#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

namespace eng {

class MenuItemSprite : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    // normal is required; selected and disabled fall back to normal.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void selected();
    void unselected();
    bool isSelected() const { return selected_; }
    void activate();
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // Replaces the pictures (the tick box of a checkbox-like item, for instance).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);

    MenuItemSprite();

private:
    void showImage();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

class Menu : public Layer {
public:
    static Menu* create();
    // Items with their positions relative to the menu.
    void addItem(MenuItemSprite* item, int z = 0, int tag = kInvalidTag) { addChild(item, z, tag); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    void onExit() override;
    bool init() override;

private:
    MenuItemSprite* itemAt(Vec2 world) const;
    TouchListener* listener_ = nullptr;
    MenuItemSprite* active_ = nullptr;
    bool enabled_ = true;
};

}  // namespace eng
