// Menu.cpp
#include "engine/core/Menu.h"

#include "engine/core/Director.h"

namespace eng {

// Builds touch menus on the event dispatcher. An item keeps up to three pictures as children and
// shows one, chosen from its enabled and selected flags. The menu listens for touches once it has
// entered: a touch that begins on an item is claimed, moves shift the highlight to the item under
// the finger, and the end activates the highlighted one. active_ carries that item between the
// handlers and is null when the finger is over none.
MenuItemSprite::MenuItemSprite() { anchor_ = Vec2(0.5f, 0.5f); }

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) return nullptr;
    auto* item = createNode<MenuItemSprite>();
    if (!item) return nullptr;
    item->callback_ = std::move(callback);
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    if (disabled) {
        item->disabled_ = disabled;
        disabled->setAnchorPoint(Vec2());
        disabled->setPosition(Vec2());
        item->addChild(disabled);
    }
    item->showImage();
    return item;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image || image == normal_) return;
    if (normal_) removeChild(normal_);
    normal_ = image;
    image->setAnchorPoint(Vec2());
    image->setPosition(Vec2());
    addChild(image);
    // The item's size, and so its touch area, follows the normal picture alone.
    setContentSize(image->getContentSize());
    showImage();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    // Null is allowed here and removes the picture; showImage then falls back to the normal one.
    if (image == selectedImage_) return;
    if (selectedImage_) removeChild(selectedImage_);
    selectedImage_ = image;
    if (image) {
        image->setAnchorPoint(Vec2());
        image->setPosition(Vec2());
        addChild(image);
    }
    showImage();
}

void MenuItemSprite::showImage() {
    Node* shown = normal_;
    // Disabled wins over selected, so an item disabled while highlighted doesn't show its selected
    // picture.
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::setEnabled(bool enabled) {
    enabled_ = enabled;
    showImage();
}

void MenuItemSprite::selected() {
    selected_ = true;
    showImage();
}

void MenuItemSprite::unselected() {
    selected_ = false;
    showImage();
}

void MenuItemSprite::activate() {
    if (enabled_ && callback_) callback_(this);
}

Menu* Menu::create() { return createNode<Menu>(); }

bool Menu::init() {
    if (!Layer::init()) return false;
    ignoreAnchorForPosition_ = true;
    return true;
}

MenuItemSprite* Menu::itemAt(Vec2 world) const {
    const RefVector<Node>& children = getChildren();
    // Walks backwards so that, where items overlap, the later child is hit first.
    for (std::size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItemSprite*>(children.at(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space makes the touch area follow its position, scale and
        // rotation.
        Vec2 local = item->convertToNodeSpace(world);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    // onExit leaves the listener attached, so entering again reuses it.
    if (listener_) return;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onBegan = [this](Touch* touch, Event*) {
        if (!enabled_ || !isVisible() || active_) return false;
        active_ = itemAt(touch->getLocation());
        if (!active_) return false;
        active_->selected();
        return true;
    };
    listener_->onMoved = [this](Touch* touch, Event*) {
        MenuItemSprite* now = itemAt(touch->getLocation());
        if (now == active_) return;
        if (active_) active_->unselected();
        active_ = now;
        if (active_) active_->selected();
    };
    listener_->onEnded = [this](Touch*, Event*) {
        // Holds the item through activate, whose callback may remove it from the menu.
        RefPtr<MenuItemSprite> item(active_);
        // Cleared before the callback, so an onExit it triggers finds nothing left to unselect.
        active_ = nullptr;
        if (!item) return;
        item->unselected();
        item->activate();
    };
    listener_->onCancelled = [this](Touch*, Event*) {
        if (active_) active_->unselected();
        active_ = nullptr;
    };
    Director::instance().eventDispatcher().addListener(listener_, this);
}

void Menu::onExit() {
    // Leaving in mid-touch drops the highlight without activating the item.
    if (active_) active_->unselected();
    active_ = nullptr;
    Layer::onExit();
}

}  // namespace eng
