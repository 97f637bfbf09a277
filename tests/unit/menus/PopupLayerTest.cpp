// PopupLayerTest.cpp: the popups over a plain screen on the real sheets: the common frame and its
// open flag, each kind's buttons and what they do, closing by button, dimmed area and back key.
#include <string>
#include <vector>

#include "ScreenTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "engine/platform/AudioEngine.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayer.h"
#include "rules/dGamehandler.h"
#include "support/DrawnBounds.h"

namespace {

// Opens each kind of popup over an empty layer and works it by taps in design coordinates (480 x
// 800, y upwards) and by the back key. Results are read from the popup's children and button
// array, from the flags and settings in the singletons, and from the calls the recording host
// collected. Loops that open several popups purge the director between them, and tests that judge
// messages clear the host after opening. A button closes a popup within the tap, while the back
// key needs some frames, so those tests play frames before looking.
constexpr const char* kButtonSound = "sound_and/button.ogg";
// Key into the recording host's answers; a true value there makes the popup treat a consent form
// as available.
constexpr const char* kConsentOn = "com/tavelin/drelvan/NetworkJNI.ump_getConsentOn";

class Popups : public ScreenTestEnv {
protected:
    // A plain screen with the popup on it at z-order 5, one frame played.
    PopupLayer* open(int kind) {
        screen = eng::Layer::create();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(screen);
        show(scene);
        PopupLayer* popup = PopupLayer::createPopup(kind);
        // The popup joins a scene that is already running, and the frame that follows gives it its
        // first update. A null popup is handed back for the caller to judge.
        if (popup) screen->addChild(popup, 5);
        frames(1);
        return popup;
    }
    // Needs an earlier open(): until then screen is null, and childrenOf() dereferences its
    // argument.
    bool isOpen() const { return !childrenOf<PopupLayer>(screen).empty(); }
    // Keeps the order of btnArray, so comparing the result checks the order of the buttons as well
    // as which ones exist.
    std::vector<int> tags(const PopupLayer* popup) const {
        std::vector<int> found;
        for (eng::Sprite* button : *popup->btnArray) found.push_back(button->getTag());
        return found;
    }
    static dDataManager* data() { return dDataManager::SharedInstance(); }
    static dNetworkManager* net() { return dNetworkManager::SharedInstance(); }
    static dGamehandler* game() { return dGamehandler::SharedInstance(); }
    eng::Layer* screen = nullptr;
};

TEST_F(Popups, EveryKindHasTheDimmedBackgroundAndSetsTheOpenFlagWhileShown) {
    for (int kind : {0, 1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(kind);
        // Drops the scene of the previous round, so each kind starts without another popup beneath
        // it.
        eng::Director::instance().purge();
        PopupLayer* popup = open(kind);
        ASSERT_NE(popup, nullptr);
        // Kind 9 stands for a number no popup uses: it is stored as -1, while the others keep the
        // number passed in.
        EXPECT_EQ(popup->popupType, kind == 9 ? -1 : kind);
        EXPECT_TRUE(showsFrame(popup->bgSpr, "Bg.webp"));
        EXPECT_EQ(popup->bgSpr->getOpacity(), 200);
        EXPECT_EQ(popup->bgSpr->getPosition(), eng::Vec2(240, 400));
        EXPECT_EQ(popup->menuNode->getPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(popup->winSize, eng::Size(480, 800));
        EXPECT_TRUE(game()->popupOpen);
        // No frame is played between removal and check, so the flag must be cleared by the removal
        // itself.
        popup->removeFromParent();
        EXPECT_FALSE(game()->popupOpen);
    }
}

TEST_F(Popups, AnUnknownKindIsOnlyTheBackgroundAndTheBackKeyClosesIt) {
    PopupLayer* popup = open(9);
    EXPECT_TRUE(popup->btnArray->empty());
    backKey();
    // Seven frames of 1/60 s are about 0.12 s, enough for the delayed closing that the back key
    // starts.
    frames(7);
    EXPECT_FALSE(isOpen());
}

TEST_F(Popups, PauseShowsTheSavedSoundStateAndItsThreeButtonsInOrder) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        eng::Director::instance().purge();
        // Set before opening, because the popup chooses the picture of its sound button from this
        // setting.
        data()->sound = sound;
        PopupLayer* popup = open(PopupLayer::POPUP_PAUSE);
        // The array runs from the top button to the bottom one: 6 is sound, 3 menu, 4 retry and 0
        // continue, matching the frames and heights below.
        EXPECT_EQ(tags(popup), (std::vector<int>{6, 3, 4, 0}));
        const char* frames[] = {sound ? "SoundOn.webp" : "SoundOff.webp", "Menu.webp", "Retry.webp",
                                "Continue.webp"};
        const float ys[] = {519, 419, 319, 219};
        for (std::size_t i = 0; i < 4; ++i) {
            eng::Sprite* button = popup->btnArray->at(i);
            EXPECT_TRUE(showsFrame(button, frames[i])) << frames[i];
            EXPECT_EQ(button->getPosition(), eng::Vec2(240, ys[i]));
            EXPECT_EQ(button->getLocalZOrder(), 6);
        }
        // Both ways of finding a button must give the same sprite, which also shows that the
        // buttons are direct children of the popup.
        EXPECT_EQ(popup->getChildByTag(6), popup->getBtn(6));
    }
}

TEST_F(Popups, ContinueClosesThePauseSendingNothingAndThenPlaysTheButtonSound) {
    open(PopupLayer::POPUP_PAUSE);
    // Forgets whatever opening the popup sent, so the empty list below speaks for the tap alone.
    host.clear();
    tap({240, 219});
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(game()->popupOpen);
    EXPECT_TRUE(messageCodes().empty());
    EXPECT_EQ(soundCount(kButtonSound), 1);
}

TEST_F(Popups, MenuAndRetryAskTheirQuestionOnTopOfThePause) {
    // The heights pick the button: 419 is Menu and 319 is Retry in the pause popup.
    const std::pair<float, int> cases[] = {{419, NoticeLayer::NOTICE_LEAVE_GAME},
                                           {319, NoticeLayer::NOTICE_RESTART}};
    for (const auto& [y, kind] : cases) {
        SCOPED_TRACE(kind);
        eng::Director::instance().purge();
        PopupLayer* popup = open(PopupLayer::POPUP_PAUSE);
        tap({240, y});
        std::vector<NoticeLayer*> notices = childrenOf<NoticeLayer>(popup);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0]->noticeType, kind);
        // One above the buttons' z-order of 6, so the question is drawn over them.
        EXPECT_EQ(notices[0]->getLocalZOrder(), 7);
        EXPECT_TRUE(game()->noticeOpen);
        EXPECT_TRUE(game()->popupOpen);
    }
}

TEST_F(Popups, TheSoundSwitchTogglesThePictureTheSettingAndTheVolumes) {
    PopupLayer* popup = open(PopupLayer::POPUP_PAUSE);
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Relies on a clean game starting with the sound on, so this first tap switches it off.
    tap({240, 519});
    EXPECT_FALSE(data()->sound);
    // Read from the saved file, since the setting must be written by the tap and not only changed
    // in memory.
    EXPECT_FALSE(savedJson("bBaseData.json")["sound"].asBool());
    EXPECT_TRUE(showsFrame(popup->getBtn(6), "SoundOff.webp"));
    EXPECT_EQ(audio.effectsVolume(), 0.0f);
    EXPECT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_EQ(soundCount(kButtonSound), 0) << "the sound was off by the time the button sound came";

    tap({240, 519});
    EXPECT_TRUE(data()->sound);
    EXPECT_TRUE(savedJson("bBaseData.json")["sound"].asBool());
    EXPECT_TRUE(showsFrame(popup->getBtn(6), "SoundOn.webp"));
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    // The switch acts before the button sound is requested, so the tap that turns sound on is
    // heard. The count covers the whole test: 0 after the first tap, 1 after the second.
    EXPECT_EQ(soundCount(kButtonSound), 1);
}

TEST_F(Popups, TheOptionPopupHasThePrivacyButtonOnlyWithAConsentForm) {
    // False has to come first: once the host's answer is set it stays for the rest of the test.
    for (bool consent : {false, true}) {
        SCOPED_TRACE(consent);
        eng::Director::instance().purge();
        if (consent) host.answers[kConsentOn] = true;
        PopupLayer* popup = open(PopupLayer::POPUP_OPTION);
        std::vector<int> expected = {6, 5, 1, 8, 9};
        // The privacy button leads the list when present; the other five keep their order.
        if (consent) expected.insert(expected.begin(), 17);
        EXPECT_EQ(tags(popup), expected);
        if (consent) {
            EXPECT_TRUE(showsFile(popup->getBtn(17), "res/gdpr/bt_option_gdpr.webp"));
            EXPECT_EQ(popup->getBtn(17)->getPosition(), eng::Vec2(240, 386));
        }
        EXPECT_EQ(popup->getBtn(6)->getPosition(), eng::Vec2(240, 310));
        EXPECT_EQ(popup->getBtn(9)->getPosition(), eng::Vec2(438, 448));
        std::vector<eng::NineSliceSprite*> windows = childrenOf<eng::NineSliceSprite>(popup);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->getContentSize(), eng::Size(389, 436));
        EXPECT_EQ(windows[0]->getPosition(), eng::Vec2(240, 228));
    }
}

TEST_F(Popups, TheOptionPopupShowsTheVersionTheHostReported) {
    net()->loadVersionName("1.4.2");
    PopupLayer* popup = open(PopupLayer::POPUP_OPTION);
    std::vector<eng::Label*> labels = childrenOf<eng::Label>(popup);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "1.4.2");
    EXPECT_EQ(labels[0]->getPosition(), eng::Vec2(240, 40));
    EXPECT_EQ(labels[0]->style().fontSize, 14);
    EXPECT_EQ(labels[0]->style().fontName, "Courier");
    EXPECT_EQ(labels[0]->getColor(), eng::Color3B::black());
}

TEST_F(Popups, OptionButtonsSendTheirMessages) {
    // Without this answer there would be no privacy button for the last tap, at height 386, to
    // hit.
    host.answers[kConsentOn] = true;
    const std::pair<float, int> cases[] = {{234, 103}, {161, 102}, {88, 119}};
    open(PopupLayer::POPUP_OPTION);
    for (const auto& [y, code] : cases) {
        SCOPED_TRACE(code);
        host.clear();
        tap({240, y});
        // Exactly one message with two zero arguments is expected; clearing the host in each round
        // keeps the earlier taps out.
        EXPECT_EQ(messages(code), (std::vector<std::vector<int>>{{code, 0, 0}}));
        // These buttons leave the popup open, which is why a single popup serves all the taps.
        EXPECT_TRUE(isOpen());
    }
    host.clear();
    tap({240, 386});
    // The privacy button calls a host method of its own instead of sending a numbered message, so
    // the raw call list is checked, and it must hold nothing else.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "ump_showPrivacyOptions");
}

TEST_F(Popups, ClosingTheOptionPopupReportsTheOverlayGoneByButtonAtOnceAndByBackKeyLater) {
    open(PopupLayer::POPUP_OPTION);
    host.clear();
    tap({438, 448});
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(messages(126), (std::vector<std::vector<int>>{{126, 0, 0}}));

    eng::Director::instance().purge();
    open(PopupLayer::POPUP_OPTION);
    host.clear();
    backKey();
    // Checked before any frame is played: the message leaves with the key press, although the
    // popup itself goes later.
    EXPECT_EQ(messages(126), (std::vector<std::vector<int>>{{126, 0, 0}}));
    // Still open after 3 frames (0.05 s) and gone after 7 (about 0.12 s), so the closing delay
    // lies between the two.
    frames(3);
    EXPECT_TRUE(isOpen());
    frames(4);
    EXPECT_FALSE(isOpen());
}

TEST_F(Popups, TheBackKeyIsNotPassedToTheScreenBelow) {
    // Stands in for a game screen and counts the key releases that get past the popup.
    struct Below : eng::Layer {
        void onKeyReleased(eng::KeyCode, eng::Event*) override { ++heard; }
        int heard = 0;
    };
    auto* below = eng::createNode<Below>();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(below);
    show(scene);
    below->setKeyboardEnabled(true);
    below->addChild(PopupLayer::createPopup(PopupLayer::POPUP_PAUSE), 5);
    backKey();
    EXPECT_EQ(below->heard, 0);
    frames(7);
    EXPECT_TRUE(childrenOf<PopupLayer>(below).empty());
    // With the popup gone the same key must arrive. This shows that the earlier zero came from the
    // popup stopping the key and not from a layer that hears nothing.
    backKey();
    EXPECT_EQ(below->heard, 1);
}

TEST_F(Popups, WhileANoticeIsOpenTheBackKeyLeavesThePopupOpen) {
    PopupLayer* popup = open(PopupLayer::POPUP_PAUSE);
    // Menu opens the leave-game question, which sets noticeOpen.
    tap({240, 419});
    ASSERT_TRUE(game()->noticeOpen);
    // The notice hears the key first and closes; the pause stays.
    backKey();
    frames(7);
    EXPECT_TRUE(childrenOf<NoticeLayer>(popup).empty());
    EXPECT_TRUE(isOpen());
    // With the flag set the popup keeps the key from the screen but stays open.
    game()->noticeOpen = true;
    // The handler is called directly with an event of the test's own, so that its stopped state
    // can be read afterwards.
    eng::Event event;
    popup->onKeyReleased(eng::KeyCode::Back, &event);
    EXPECT_TRUE(event.isStopped());
    frames(7);
    EXPECT_TRUE(isOpen());
    // Put back by hand: no notice exists here whose closing would clear the flag in the singleton.
    game()->noticeOpen = false;
}

TEST_F(Popups, TheGameMenuSlidesInFlushWithTheRightEdge) {
    PopupLayer* popup = open(PopupLayer::POPUP_GAME_MENU);
    // Tag 200 is used twice: inside menuNode it is the sliding panel, while getBtn(200) gives the
    // dimmed background, which acts as a button in this popup.
    eng::Node* panel = popup->menuNode->getChildByTag(200);
    ASSERT_NE(panel, nullptr);
    eng::Size size = panel->getContentSize();
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1.2f);
    EXPECT_EQ(tags(popup), (std::vector<int>{11, 12, 15, 200}));
    EXPECT_EQ(popup->getBtn(200), popup->bgSpr);
    // Buttons sit at whole multiples of a sixth of the panel's height less 100. A height of 700
    // would give a step of 100 and put the buttons 11, 12 and 15 at 500, 400 and 100.
    float step = (size.height - 100) / 6;
    EXPECT_FLOAT_EQ(popup->getBtn(11)->getPositionY(), 5 * step);
    EXPECT_FLOAT_EQ(popup->getBtn(12)->getPositionY(), 4 * step);
    EXPECT_FLOAT_EQ(popup->getBtn(15)->getPositionY(), step);
    EXPECT_TRUE(showsFrame(popup->getBtn(15), "signin.png"));
    // A centre at 480 + width / 2 puts the panel's left edge exactly on the window's right edge.
    // The 30 allows for the way it has already moved in the one frame played.
    EXPECT_GT(panel->getPositionX(), 480 + size.width / 2 - 30);

    // Half a second is enough for the slide to finish. The panel and the buttons in menuNode then
    // share one x, with the panel's right edge at 480.
    frames(30);
    for (eng::Node* node : popup->menuNode->getChildren())
        EXPECT_FLOAT_EQ(node->getPositionX(), 480 - size.width / 2);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 360);
    // The control is looked up by picture and place together, and one match among the popup's
    // sprites is enough.
    bool control = false;
    for (eng::Sprite* sprite : childrenOf<eng::Sprite>(popup))
        control |= showsFrame(sprite, "BottomControl.webp") && sprite->getPosition() == eng::Vec2(445, 30);
    EXPECT_TRUE(control);
}

// The option window is placed low and the game menu's panel flush with the right edge; what they
// draw keeps off the window's edges all the same.
TEST_F(Popups, TheOptionWindowAndTheGameMenuPanelKeepAMarginFromTheWindowEdges) {
    constexpr float kMargin = 12;
    struct Case {
        const char* what;
        int kind;
    };
    const Case cases[] = {{"option window", PopupLayer::POPUP_OPTION},
                          {"game menu panel", PopupLayer::POPUP_GAME_MENU}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopupLayer* popup = open(c.kind);
        ASSERT_NE(popup, nullptr);
        frames(40);  // the game menu has slid in
        eng::Node* shown = c.kind == PopupLayer::POPUP_GAME_MENU
                               ? popup->menuNode->getChildByTag(200)
                               : childrenOf<eng::NineSliceSprite>(popup).at(0);
        ASSERT_NE(shown, nullptr);
        // Measures what is painted, not the node's size. The panel's node ends at x = 480, so only
        // its picture can keep the margin, by ending at 468 or before.
        eng::test::SoftwareDrawing drawing(sdlRenderer(), pixels(), device);
        eng::test::DrawnBox drawn = drawing.boundsOf(shown);
        // A box without any drawn pixels has no edges worth comparing, so the test stops here in
        // that case.
        ASSERT_FALSE(drawn.empty);
        EXPECT_GE(drawn.left, kMargin);
        EXPECT_GE(drawn.bottom, kMargin);
        EXPECT_LE(drawn.right, 480 - kMargin);
        EXPECT_LE(drawn.top, 800 - kMargin);
        eng::Director::instance().purge();
    }
}

TEST_F(Popups, TheGameMenuSignButtonFollowsTheSignInStateWithinAFrame) {
    PopupLayer* popup = open(PopupLayer::POPUP_GAME_MENU);
    frames(30);
    // Taken after the slide has finished, so the same point stays valid for both taps.
    eng::Vec2 sign = popup->getBtn(15)->getPosition();
    host.clear();
    tap(sign);
    EXPECT_EQ(messages(105), (std::vector<std::vector<int>>{{105, 0, 0}}));
    // Changed directly in the singleton with no call to the popup. The popup has to notice it in
    // its next update, after which the same button sends 106 instead of 105.
    net()->signedIn = true;
    frames(1);
    EXPECT_TRUE(showsFrame(popup->getBtn(15), "signout.png"));
    tap(sign);
    EXPECT_EQ(messages(106), (std::vector<std::vector<int>>{{106, 0, 0}}));
    net()->signedIn = false;
    frames(1);
    EXPECT_TRUE(showsFrame(popup->getBtn(15), "signin.png"));
}

TEST_F(Popups, TheGameMenuItemsSendTheirMessages) {
    PopupLayer* popup = open(PopupLayer::POPUP_GAME_MENU);
    // The buttons move with the panel, so their positions are read for tapping only once the slide
    // is over.
    frames(30);
    const std::pair<int, int> cases[] = {{11, 120}, {12, 121}};
    for (const auto& [tag, code] : cases) {
        host.clear();
        tap(popup->getBtn(tag)->getPosition());
        EXPECT_EQ(messages(code), (std::vector<std::vector<int>>{{code, 31, 0}}));
    }
    // Clearing the host does not reset the sounds, so this is the sum of both taps.
    EXPECT_EQ(soundCount(kButtonSound), 2);
}

TEST_F(Popups, TouchingTheDimmedAreaOrBackSlidesTheGameMenuOutBeforeRemovingIt) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key" : "dimmed area");
        eng::Director::instance().purge();
        PopupLayer* popup = open(PopupLayer::POPUP_GAME_MENU);
        frames(30);
        if (byKey) {
            backKey();
        } else {
            // A point well left of the panel, where only the dimmed background can take the touch.
            tap({40, 400});
        }
        eng::Node* panel = popup->menuNode->getChildByTag(200);
        // After a third of a second the panel's centre is past the right edge, yet the popup must
        // still exist and hold its flag. Twelve frames later, 0.53 s in all, both are gone, and
        // panel must no longer be used.
        frames(20);
        EXPECT_TRUE(isOpen());
        EXPECT_TRUE(game()->popupOpen);
        EXPECT_GT(panel->getPositionX(), 480.0f);
        frames(12);
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(game()->popupOpen);
    }
}

TEST_F(Popups, TheDailyGiftPlaysItsSoundTurnsItsRaysAndClosesWithGet) {
    PopupLayer* popup = open(PopupLayer::POPUP_DAILY_GIFT);
    EXPECT_EQ(soundCount("sound_and/daily.ogg"), 1);
    EXPECT_EQ(tags(popup), (std::vector<int>{16}));
    EXPECT_EQ(popup->getBtn(16)->getPosition(), eng::Vec2(240, 226));
    eng::Sprite* front = nullptr;
    eng::Sprite* back = nullptr;
    std::vector<eng::Sprite*> sparkles;
    // Rays and sparkles are told apart by their pictures. childrenOf() keeps drawing order, so the
    // sparkles are in the order in which they light up.
    for (eng::Sprite* sprite : childrenOf<eng::Sprite>(popup)) {
        if (showsFrame(sprite, "Shine1.webp")) front = sprite;
        if (showsFrame(sprite, "Shine2.webp")) back = sprite;
        if (showsFrame(sprite, "Twinkle.webp")) sparkles.push_back(sprite);
    }
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(sparkles.size(), 3u);
    frames(44);  // with the first frame, 0.75 s into the first 2 s cycle
    // At an even rate, 90 degrees in 0.75 s is 120 degrees a second, or a full turn in 3 s. The
    // back rays turn equally fast the other way.
    EXPECT_NEAR(front->getRotation(), 90, 1);
    EXPECT_NEAR(back->getRotation(), -90, 1);
    // The first sparkle fades out, the second fades in, the third still waits.
    EXPECT_LT(sparkles[0]->getOpacity(), 255);
    EXPECT_GT(sparkles[0]->getOpacity(), 0);
    EXPECT_GT(sparkles[1]->getOpacity(), 0);
    EXPECT_EQ(sparkles[2]->getOpacity(), 0);

    tap({240, 226});
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(soundCount(kButtonSound), 1);
}

TEST_F(Popups, TheFirstFreeHintsOkFillsTheStockAndOpensTheSocialPage) {
    // Brings the stock down to 0, so the 5 found after the tap can only come from the OK button.
    data()->saveOftenData(DATA_HINTCOUNT, -5);
    PopupLayer* popup = open(PopupLayer::POPUP_FIRST_FREE_HINTS);
    EXPECT_EQ(tags(popup), (std::vector<int>{2, 9}));
    host.clear();
    tap({240, 219.5f});
    EXPECT_EQ(data()->hintcount, 5);
    EXPECT_EQ(messages(102), (std::vector<std::vector<int>>{{102, 0, 0}}));
    EXPECT_FALSE(isOpen());
}

TEST_F(Popups, ClosingTheFirstFreeHintsGivesNothing) {
    data()->saveOftenData(DATA_HINTCOUNT, -5);
    open(PopupLayer::POPUP_FIRST_FREE_HINTS);
    host.clear();
    tap({426.5f, 503});
    EXPECT_EQ(data()->hintcount, 0);
    // OK would send message 102; an empty list shows that closing takes a different path from
    // accepting.
    EXPECT_TRUE(messageCodes().empty());
    EXPECT_FALSE(isOpen());
}

TEST_F(Popups, HowToGetHintsHasOneButtonAndItsPicturesDoNothing) {
    PopupLayer* popup = open(PopupLayer::POPUP_HOW_TO_GET_HINTS);
    EXPECT_EQ(tags(popup), (std::vector<int>{9}));
    // This point lies on one of the pictures. A tap there must neither close the popup nor play
    // the button sound.
    tap({240, 461});
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(soundCount(kButtonSound), 0);
    tap({425.5f, 592});
    EXPECT_FALSE(isOpen());
}

}  // namespace
