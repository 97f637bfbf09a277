// NoticeLayer.cpp
#include "menus/NoticeLayer.h"

#include "data/dDataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayout.h"
#include "more/MoreManager.h"
#include "rules/dGamehandler.h"
#include "stage/SafeareaManager.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "ui/FittedLabel.h"

using namespace notice;

namespace {

// Builds a modal question over the layer that opened it and carries out the answer. The static
// createNotice runs initNotice, which dims the screen and picks one of two builders for window,
// text and buttons; taps then arrive in callback_btn. For the kinds after the game-end notice, one
// number serves as kind, text index and tag of the confirming button, so the kinds and the tags
// handled in callback_btn must stay in step. While the notice is in the running scene it keeps
// noticeOpen set in dGamehandler, which the main menu reads to ignore input.
constexpr const char* kButtonSound = "sound_and/button.ogg";

}  // namespace

NoticeLayer* NoticeLayer::createNotice(int kind) {
    auto* layer = new (std::nothrow) NoticeLayer();
    if (!layer) return nullptr;
    // The layer is not yet in the autorelease pool here, so a failed set-up is undone with a plain
    // delete.
    if (!layer->initNotice(kind)) {
        delete layer;
        return nullptr;
    }
    // From here the pool holds the only reference, so the caller has to add the notice to a parent
    // before the pool is drained.
    layer->autorelease();
    return layer;
}

bool NoticeLayer::initNotice(int kind) {
    if (!CButtonSprite::init()) return false;
    winSize = eng::Director::instance().getWinSize();

    bgSpr = screen::makeDimming(kDimming, kDimmingOpacity);
    addChild(bgSpr, 0);

    // An empty sprite that carries the window and most buttons as a group; the text and the close
    // button hang on the notice itself.
    menuNode = eng::Sprite::create();
    addChild(menuNode, kZMenuNode);

    if (kind == NOTICE_GAME_END) {
        // The second argument is false while this notice is up; reportGameEndClosed repeats the
        // call with true.
        dNetworkManager::SharedInstance()->checkGoogleLogin(true, false);
        noticeType = kind;
        createNoticeGameEnd();
    } else if (kind >= NOTICE_LEAVE_GAME && kind < dNetworkManager::kNoticeCount) {
        noticeType = kind;
        // Kinds 1 and 2 ask yes or no; from 3 on the style is ok with a close button. The limit
        // tested above keeps the kind below the number of notice texts.
        createNotice(kind, 0, kind, kind <= NOTICE_RESTART ? STYLE_YES_NO : STYLE_OK_CLOSE);
    }
    return true;
}

void NoticeLayer::onEnter() {
    CButtonSprite::onEnter();
    dGamehandler::SharedInstance()->noticeOpen = true;
}

void NoticeLayer::onExit() {
    // A scene change also takes the notice out and so lowers the flag, which is why the answers
    // that change scene need not reset it.
    dGamehandler::SharedInstance()->noticeOpen = false;
    CButtonSprite::onExit();
}

void NoticeLayer::addWindow(eng::Size size) {
    eng::NineSliceSprite* window = eng::NineSliceSprite::createWithSpriteFrameName(kWindow);
    if (!window) return;
    window->setPreferredSize(size);
    window->setPosition(winSize.width / 2, winSize.height / 2 - kWindowBelowCentre);
    menuNode->addChild(window, kZWindow);
}

void NoticeLayer::addText(int textIndex, float fontSize, eng::Vec2 position, eng::Size box) {
    const char* text = dNetworkManager::SharedInstance()->getNotice(textIndex);
    eng::Label* label = ui::createFittedLabel(text, kFont, fontSize, box);
    if (!label) return;
    label->setTextColor(kTextColor);
    label->setPosition(position);
    addChild(label, kZText);
}

void NoticeLayer::addButton(eng::Node* parent, const screen::SpriteSpec& spec, int tag, float scaleX) {
    eng::Sprite* button = screen::makeSprite(spec);
    if (!button) return;
    // Only the width is stretched; the height stays as the picture has it.
    button->setScaleX(scaleX);
    parent->addChild(button, kZButton);
    addBtn(button, tag);
}

void NoticeLayer::createNoticeGameEnd() {
    addWindow(kGameEndWindow);
    addText(NOTICE_GAME_END, static_cast<float>(dNetworkManager::SharedInstance()->noticeFontSize),
            kGameEndText, kGameEndTextBox);
    addButton(menuNode, kGameEndYes, TAG_QUIT, kGameEndAnswerScaleX);
    addButton(menuNode, kGameEndNo, TAG_DISMISS, kGameEndAnswerScaleX);
    addButton(menuNode, kGameEndMore, TAG_MORE_GAMES);
    // Paired with HOST_OVERLAY_CLOSED, which is sent when the player dismisses this notice.
    dNetworkManager::SharedInstance()->JniMessage(HOST_EXIT_NOTICE_SHOWN, 0);
}

void NoticeLayer::createNotice(int textIndex, int fontDelta, int confirmTag, int style) {
    addWindow(kQuestionWindow);
    addText(textIndex, static_cast<float>(dNetworkManager::SharedInstance()->noticeFontSize + fontDelta),
            kQuestionText, kQuestionTextBox);
    if (style == STYLE_YES_NO) {
        addButton(menuNode, kYes, confirmTag);
        addButton(menuNode, kNo, TAG_DISMISS);
    } else {
        addButton(menuNode, kOk, confirmTag);
        addButton(this, kClose, TAG_DISMISS);
    }
}

void NoticeLayer::reportGameEndClosed() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    net->checkGoogleLogin(true, true);
    net->JniMessage(HOST_OVERLAY_CLOSED, 0);
}

void NoticeLayer::close() {
    // The touch or key handler that closes it is still running: stay alive to the end of the frame.
    retain();
    // Balances the retain: the parent's reference goes with the removal, this one when the pool is
    // drained.
    autorelease();
    removeFromParent();
}

void NoticeLayer::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key != eng::KeyCode::Back) return;
    event->stopPropagation();
    if (noticeType == NOTICE_GAME_END) reportGameEndClosed();
    // The notice closes after a short delay. Until then noticeOpen stays set, so the main menu
    // underneath still ignores taps and Back.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBackCloseDelay), eng::CallFunc::create([this] { close(); })}));
}

void NoticeLayer::callback_btn(int tag) {
    dSound::SharedInstance()->Sound_Etc(kButtonSound);
    dNetworkManager* net = dNetworkManager::SharedInstance();
    dGamehandler* game = dGamehandler::SharedInstance();
    switch (tag) {
        case TAG_QUIT:
            eng::Director::instance().end("the player quit");
            break;
        case TAG_LEAVE:
            game->continueDataInit();
            // Only versus has a match to give up: 1 is saved under DATA_MULTILOSE, the host is
            // told, and the versus data is reset last.
            if (game->mode == MODE_VERSUS) {
                dDataManager::SharedInstance()->saveRareData(DATA_MULTILOSE, 1);
                net->JniMessage(HOST_VS_LEAVE, 0);
                net->MultiDataInit();
            }
            net->JniMessage(HOST_AD_BREAK, 0);
            // Stops Back from starting the delayed close while the scene fades out.
            setKeyboardEnabled(false);
            scenes::show(SceneName::MainMenu, SceneChange::Fade);
            break;
        case TAG_RESTART:
            game->continueDataInit();
            // The stored mode picks the scene to start afresh; classic and survival share one. The
            // notice leaves with the old scene, so close is not called.
            if (game->mode == MODE_CLASSIC || game->mode == MODE_SURVIVAL)
                scenes::show(SceneName::Play, SceneChange::Direct);
            else if (game->mode == MODE_TWO_PLAYER)
                scenes::show(SceneName::TwoPlayer, SceneChange::Direct);
            break;
        case TAG_REVIEW:
            net->JniMessage(HOST_OPEN_REVIEW, 0);
            // No scene change removes the notice here, so it has to close itself.
            close();
            break;
        case TAG_DISMISS:
            // Done before closing, and only for the game-end notice, the one whose opening was
            // reported to the host.
            if (noticeType == NOTICE_GAME_END) reportGameEndClosed();
            close();
            break;
        case TAG_MORE_GAMES:
            if (MoreManager::getInstance()->isMoreViewOk()) {
                setKeyboardEnabled(false);
                scenes::show(SceneName::MoreGames, SceneChange::Fade);
            } else {
                // In this branch no scene change follows, so the notice stays open with its
                // keyboard still on.
                net->JniMessage(HOST_MORE_GAMES, kFromMenu);
            }
            break;
        default:
            break;
    }
}
