// PopupLayer.h: the modal overlays opened over a screen: pause, options, the sliding game menu,
// the daily gift and the two hint popups. Swallows every touch while shown.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Sprite.h"
#include "ui/CButtonSprite.h"

class PopupLayer : public CButtonSprite {
public:
    enum Kind {
        POPUP_PAUSE = 0,
        POPUP_OPTION = 1,
        POPUP_GAME_MENU = 2,
        POPUP_DAILY_GIFT = 3,
        POPUP_FIRST_FREE_HINTS = 4,
        POPUP_HOW_TO_GET_HINTS = 5,
    };

    // Null when set-up fails; the caller adds the popup to its own layer. An unknown kind gives the
    // dimmed background alone.
    static PopupLayer* createPopup(int kind);
    bool initPopup(int kind);

    // The popup-open flag of dGamehandler is set while the popup is in the running scene.
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void callback_btn(int tag) override;

    void createPopupPause();
    void createPopupOption();
    void createPopupGMenu();
    void createPopupGetItemDay();
    void createPopupGetItemFirstZero();
    void createPopupGetItemZero();

    // The game menu slides out, then removePopup takes it away.
    void removeSlide();
    void removePopup(eng::Node* finished);
    // The game menu's each-frame step: swaps the sign button when the sign-in state changes.
    void updateGame(float dt);

    eng::Size winSize;
    eng::Sprite* bgSpr = nullptr;
    eng::Sprite* menuNode = nullptr;
    int popupType = -1;
    bool wasSignedIn = false;

private:
    // A frame at (W / 2, y) added to the popup and registered.
    void addCentredButton(int tag, const char* frame, float y);
    void addButton(eng::Sprite* button, int tag);
    void addSoundSwitch(float y);
    void addWindow(eng::Size size, float y);
    void toggleSound();
    void close();
    void closeAfterBackKey();
};
