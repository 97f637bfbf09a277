// CButtonSprite.h: the base layer of every screen and overlay with buttons: tracks one touch, presses
// and dims the registered button under it, and swallows every touch that reaches it.
//
// The keyboard reaches the same buttons: on the layer entered last (the open screen, or the
// overlay on top of it), arrows and Tab move a focus, drawn as a ring, between its buttons in their
// visual order, and Return or Space presses the focused one as a touch would (dimmed while held,
// pressed on release). The focus shows from the first arrow or Tab on and stays for every layer
// after; a click on a button moves it there.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefVector.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

class CButtonSprite : public eng::Layer {
public:
    // Opacity of a pressed button and of a button at rest.
    static constexpr int kPressedOpacity = 100;
    static constexpr int kNormalOpacity = 255;
    // removeAllSpr takes buttons tagged up to here out of the scene; from kFixedLookTag on a button
    // is never dimmed.
    static constexpr int kLastRemovableTag = 99;
    static constexpr int kFixedLookTag = 200;

    CButtonSprite();
    ~CButtonSprite() override;

    bool init() override;
    void onEnter() override;
    // Drops the active list for good: a layer is not entered again after it left.
    void onExit() override;

    // Touch handlers, called by the layer's listener; every touch is claimed.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    // Keys are handled on release by subclasses; pressing does nothing.
    void onKeyPressed(eng::KeyCode key, eng::Event* event) override;
    // Keys the screen keeps for its own meaning even while a button has the focus.
    virtual bool keepsKey(eng::KeyCode /*key*/) const { return false; }
    // The button with the keyboard's focus while the focus is shown on this layer, else null.
    eng::Sprite* focusedBtn();

    // Sets the tag and registers the sprite; adding it to the scene is the caller's business.
    void addBtn(eng::Sprite* sprite, int tag);
    // The first active button with the tag, or null.
    eng::Sprite* getBtn(int tag) const;
    // Takes a button out of touch handling (it stays on screen); dim sets its own opacity to 100.
    void removeBtn(eng::Sprite* sprite, bool dim);
    void removeBtn(int tag, bool dim);
    void removeAllBtn();
    // Removes buttons tagged 99 or less from the scene, then forgets every button.
    void removeAllSpr();
    // Tints every button, active or removed.
    void setBtnColor(eng::Color3B color);
    // The pressed look: the opacity down the whole child tree of the button, unless no button is
    // held or the held one is tagged 200 or more.
    void setTouchObjectOpacity(eng::Node* button, float opacity);
    // Adds one "Num%d.webp" sprite per decimal digit to the container, the most significant at x 0,
    // each next one a digit width plus `spacing` further right.
    void createTotalNumSpr(eng::Node* container, int number, int spacing);

    // A button was pressed, or the finger came back onto the held button.
    virtual void touch_btn() {}
    // The touch missed a button, or the finger moved off the held button.
    virtual void touch_out_btn() {}
    // A press was released on the same button.
    virtual void callback_btn(int tag) = 0;

    std::unique_ptr<eng::RefVector<eng::Sprite>> btnArray;
    std::unique_ptr<eng::RefVector<eng::Sprite>> removedBtnArray;
    eng::Sprite* touchObject = nullptr;
    bool touchEnabled = true;

private:
    static void applyOpacityToTree(eng::Node* node, uint8_t opacity);
    eng::Vec2 toLayerSpace(eng::Touch* touch) const;
    // The buttons the focus can stop at: registered, shown, not a whole-screen backdrop.
    std::vector<eng::Sprite*> focusStops() const;
    bool ownsFocus() const;
    bool onFocusKeyPressed(eng::KeyCode key);
    bool onFocusKeyReleased(eng::KeyCode key);

    eng::Sprite* focused_ = nullptr;  // only used while it is one of btnArray's buttons
    eng::KeyCode heldKey_ = eng::KeyCode::None;
};
