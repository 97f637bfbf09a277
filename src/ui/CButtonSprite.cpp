// CButtonSprite.cpp
#include "ui/CButtonSprite.h"

#include <string>

#include "engine/core/Director.h"
#include "rules/dGamehandler.h"

CButtonSprite::CButtonSprite() = default;

CButtonSprite::~CButtonSprite() = default;

bool CButtonSprite::init() {
    if (!eng::Layer::init()) return false;
    btnArray = std::make_unique<eng::RefVector<eng::Sprite>>();
    removedBtnArray = std::make_unique<eng::RefVector<eng::Sprite>>();
    return true;
}

void CButtonSprite::onEnter() {
    eng::Layer::onEnter();
    setKeyboardEnabled(true);
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](eng::Touch* touch, eng::Event* event) { return onTouchBegan(touch, event); };
    listener->onMoved = [this](eng::Touch* touch, eng::Event* event) { onTouchMoved(touch, event); };
    listener->onEnded = [this](eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); };
    eng::Director::instance().eventDispatcher().addListener(listener, this);
}

void CButtonSprite::onExit() {
    setKeyboardEnabled(false);
    eng::Director::instance().eventDispatcher().removeListenersForNode(this);
    btnArray.reset();
    eng::Layer::onExit();
}

eng::Vec2 CButtonSprite::toLayerSpace(eng::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool CButtonSprite::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touchEnabled) return true;
    eng::Vec2 point = toLayerSpace(touch);
    if (!btnArray || btnArray->empty()) return true;
    // The hooks may change the list; walk a retained copy.
    eng::RefVector<eng::Sprite> buttons = btnArray->snapshot();
    for (eng::Sprite* button : buttons) {
        if (!button->getBoundingBox().containsPoint(point)) {
            touch_out_btn();
            continue;
        }
        if (touchObject) continue;
        touchObject = button;
        setTouchObjectOpacity(button, kPressedOpacity);
        touch_btn();
        break;
    }
    return true;
}

void CButtonSprite::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touchEnabled || !touchObject) return;
    if (touchObject->getBoundingBox().containsPoint(toLayerSpace(touch))) {
        setTouchObjectOpacity(touchObject, kPressedOpacity);
        touch_btn();
    } else {
        setTouchObjectOpacity(touchObject, kNormalOpacity);
        touch_out_btn();
    }
}

void CButtonSprite::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (!touchEnabled || !touchObject) return;
    eng::Vec2 point = toLayerSpace(touch);
    eng::Rect box = touchObject->getBoundingBox();
    setTouchObjectOpacity(touchObject, kNormalOpacity);
    int tag = touchObject->getTag();
    touchObject = nullptr;
    if (box.containsPoint(point)) callback_btn(tag);
}

void CButtonSprite::onKeyPressed(eng::KeyCode /*key*/, eng::Event* /*event*/) {}

void CButtonSprite::addBtn(eng::Sprite* sprite, int tag) {
    if (!sprite || !btnArray) return;
    sprite->setTag(tag);
    btnArray->pushBack(sprite);
}

eng::Sprite* CButtonSprite::getBtn(int tag) const {
    if (!btnArray) return nullptr;
    for (eng::Sprite* button : *btnArray)
        if (button->getTag() == tag) return button;
    return nullptr;
}

void CButtonSprite::removeBtn(eng::Sprite* sprite, bool dim) {
    if (!sprite) return;
    if (dim) sprite->setOpacity(kPressedOpacity);
    if (!btnArray || !btnArray->contains(sprite)) return;
    eng::RefPtr<eng::Sprite> keep(sprite);
    btnArray->eraseObject(sprite);
    removedBtnArray->pushBack(sprite);
}

void CButtonSprite::removeBtn(int tag, bool dim) {
    if (!btnArray) return;
    eng::RefVector<eng::Sprite> buttons = btnArray->snapshot();
    for (eng::Sprite* button : buttons)
        if (button->getTag() == tag) removeBtn(button, dim);
}

void CButtonSprite::removeAllBtn() {
    if (!btnArray) return;
    for (eng::Sprite* button : *btnArray) removedBtnArray->pushBack(button);
    btnArray->clear();
}

void CButtonSprite::removeAllSpr() {
    eng::RefVector<eng::Sprite> all;
    if (btnArray) all = btnArray->snapshot();
    for (eng::Sprite* button : *removedBtnArray) all.pushBack(button);
    for (eng::Sprite* button : all)
        if (button->getTag() <= kLastRemovableTag) button->removeFromParent();
    if (btnArray) btnArray->clear();
    removedBtnArray->clear();
}

void CButtonSprite::setBtnColor(eng::Color3B color) {
    if (btnArray)
        for (eng::Sprite* button : *btnArray) button->setColor(color);
    if (removedBtnArray)
        for (eng::Sprite* button : *removedBtnArray) button->setColor(color);
}

void CButtonSprite::applyOpacityToTree(eng::Node* node, uint8_t opacity) {
    eng::RefVector<eng::Node> children = node->getChildren().snapshot();
    for (eng::Node* child : children) {
        child->setOpacity(opacity);
        if (child->getChildrenCount() > 0) applyOpacityToTree(child, opacity);
    }
}

void CButtonSprite::setTouchObjectOpacity(eng::Node* button, float opacity) {
    if (!touchObject || !button || touchObject->getTag() >= kFixedLookTag) return;
    auto value = static_cast<uint8_t>(static_cast<int>(opacity));
    applyOpacityToTree(button, value);
    if (button->getOpacity() != value) button->setOpacity(value);
}

void CButtonSprite::createTotalNumSpr(eng::Node* container, int number, int spacing) {
    if (!container) return;
    std::stack<int> digits = dGamehandler::createNumStack(number);
    for (int i = 0; !digits.empty(); ++i) {
        int digit = digits.top();
        digits.pop();
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("Num" + std::to_string(digit) + ".webp");
        if (!sprite) continue;
        sprite->setPositionX(static_cast<float>(i) *
                             (sprite->getContentSize().width + static_cast<float>(spacing)));
        container->addChild(sprite);
    }
}
