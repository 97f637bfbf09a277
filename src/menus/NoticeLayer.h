// NoticeLayer.h: the modal question box: close the game, leave the game, restart, or review it.
// Swallows every touch while shown; its text comes from dNetworkManager.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Sprite.h"
#include "menus/ScreenSprites.h"
#include "ui/CButtonSprite.h"

class NoticeLayer : public CButtonSprite {
public:
    enum Kind {
        NOTICE_GAME_END = 0,
        NOTICE_LEAVE_GAME = 1,
        NOTICE_RESTART = 2,
        NOTICE_REVIEW = 3,
    };

    // Null when set-up fails; the caller adds the notice to its own layer. An unknown kind gives the
    // dimmed background alone.
    static NoticeLayer* createNotice(int kind);
    bool initNotice(int kind);

    // The notice-open flag of dGamehandler is set while the notice is in the running scene.
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void callback_btn(int tag) override;

    void createNoticeGameEnd();
    // A question with text `textIndex`, the base font size plus `fontDelta`, the confirming button
    // tagged `confirmTag`, in yes/no (0) or ok/close (1) style.
    void createNotice(int textIndex, int fontDelta, int confirmTag, int style);

    eng::Size winSize;
    eng::Sprite* bgSpr = nullptr;
    eng::Sprite* menuNode = nullptr;
    int noticeType = -1;

private:
    void addWindow(eng::Size size);
    // The notice text at its place, fitted to the box around it.
    void addText(int textIndex, float fontSize, eng::Vec2 position, eng::Size box);
    // A button on menuNode (or on the notice itself), registered.
    void addButton(eng::Node* parent, const screen::SpriteSpec& spec, int tag, float scaleX = 1);
    void reportGameEndClosed();
    void close();
};
