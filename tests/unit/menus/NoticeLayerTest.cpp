// NoticeLayerTest.cpp: the notices over a plain screen on the real sheets: the frame and its open
// flag, the texts and buttons of each kind, and what confirming, dismissing and the back key do.
#include <string>
#include <vector>

#include "ScreenTestEnv.h"
#include "data/dDataManager.h"
#include "engine/core/Label.h"
#include "engine/core/NineSliceSprite.h"
#include "host/dNetworkManager.h"
#include "menus/MainScene.h"
#include "menus/NoticeLayer.h"
#include "play/BaseScene.h"
#include "rules/dGamehandler.h"

namespace {

// Opens one notice of a given kind over an empty layer, then taps its buttons or presses the back
// key and checks the closing, the host messages, the saved data and the scene that follows. The
// kinds are 0 to 3, and the confirm button carries the kind as its tag, while 4 dismisses and 5
// asks for more games. The mode and counters a button acts on live in the shared singletons, so
// cases set them before the tap. Opening can send a message itself, so the host record is cleared
// before a reaction is counted.
constexpr const char* kButtonSound = "sound_and/button.ogg";

class Notices : public ScreenTestEnv {
protected:
    // GoogleTest calls this override in place of the base one, so the base SetUp has to be called
    // by name, before anything that may rely on it.
    void SetUp() override {
        ScreenTestEnv::SetUp();
        net()->loadNotice();
    }
    // Builds a fresh scene for each call and adds the notice after the scene is shown, then runs
    // one frame. The returned pointer is not an owner: once the notice has closed, ask isOpen()
    // instead of using it.
    NoticeLayer* open(int kind) {
        screen = eng::Layer::create();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(screen);
        show(scene);
        NoticeLayer* notice = NoticeLayer::createNotice(kind);
        if (notice) screen->addChild(notice, 5);
        frames(1);
        return notice;
    }
    bool isOpen() const { return !childrenOf<NoticeLayer>(screen).empty(); }
    static std::vector<int> tags(const NoticeLayer* notice) {
        std::vector<int> found;
        for (eng::Sprite* button : *notice->btnArray) found.push_back(button->getTag());
        return found;
    }
    // Gives null unless there is exactly one label, so a second text would fail the cases that
    // expect one.
    static eng::Label* label(const NoticeLayer* notice) {
        std::vector<eng::Label*> labels = childrenOf<eng::Label>(notice);
        return labels.size() == 1 ? labels[0] : nullptr;
    }
    static dDataManager* data() { return dDataManager::SharedInstance(); }
    static dNetworkManager* net() { return dNetworkManager::SharedInstance(); }
    static dGamehandler* game() { return dGamehandler::SharedInstance(); }
    // Set by open() and owned by its scene. After a purge or a change of scene it must not be used
    // until open() runs again.
    eng::Layer* screen = nullptr;
};

TEST_F(Notices, TheGameEndNoticeAsksInAWindowWithThreeButtonsAndReportsItself) {
    NoticeLayer* notice = open(NoticeLayer::NOTICE_GAME_END);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->noticeType, 0);
    EXPECT_TRUE(showsFrame(notice->bgSpr, "Bg.webp"));
    EXPECT_EQ(notice->bgSpr->getOpacity(), 175);
    EXPECT_TRUE(game()->noticeOpen);
    EXPECT_EQ(messages(125), (std::vector<std::vector<int>>{{125, 0, 0}}));

    // Tags in the order the buttons were registered: confirm, dismiss, more games. The loop below
    // relies on that order.
    EXPECT_EQ(tags(notice), (std::vector<int>{0, 4, 5}));
    struct Expected {
        const char* frame;
        float x, y, scaleX;
    };
    const Expected expected[] = {
        {"Yes.webp", 385, 160, 0.8f}, {"No.webp", 95, 160, 0.8f}, {"MenuMoregames.png", 240, 160, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        eng::Sprite* button = notice->btnArray->at(i);
        EXPECT_TRUE(showsFrame(button, expected[i].frame)) << expected[i].frame;
        EXPECT_EQ(button->getPosition(), eng::Vec2(expected[i].x, expected[i].y));
        EXPECT_FLOAT_EQ(button->getScaleX(), expected[i].scaleX);
        EXPECT_EQ(button->getParent(), notice->menuNode);
    }
    std::vector<eng::NineSliceSprite*> windows = childrenOf<eng::NineSliceSprite>(notice->menuNode);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->getContentSize(), eng::Size(440, 310));
    EXPECT_EQ(windows[0]->getPosition(), eng::Vec2(240, 250));

    eng::Label* text = label(notice);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Are you sure you want to close the game?");
    EXPECT_EQ(text->getPosition(), eng::Vec2(240, 274));
    EXPECT_EQ(text->style().fontSize, 15);
    EXPECT_EQ(text->style().fontName, "Courier");
    EXPECT_EQ(text->getColor(), eng::Color3B::black());
    EXPECT_EQ(text->style().maxWidth, 0);
}

TEST_F(Notices, TheQuestionsHaveTheirTextAndButtonsInTheirStyle) {
    struct Case {
        int kind;
        const char* text;
        const char* confirmFrame;
        eng::Vec2 confirmAt;
        const char* dismissFrame;
        eng::Vec2 dismissAt;
        // True when the dismiss button hangs on the notice itself instead of on menuNode, as with
        // the review notice's close button.
        bool dismissOnNotice;
    };
    const Case cases[] = {
        {1,
         "Are you sure you want to leave this game?",
         "Yes.webp",
         {330, 182},
         "No.webp",
         {150, 182},
         false},
        {2, "Restart?", "Yes.webp", {330, 182}, "No.webp", {150, 182}, false},
        {3,
         "Did you enjoy the game ?\nPlease review if you liked the game",
         "Ok.webp",
         {240, 182},
         "Close.webp",
         {438, 392},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears away the previous round's scene, so that each kind starts on its own.
        eng::Director::instance().purge();
        NoticeLayer* notice = open(c.kind);
        EXPECT_EQ(notice->noticeType, c.kind);
        EXPECT_EQ(tags(notice), (std::vector<int>{c.kind, 4}));
        // Finds the confirm button, since its tag is the kind of the notice.
        eng::Sprite* confirm = notice->getBtn(c.kind);
        eng::Sprite* dismiss = notice->getBtn(4);
        EXPECT_TRUE(showsFrame(confirm, c.confirmFrame));
        EXPECT_EQ(confirm->getPosition(), c.confirmAt);
        EXPECT_EQ(confirm->getParent(), notice->menuNode);
        EXPECT_TRUE(showsFrame(dismiss, c.dismissFrame));
        EXPECT_EQ(dismiss->getPosition(), c.dismissAt);
        EXPECT_EQ(dismiss->getParent(),
                  c.dismissOnNotice ? static_cast<eng::Node*>(notice) : notice->menuNode);
        eng::Label* text = label(notice);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), c.text);
        EXPECT_EQ(text->getPosition(), eng::Vec2(240, 290));
        std::vector<eng::NineSliceSprite*> windows = childrenOf<eng::NineSliceSprite>(notice->menuNode);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0]->getContentSize(), eng::Size(412, 300));
    }
}

TEST_F(Notices, TheReviewQuestionIsShownOnTwoLines) {
    NoticeLayer* review = open(NoticeLayer::NOTICE_REVIEW);
    // The height is read at once, because the purge below may destroy the notice and its label.
    float twoLines = label(review)->getContentSizeNow().height;
    eng::Director::instance().purge();
    NoticeLayer* restart = open(NoticeLayer::NOTICE_RESTART);
    float oneLine = label(restart)->getContentSizeNow().height;
    // Rules out an empty measurement; with a height of 0 the comparison below would say nothing.
    EXPECT_GT(oneLine, 0);
    // Two lines should be about twice as high as one; 1.5 leaves room for line spacing.
    EXPECT_GT(twoLines, 1.5f * oneLine);
}

TEST_F(Notices, AnUnknownKindIsOnlyTheFrame) {
    // Values below and above the known kinds 0 to 3.
    for (int kind : {-1, 5, 40}) {
        SCOPED_TRACE(kind);
        eng::Director::instance().purge();
        NoticeLayer* notice = open(kind);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->btnArray->empty());
        EXPECT_EQ(label(notice), nullptr);
        // Even an empty frame counts as an open notice and holds the menu behind it back.
        EXPECT_TRUE(game()->noticeOpen);
    }
}

TEST_F(Notices, NoOnTheGameEndNoticeClosesAtOnceAndReportsTheOverlayGone) {
    open(NoticeLayer::NOTICE_GAME_END);
    // Removes the 125 sent on opening, leaving just what the tap causes.
    host.clear();
    tap({95, 160});
    // No frame is run first: the button closes the notice within the tap, unlike the back key.
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(game()->noticeOpen);
    EXPECT_EQ(messages(126), (std::vector<std::vector<int>>{{126, 0, 0}}));
    EXPECT_EQ(soundCount(kButtonSound), 1);
}

TEST_F(Notices, CloseOnTheReviewNoticeSendsNothing) {
    open(NoticeLayer::NOTICE_REVIEW);
    host.clear();
    tap({438, 392});
    EXPECT_FALSE(isOpen());
    // Of the four kinds, the game end notice alone reports its closing with 126.
    EXPECT_TRUE(messageCodes().empty());
}

TEST_F(Notices, TheBackKeyClosesAnyNoticeAfterATenthOfASecond) {
    struct Case {
        int kind;
        bool reportsClosed;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.kind);
        eng::Director::instance().purge();
        open(c.kind);
        host.clear();
        backKey();
        // The message goes out on the key press itself, while the notice is still on screen.
        EXPECT_EQ(messages(126).size(), c.reportsClosed ? 1u : 0u);
        // Three frames fall short of the 0.1 s delay; four more carry past it.
        frames(3);
        EXPECT_TRUE(isOpen());
        frames(4);
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(game()->noticeOpen);
    }
}

TEST_F(Notices, OkOnTheReviewNoticeOpensTheReviewPageAndCloses) {
    open(NoticeLayer::NOTICE_REVIEW);
    host.clear();
    tap({240, 182});
    EXPECT_EQ(messages(103), (std::vector<std::vector<int>>{{103, 0, 0}}));
    EXPECT_FALSE(isOpen());
}

TEST_F(Notices, LeavingAGameFadesToTheMenuAfterAnAdBreak) {
    game()->mode = MODE_CLASSIC;
    NoticeLayer* notice = open(NoticeLayer::NOTICE_LEAVE_GAME);
    host.clear();
    tap({330, 182});
    // The menu that comes reports itself after the ad break.
    EXPECT_EQ(messageCodes(), (std::vector<int>{127, 123, 112}));
    // A classic game that is left does not count as a loss; a versus game does.
    EXPECT_EQ(data()->multilose, 0);
    // Turned off at once, so that the back key cannot act during the fade.
    EXPECT_FALSE(notice->isKeyboardEnabled());
    frames(1);
    EXPECT_TRUE(fading());
    EXPECT_NE(showing<MainScene>(), nullptr);
}

TEST_F(Notices, LeavingAVersusGameCountsALossAndLeavesTheRoomFirst) {
    game()->mode = MODE_VERSUS;
    net()->matchRequested = true;
    open(NoticeLayer::NOTICE_LEAVE_GAME);
    host.clear();
    tap({330, 182});
    EXPECT_EQ(data()->multilose, 1);
    // The loss is already in the saved file when the tap returns, so ending the application during
    // the fade does not lose it.
    EXPECT_EQ(savedJson("iRareData.json")["multilose"].asInt(), 1);
    std::vector<int> codes = messageCodes();
    // 56 has to come before the ad break 127, so that the room is left first; 123 and 112 come
    // from the menu being built.
    ASSERT_EQ(codes, (std::vector<int>{56, 127, 123, 112}));
    EXPECT_EQ(messages(56), (std::vector<std::vector<int>>{{56, 0, 0}}));
    EXPECT_FALSE(net()->matchRequested);
}

TEST_F(Notices, LeavingASurvivalRunResetsItsCounters) {
    game()->mode = MODE_SURVIVAL;
    // Both values differ from those expected after the reset, 9 hearts and a count of 0, so the
    // reset is visible.
    game()->hearts = 3;
    game()->survivalCount = 4;
    open(NoticeLayer::NOTICE_LEAVE_GAME);
    tap({330, 182});
    EXPECT_EQ(game()->hearts, 9);
    EXPECT_EQ(game()->survivalCount, 0);
}

TEST_F(Notices, RestartReplacesTheSceneAtOnceForClassicAndSurvival) {
    for (int mode : {MODE_CLASSIC, MODE_SURVIVAL}) {
        SCOPED_TRACE(mode);
        eng::Director::instance().purge();
        game()->mode = mode;
        // 2 is neither a fresh count nor the expected survival result. Restarting a survival run
        // takes it to 0, while a classic restart leaves it at 2.
        game()->survivalCount = 2;
        open(NoticeLayer::NOTICE_RESTART);
        tap({330, 182});
        EXPECT_EQ(game()->survivalCount, mode == MODE_SURVIVAL ? 0 : 2);
        frames(1);
        // Unlike leaving a game, a restart replaces the scene without a fade.
        EXPECT_FALSE(fading());
        EXPECT_NE(showing<BaseScene>(), nullptr);
    }
}

TEST_F(Notices, YesOnTheGameEndNoticeEndsTheApplicationAfterTheButtonSound) {
    open(NoticeLayer::NOTICE_GAME_END);
    tap({385, 160});
    // The end is requested from the director, so the test process itself goes on running.
    EXPECT_TRUE(eng::Director::instance().isEndRequested());
    EXPECT_EQ(soundCount(kButtonSound), 1);
}

TEST_F(Notices, MoreGamesAsksTheHostForTheMakersGames) {
    open(NoticeLayer::NOTICE_GAME_END);
    host.clear();
    tap({240, 160});
    EXPECT_EQ(messages(104), (std::vector<std::vector<int>>{{104, 30, 0}}));
    // Asking for more games does not answer the question, so the notice stays open.
    EXPECT_TRUE(isOpen());
}

}  // namespace
