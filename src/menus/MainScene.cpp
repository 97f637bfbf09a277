// MainScene.cpp
#include "menus/MainScene.h"

#include <algorithm>
#include <array>

#include "data/dDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/DailyGift.h"
#include "menus/MainSceneLayout.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayer.h"
#include "more/MoreManager.h"
#include "rules/dGamehandler.h"
#include "stage/SafeareaManager.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"

using namespace mainmenu;

namespace {

// Builds the title screen from the tables in MainSceneLayout.h, then runs it by polling once a
// frame and by reacting to taps and the Back key. init adds the pictures, then the buttons, and
// starts the frame update, which moves the figure and watches flags of dNetworkManager for an
// accepted invitation or a changed sign-in. callback_btn stores the chosen mode in dGamehandler
// and changes scene, opens an overlay, or sends the host a message. What must outlive the scene is
// kept in the shared managers, and popupOpen and noticeOpen hold back input while an overlay is
// up.
constexpr const char* kButtonSound = "sound_and/button.ogg";

}  // namespace

eng::Scene* MainScene::scene() { return createScreenScene<MainScene>(); }

MainScene* MainScene::create() { return eng::createNode<MainScene>(); }

MainScene::~MainScene() { dSound::SharedInstance()->Sound_StopBg(); }

bool MainScene::init() {
    if (!CButtonSprite::init()) return false;
    // Pictures go in before buttons: the figure and shadow share tags 2 and 3 with two buttons,
    // and a look-up by tag has to meet the pictures first.
    loadSpriteRes();
    loadButtonRes();

    dDataManager* data = dDataManager::SharedInstance();
    // Setting personalinfo in the same branch is what limits the starting hints to one grant.
    if (!data->personalinfo) {
        data->saveOftenData(DATA_HINTCOUNT, kFirstStartHints);
        data->saveBaseData(DATA_PERSONALINFO, true);
    }
    dNetworkManager* net = dNetworkManager::SharedInstance();
    net->JniMessage(HOST_MAIN_MENU_SHOWN, 0);
    // dGamehandler outlives the scene, so a value left by an earlier game is cleared whenever a
    // menu is built.
    dGamehandler::SharedInstance()->everyCategory = false;
    net->JniMessage(HOST_EVENT, kEventMenuBuilt);
    // Without this, update would not run: the figure would stand still and no invitation or
    // sign-in would be noticed.
    scheduleUpdate();
    return true;
}

void MainScene::loadSpriteRes() {
    eng::Size win = eng::Director::instance().getWinSize();
    // Each picture is optional: one that cannot be made is left out and the rest of the screen is
    // still built.
    if (eng::Sprite* bg = screen::makeFrame(kBackground, {win.width / 2, win.height / 2})) {
        eng::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
        bg->setScale(scale.x, scale.y);
        addChild(bg, kZBackground);
    }
    if (eng::Sprite* figure = screen::makeSprite(kFigure)) addChild(figure, kZPicture, kTagFigure);
    if (eng::Sprite* shadow = screen::makeSprite(kShadow)) addChild(shadow, kZPicture, kTagShadow);
    // The language is read once, while building, so a change shows on the next menu.
    bool korean = dNetworkManager::SharedInstance()->languageCode == kKoreanLanguage;
    if (eng::Sprite* title = screen::makeFrame(korean ? kTitleKorean : kTitle, kTitlePosition))
        addChild(title, kZPicture);
    if (eng::Sprite* bar = screen::makeFrame(kBar, {win.width / 2, kBarY})) {
        bar->setScaleY(kBarScaleY);
        addChild(bar, kZPicture);
    }
}

void MainScene::loadButtonRes() {
    auto place = [this](const ButtonSpec& spec) {
        eng::Sprite* button = screen::makeSprite(spec.sprite);
        // A button without a picture is not registered either, so its tag cannot be reported from
        // here.
        if (!button) return;
        addChild(button, kZButton);
        addBtn(button, spec.tag);
    };
    for (const ButtonSpec& spec : kButtons) place(spec);
    // A reference, so the assignment below changes the value the next menu will read. With 99 this
    // menu shows the video icon and stores 102; the next one shows the face icon and stores 99
    // again. A value other than 99 counts as the face icon's turn.
    int& promo = dGamehandler::SharedInstance()->promoButton;
    bool video = promo == kPromoVideoNext;
    promo = video ? kPromoFaceNext : kPromoVideoNext;
    place(video ? kVideoButton : kFaceButton);
    for (const ButtonSpec& spec : kButtonsAfterPromo) place(spec);
    // The starting point for watchSignIn, which then reacts only to changes after the menu was
    // built.
    wasSignedIn = dNetworkManager::SharedInstance()->signedIn;
}

void MainScene::onEnter() {
    CButtonSprite::onEnter();
    dailyHintCheck();
}

void MainScene::onEnterTransitionFinished() {
    CButtonSprite::onEnterTransitionFinished();
    // The same request NoticeLayer makes when its game-end notice closes, so both ways of reaching
    // the uncovered menu end alike.
    dNetworkManager::SharedInstance()->checkGoogleLogin(true, true);
}

void MainScene::onExitTransitionStarted() {
    CButtonSprite::onExitTransitionStarted();
    dNetworkManager::plusBtn_visible(false, false);
}

void MainScene::dailyHintCheck() {
    dDataManager* data = dDataManager::SharedInstance();
    int today = todayStamp();
    // Year, month and day are packed with the year highest, so a greater number is a later day.
    // With the clock set back nothing is granted until the saved day has passed, and a stamp of 0,
    // given for an unreadable date, is not above a saved day either.
    if (today <= static_cast<int>(data->hintdaytime)) return;
    // The day is saved before the popup opens, so entering the menu again on the same day grants
    // nothing more.
    data->saveUIntData(DATA_HINTDAYTIME, static_cast<unsigned>(today));
    data->saveOftenData(DATA_HINTCOUNT, 1);
    openOverlay(PopupLayer::createPopup(PopupLayer::POPUP_DAILY_GIFT));
}

void MainScene::update(float dt) {
    bobFigure(dt);
    watchInvitation();
    watchSignIn();
}

void MainScene::bobFigure(float dt) {
    eng::Node* figure = getChildByTag(kTagFigure);
    eng::Node* shadow = getChildByTag(kTagShadow);
    if (!figure || !shadow) return;
    // A long stall must not throw the figure out of its ten-point band: 3 seconds would move it 60
    // points, while the cap allows 2.
    float step = std::min(dt, kLongestStep);
    float direction = isFigureDown ? -1.0f : 1.0f;
    figure->setPositionY(figure->getPositionY() + direction * kBobSpeed * step);
    // The shadow works against the figure, growing as it sinks and shrinking as it rises. The ten
    // points take half a second, which changes the scale by about 0.1.
    shadow->setScale(shadow->getScale() - direction * kShadowScaleSpeed * step);
    // The turn is tied to the current direction. A figure that overshoots to 554.8 turns upwards,
    // and if it is still below 555 on the next frame it does not turn back.
    if (isFigureDown && figure->getPositionY() < kBobLowest) {
        isFigureDown = false;
    } else if (!isFigureDown && figure->getPositionY() > kBobHighest) {
        isFigureDown = true;
    }
}

void MainScene::watchInvitation() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    // An invitation accepted before sign-in is not lost: its flag stays set and is tested again
    // each frame until signedIn is true.
    if (!net->inviteAccepted || !net->signedIn) return;
    net->JniMessage(HOST_VS_INVITATIONS, kFromInvitation);
    // The screen of an earlier request still waiting for its tick would close this one.
    removeChildByTag(kTagMatching);
    net->beginMatchRequest();
    if (eng::Node* matching = scenes::create(OverlayName::VersusMatching))
        addChild(matching, kZOverlay, kTagMatching);
    dGamehandler* game = dGamehandler::SharedInstance();
    game->mode = MODE_VERSUS;
    dDataManager::SharedInstance()->loadQuestion();
    // Has to be sent before the next line replaces the category. A code of 80 + n goes out as n.
    net->JniMessage(HOST_VS_CATEGORY, game->category - kCategoryBoardOffset);
    game->category = CATEGORY_EVERY;
    game->question.clear();
    // Ends the request. Left set, the flag would start a new match request on every frame.
    net->inviteAccepted = false;
}

void MainScene::watchSignIn() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    if (net->signedIn == wasSignedIn) return;
    // Only signing in is reported. Signing out just updates wasSignedIn, so that the next sign-in
    // is seen as a change.
    if (net->signedIn) net->JniMessage(HOST_SIGNED_IN_SEEN, 0);
    wasSignedIn = net->signedIn;
}

void MainScene::draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) {
    eng::Node* figure = getChildByTag(kTagFigure);
    if (!figure) return;
    // Sized from the table, so a rope is added or removed in the layout alone.
    std::array<eng::Vec2, std::size(kRopeOffsets)> starts;
    for (std::size_t i = 0; i < starts.size(); ++i)
        starts[i] = nodeToWorld.apply(figure->getPosition() + kRopeOffsets[i]);
    float top = eng::Director::instance().getWinSize().height;
    // The lambda runs later, when this function's locals are gone, so it captures the points and
    // the height by value.
    renderer.addCustom(kRopeGlobalZ, [starts, top](eng::Renderer& r) {
        for (eng::Vec2 from : starts) r.drawLine(from, {from.x, top}, kRopeWidth, kRopeColor);
    });
}

void MainScene::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key != eng::KeyCode::Back) return;
    event->stopPropagation();
    dSound::SharedInstance()->Sound_Etc(kButtonSound);
    dGamehandler* game = dGamehandler::SharedInstance();
    // Keeps Back from stacking a second notice on an open overlay.
    if (game->popupOpen || game->noticeOpen) return;
    openOverlay(NoticeLayer::createNotice(NoticeLayer::NOTICE_GAME_END));
}

void MainScene::openOverlay(eng::Node* overlay) { addChild(overlay, kZOverlay); }

void MainScene::callback_btn(int tag) {
    dGamehandler* game = dGamehandler::SharedInstance();
    // NoticeLayer raises noticeOpen while it is shown, so a tap that reaches the menu beneath does
    // nothing, not even the sound.
    if (game->popupOpen || game->noticeOpen) return;
    dSound::SharedInstance()->Sound_Etc(kButtonSound);
    dNetworkManager* net = dNetworkManager::SharedInstance();
    switch (tag) {
        case TAG_BACK:
            openOverlay(NoticeLayer::createNotice(NoticeLayer::NOTICE_GAME_END));
            break;
        case TAG_OPTION:
            openOverlay(PopupLayer::createPopup(PopupLayer::POPUP_OPTION));
            break;
        case TAG_CLASSIC:
            game->mode = MODE_CLASSIC;
            // With the keyboard off, Back cannot open the exit notice while the scene is being
            // changed. The other scene changes below do the same.
            setKeyboardEnabled(false);
            scenes::show(SceneName::CategorySelection, SceneChange::Direct);
            break;
        case TAG_SURVIVAL:
            game->mode = MODE_SURVIVAL;
            net->JniMessage(HOST_EVENT, kEventSurvival);
            setKeyboardEnabled(false);
            scenes::show(SceneName::Play, SceneChange::Fade);
            break;
        case TAG_TWO_PLAYER:
            game->mode = MODE_TWO_PLAYER;
            net->JniMessage(HOST_EVENT, kEventTwoPlayer);
            setKeyboardEnabled(false);
            scenes::show(SceneName::TwoPlayer, SceneChange::Fade);
            break;
        case TAG_ACHIEVEMENTS:
            net->JniMessage(HOST_SHOW_ACHIEVEMENTS, kFromMenu);
            break;
        case TAG_MORE_GAMES:
            // Two buttons carry this tag, one in each table, and both end here. If the game's own
            // screen is not available the host gets a message instead; the menu then stays, so its
            // keyboard is left on.
            if (MoreManager::getInstance()->isMoreViewOk()) {
                setKeyboardEnabled(false);
                scenes::show(SceneName::MoreGames, SceneChange::Fade);
            } else {
                net->JniMessage(HOST_MORE_GAMES, kFromMenu);
            }
            break;
        case TAG_LEADERBOARDS:
            net->JniMessage(HOST_SHOW_LEADERBOARDS, kFromMenu);
            break;
        case TAG_SHARE:
            net->JniMessage(HOST_SHARE, kFromMenu);
            break;
        case TAG_VIDEO:
            net->JniMessage(HOST_OPEN_VIDEO_PAGE, kFromMenu);
            break;
        case TAG_FACE:
            net->JniMessage(HOST_OPEN_SOCIAL_PAGE, kFromMenu);
            break;
        case TAG_GAME_MENU:
            net->JniMessage(HOST_GAME_MENU_OPENED, kFromMenu);
            openOverlay(PopupLayer::createPopup(PopupLayer::POPUP_GAME_MENU));
            break;
        default:
            break;
    }
}
