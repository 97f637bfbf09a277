// PopupLayer.cpp
#include "menus/PopupLayer.h"

#include "data/dDataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/platform/AudioEngine.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayout.h"
#include "rules/dGamehandler.h"
#include "stage/SafeareaManager.h"
#include "stage/dSound.h"

using namespace popup;

namespace {

// Builds one of six modal overlays and runs it until it leaves its parent. initPopup lays down the
// dimming and an empty menuNode, stores the kind in popupType and calls the matching builder,
// which registers its buttons by tag; callback_btn later acts on that tag. The closing paths end
// in close(), but the game menu first slides out through removeSlide and removePopup. popupType
// also decides what the Back key and the close button do besides closing.
constexpr const char* kButtonSound = "sound_and/button.ogg";

// Sound off is volume 0 and sound on is volume 1, for music and effects together; nothing is
// stopped or restarted here.
void setVolumes(float volume) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    audio.setMusicVolume(volume);
    audio.setEffectsVolume(volume);
}

}  // namespace

// The popup enters the autorelease pool only after a successful set-up, so a failed one can be
// deleted directly. The caller must add the result to a parent within the frame or retain it.
PopupLayer* PopupLayer::createPopup(int kind) {
    auto* layer = new (std::nothrow) PopupLayer();
    if (!layer) return nullptr;
    if (!layer->initPopup(kind)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// popupType is set only for a known kind, so an unknown one keeps -1 and gets neither buttons nor
// the game menu's handling.
bool PopupLayer::initPopup(int kind) {
    if (!CButtonSprite::init()) return false;
    winSize = eng::Director::instance().getWinSize();

    bgSpr = screen::makeDimming(kDimming, kDimmingOpacity);
    addChild(bgSpr, 0);

    // An empty sprite that holds the game menu's panel and items, so removeSlide can find and move
    // them without touching the dimming or the control icon.
    menuNode = eng::Sprite::create();
    addChild(menuNode, 1);

    dNetworkManager* net = dNetworkManager::SharedInstance();
    switch (kind) {
        case POPUP_PAUSE:
            popupType = kind;
            createPopupPause();
            break;
        case POPUP_OPTION:
            // Options and the game menu make this call with false on opening and with true on
            // closing; a new closing path for either kind has to keep the pair.
            net->checkGoogleLogin(false, false);
            popupType = kind;
            createPopupOption();
            break;
        case POPUP_GAME_MENU:
            net->checkGoogleLogin(false, false);
            popupType = kind;
            createPopupGMenu();
            // Taken right after the builder chose the sign button's picture, so updateGame reacts
            // only to later changes. Interval 0 runs the step each frame.
            wasSignedIn = net->signedIn;
            schedule([this](float dt) { updateGame(dt); }, 0, "updateGame");
            break;
        case POPUP_DAILY_GIFT:
            popupType = kind;
            createPopupGetItemDay();
            break;
        case POPUP_FIRST_FREE_HINTS:
            popupType = kind;
            createPopupGetItemFirstZero();
            break;
        case POPUP_HOW_TO_GET_HINTS:
            popupType = kind;
            createPopupGetItemZero();
            break;
        default:
            break;
    }
    return true;
}

void PopupLayer::onEnter() {
    CButtonSprite::onEnter();
    dGamehandler::SharedInstance()->popupOpen = true;
}

void PopupLayer::onExit() {
    dGamehandler::SharedInstance()->popupOpen = false;
    CButtonSprite::onExit();
}

// A button needs both steps: the child entry draws it, and addBtn registers it under its tag. A
// missing picture is skipped, so the rest of the popup still appears.
void PopupLayer::addButton(eng::Sprite* button, int tag) {
    if (!button) return;
    addChild(button, kZButton, tag);
    addBtn(button, tag);
}

void PopupLayer::addCentredButton(int tag, const char* frame, float y) {
    addButton(screen::makeFrame(frame, {winSize.width / 2, y}), tag);
}

// The picture shows the current state, not the one a press leads to; toggleSound later finds the
// button again by TAG_SOUND and swaps it.
void PopupLayer::addSoundSwitch(float y) {
    addCentredButton(TAG_SOUND, dDataManager::SharedInstance()->sound ? kSoundOn : kSoundOff, y);
}

// The nine-slice picture is stretched to the wanted size without distorting its corners. Call this
// before adding the contents; they carry a higher z and lie on top.
void PopupLayer::addWindow(eng::Size size, float y) {
    eng::NineSliceSprite* window = eng::NineSliceSprite::createWithSpriteFrameName(kWindow);
    if (!window) return;
    window->setPreferredSize(size);
    window->setPosition(winSize.width / 2, y);
    addChild(window);
}

void PopupLayer::createPopupPause() {
    addSoundSwitch(kPauseSoundY);
    for (const CentredButton& button : kPauseButtons) addCentredButton(button.tag, button.frame, button.y);
}

void PopupLayer::createPopupOption() {
    // The window's centre hangs 172 below the middle of the screen: with a height of 800 it is at
    // 400 - 172 = 228.
    addWindow(kOptionWindow, winSize.height / 2 - kOptionWindowBelowCentre);
    if (dNetworkManager::ump_getConsentOn())
        addButton(screen::makeSprite({kPrivacyFile, {winSize.width / 2, kPrivacyY}, Source::File}),
                  TAG_PRIVACY);
    addSoundSwitch(kOptionSoundY);
    for (const CentredButton& button : kOptionButtons) addCentredButton(button.tag, button.frame, button.y);
    addButton(screen::makeSprite(kOptionClose), TAG_CLOSE);

    const char* version = dNetworkManager::SharedInstance()->versionNameText();
    if (eng::Label* label = eng::Label::createWithSystemFont(version, kVersionFont, kVersionFontSize)) {
        label->setTextColor(eng::Color4B(0, 0, 0, 255));
        label->setPosition(winSize.width / 2, kVersionY);
        addChild(label, kZButton);
    }
}

// Everything starts just outside the right edge at outX and glides to inX, where the panel's right
// side meets the edge. With a width of 480 and a panel 100 wide, outX is 530 and inX is 430. Only
// the height is scaled, so the unscaled content width is right for both.
void PopupLayer::createPopupGMenu() {
    eng::Sprite* panel = screen::makeFrame(kSlidePanel, {});
    eng::Size panelSize = panel ? panel->getContentSize() : eng::Size();
    float outX = winSize.width + panelSize.width / 2;
    float inX = winSize.width - panelSize.width / 2;
    if (panel) {
        panel->setScaleY(kSlideScaleY);
        panel->setPosition(outX, winSize.height / 2 - kSlideBelowCentre);
        // The panel carries TAG_DIMMING inside menuNode, and removeSlide looks it up there. The
        // dimming is a child of the popup itself, so the two do not clash.
        menuNode->addChild(panel, kZSlidePanel, TAG_DIMMING);
    }
    // A panel 700 high gives a step of (700 - 100) / 6 = 100, which puts the items at heights 500,
    // 400 and 100. The unscaled height is used.
    float step = (panelSize.height - kSlideStepMargin) / kSlideSteps;
    auto addItem = [&](int tag, const char* frame, float steps) {
        eng::Sprite* item = screen::makeFrame(frame, {outX, steps * step});
        if (!item) return;
        menuNode->addChild(item, kZButton, tag);
        addBtn(item, tag);
    };
    for (const SlideItem& item : kSlideItems) addItem(item.tag, item.frame, item.steps);
    addItem(TAG_SIGN, dNetworkManager::SharedInstance()->signedIn ? kSignOut : kSignIn, kSignSteps);

    // Only x changes; each child keeps its own height, so the panel and its items travel as one.
    for (eng::Node* child : menuNode->getChildren().snapshot())
        child->runAction(eng::MoveTo::create(kSlideSeconds, {inX, child->getPositionY()}));

    // In this kind alone the dimming is a button too: a press on it slides the menu out.
    addBtn(bgSpr, TAG_DIMMING);
    if (eng::Sprite* control = screen::makeSprite(kControlIcon)) addChild(control, kZButton);
}

void PopupLayer::createPopupGetItemDay() {
    dSound::SharedInstance()->Sound_Etc(kDailySound);
    float centreX = winSize.width / 2;
    if (eng::Sprite* heading = screen::makeFrame(kDailyHeading, {centreX, kDailyHeadingY}))
        addChild(heading, kZPicture);

    // The two shines turn a full circle in the same three seconds but in opposite directions, and
    // endlessly, since each turn ends where it began.
    auto addShine = [this](const char* frame, int z, float degrees) {
        eng::Sprite* shine = screen::makeFrame(frame, kShinePosition);
        if (!shine) return;
        shine->runAction(eng::RepeatForever::create(eng::RotateBy::create(kShineTurnSeconds, degrees)));
        addChild(shine, z);
    };
    addShine(kShineFront, kZShineFront, 360);
    addShine(kShineBack, kZShineBack, -360);

    if (eng::Sprite* item = screen::makeFrame(kDailyItem, {centreX, kDailyItemY}))
        addChild(item, kZDailyItem);

    for (const Sparkle& sparkle : kSparkles) {
        eng::Sprite* twinkle = screen::makeFrame(kTwinkle, sparkle.position);
        if (!twinkle) continue;
        twinkle->setScale(sparkle.scale);
        // Dark until its turn comes, so the three light up one after another from the start.
        twinkle->setOpacity(0);
        // The waits differ while the cycle length is equal, so the order never drifts: the three
        // are brightest 0.5, 1.0 and 1.5 seconds into each round.
        twinkle->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::DelayTime::create(sparkle.before), eng::FadeIn::create(kTwinkleFadeSeconds),
             eng::FadeOut::create(kTwinkleFadeSeconds), eng::DelayTime::create(sparkle.after)})));
        addChild(twinkle, kZTwinkle);
    }
    addCentredButton(TAG_GET, kGet, kGetY);
}

void PopupLayer::createPopupGetItemFirstZero() {
    addWindow(kFreeWindow, kFreeWindowY);
    for (const CentredPicture& picture : kFreePictures)
        if (eng::Sprite* sprite = screen::makeFrame(picture.frame, {winSize.width / 2, picture.y}))
            addChild(sprite, kZPicture);
    addCentredButton(kFreeOk.tag, kFreeOk.frame, kFreeOk.y);
    addButton(screen::makeSprite(kFreeClose), TAG_CLOSE);
}

void PopupLayer::createPopupGetItemZero() {
    addWindow(kHowWindow, kHowWindowY);
    for (const CentredPicture& picture : kHowPictures)
        if (eng::Sprite* sprite = screen::makeFrame(picture.frame, {winSize.width / 2, picture.y}))
            addChild(sprite, kZPicture);
    addButton(screen::makeSprite(kHowClose), TAG_CLOSE);
}

// The sign button only sends a request to the host; its picture changes here, once signedIn has
// really changed.
void PopupLayer::updateGame(float /*dt*/) {
    bool signedIn = dNetworkManager::SharedInstance()->signedIn;
    if (popupType != POPUP_GAME_MENU || signedIn == wasSignedIn) return;
    if (auto* sign = dynamic_cast<eng::Sprite*>(menuNode->getChildByTag(TAG_SIGN)))
        sign->setSpriteFrame(signedIn ? kSignOut : kSignIn);
    wasSignedIn = signedIn;
}

// The other children leave with plain moves and the panel with a sequence that ends in
// removePopup. All moves take the same time, so nothing is cut off when the popup goes. Without a
// panel there is no slide to wait for, and the popup goes at once.
void PopupLayer::removeSlide() {
    eng::Node* panel = menuNode->getChildByTag(TAG_DIMMING);
    if (!panel) {
        removePopup(nullptr);
        return;
    }
    float outX = winSize.width + panel->getContentSize().width / 2;
    for (eng::Node* child : menuNode->getChildren().snapshot()) {
        if (child == panel) continue;
        child->runAction(eng::MoveTo::create(kSlideSeconds, {outX, child->getPositionY()}));
    }
    panel->runAction(
        eng::Sequence::create({eng::MoveTo::create(kSlideSeconds, {outX, panel->getPositionY()}),
                               eng::CallFuncN::create([this](eng::Node* node) { removePopup(node); })}));
}

// The argument is not used, which is why removeSlide may pass null. The login check pairs with the
// one made when the menu opened.
void PopupLayer::removePopup(eng::Node* /*finished*/) {
    close();
    dNetworkManager::SharedInstance()->checkGoogleLogin(true, true);
}

void PopupLayer::close() {
    // The touch or key handler that closes it is still running: stay alive to the end of the frame.
    retain();
    autorelease();
    removeFromParent();
}

// The popup stays in the scene for another 0.1 seconds, and with it the popupOpen flag, which
// onExit clears.
void PopupLayer::closeAfterBackKey() {
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBackCloseDelay), eng::CallFunc::create([this] { close(); })}));
}

void PopupLayer::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key != eng::KeyCode::Back) return;
    // Stopped before any other decision, so a Back key that closes nothing here still goes no
    // further.
    event->stopPropagation();
    if (popupType == POPUP_GAME_MENU) {
        removeSlide();
        return;
    }
    // A notice lies above the popup, so the popup must not close under it.
    if (dGamehandler::SharedInstance()->noticeOpen) return;
    if (popupType == POPUP_OPTION) {
        dNetworkManager* net = dNetworkManager::SharedInstance();
        net->checkGoogleLogin(true, true);
        net->JniMessage(HOST_OVERLAY_CLOSED, 0);
    }
    closeAfterBackKey();
}

// The new state is worked out once, before saving, and then drives the picture, the saved value
// and the volumes alike.
void PopupLayer::toggleSound() {
    dDataManager* data = dDataManager::SharedInstance();
    bool on = !data->sound;
    if (eng::Sprite* soundSwitch = getBtn(TAG_SOUND)) soundSwitch->setSpriteFrame(on ? kSoundOn : kSoundOff);
    data->saveBaseData(DATA_SOUND, on);
    setVolumes(on ? 1.0f : 0.0f);
}

void PopupLayer::callback_btn(int tag) {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    switch (tag) {
        case TAG_CONTINUE:
        case TAG_GET:
            close();
            break;
        case TAG_FACE:
            net->JniMessage(HOST_OPEN_SOCIAL_PAGE, 0);
            break;
        case TAG_FREE_HINTS_OK:
            // The hint count is saved before the page is requested, and no answer is awaited: the
            // hints do not depend on what happens on that page.
            dDataManager::SharedInstance()->saveOftenData(DATA_HINTCOUNT, kFreeHints);
            net->JniMessage(HOST_OPEN_SOCIAL_PAGE, 0);
            close();
            break;
        case TAG_MENU:
            // The notice becomes a child of the popup, above its buttons, so the popup stays open
            // behind it and takes it along when it is removed.
            addChild(NoticeLayer::createNotice(NoticeLayer::NOTICE_LEAVE_GAME), kZNotice);
            break;
        case TAG_RETRY:
            addChild(NoticeLayer::createNotice(NoticeLayer::NOTICE_RESTART), kZNotice);
            break;
        case TAG_REVIEW:
            net->JniMessage(HOST_OPEN_REVIEW, 0);
            break;
        case TAG_SOUND:
            toggleSound();
            break;
        case TAG_INFO:
            net->JniMessage(HOST_SHOW_INFO, 0);
            break;
        case TAG_CLOSE:
            // The close button is shared by options and both hint popups, but only options tells
            // the host that it has closed, just as the Back key does.
            if (popupType == POPUP_OPTION) {
                net->checkGoogleLogin(true, true);
                net->JniMessage(HOST_OVERLAY_CLOSED, 0);
            }
            close();
            break;
        case TAG_ACHIEVEMENTS:
            net->JniMessage(HOST_SHOW_ACHIEVEMENTS, kFromGameMenu);
            break;
        case TAG_LEADERBOARDS:
            net->JniMessage(HOST_SHOW_LEADERBOARDS, kFromGameMenu);
            break;
        case TAG_SIGN:
            net->JniMessage(net->signedIn ? HOST_SIGN_OUT : HOST_SIGN_IN, 0);
            break;
        case TAG_PRIVACY:
            dNetworkManager::ump_showPrivacyOptions();
            break;
        case TAG_DIMMING:
            removeSlide();
            break;
        default:
            break;
    }
    // Runs for every tag, also after close(); the popup object is still alive then because close()
    // holds it to the end of the frame.
    dSound::SharedInstance()->Sound_Etc(kButtonSound);
}
