// MainSceneTest.cpp: the title screen on the real sheets: its layout and buttons, the first-start
// gift, the promotion icon, the bobbing figure and its ropes, the daily gift, the back key with
// overlays open, and the host's sign-in and invitation reports.
#include <cmath>
#include <string>
#include <vector>

#include "ScreenTestEnv.h"
#include "data/dDataManager.h"
#include "engine/platform/AudioEngine.h"
#include "host/dNetworkManager.h"
#include "menus/DailyGift.h"
#include "menus/MainScene.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayer.h"
#include "play/BaseScene.h"
#include "play/CategoryScene.h"
#include "rules/dGamehandler.h"

namespace {

// Shows the menu through the director, drives it with taps, key presses and frames, and reads the
// outcome from the nodes in the scene, from the shared data, network and game singletons, and from
// the recorded host messages, sounds and draw operations. State the menu reads while it is built
// or entered, such as the stored gift day, the language or the promotion icon, has to be set
// before that. Sign-in and invitations are picked up later, from flags looked at while frames run.
// Building the menu sends messages of its own, so cases that count the messages of one action
// clear the host record first.
constexpr const char* kButtonSound = "sound_and/button.ogg";

class MainMenu : public ScreenTestEnv {
protected:
    // The daily gift already given today, so no popup covers the menu.
    void giftAlreadyGivenToday() {
        // A stored stamp equal to today's means no gift, so this has to run before the menu is
        // shown. A gift popup would keep the buttons from answering taps.
        data()->saveUIntData(DATA_HINTDAYTIME, static_cast<unsigned>(todayStamp()));
    }
    // At least one frame has run when this returns, so the figure has already left its starting
    // height of 565 and the messages sent while building the menu are recorded.
    MainScene* showMenu() {
        show(MainScene::scene());
        return showing<MainScene>();
    }
    static dDataManager* data() { return dDataManager::SharedInstance(); }
    static dNetworkManager* net() { return dNetworkManager::SharedInstance(); }
    static dGamehandler* game() { return dGamehandler::SharedInstance(); }
    // Collects the overlays of one type and also checks that they lie at z-order 3, above the
    // buttons at 2. The check does not stop the test, so the full list is still returned.
    template <typename T>
    static std::vector<T*> overlays(MainScene* menu) {
        std::vector<T*> found = childrenOf<T>(menu);
        for (T* overlay : found) EXPECT_EQ(overlay->getLocalZOrder(), 3);
        return found;
    }
};

TEST_F(MainMenu, ButtonsAreRegisteredInOrderWithTheirPicturesAndPlaces) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    struct Expected {
        int tag;
        const char* picture;
        bool file;
        float x, y;
    };
    // Rows are compared by index, not by tag, because two buttons carry tag 8. The row with tag 10
    // holds for the first menu built; the next one would have the face icon with tag 11 there. The
    // file column tells a picture loaded from its own file from a frame of a sheet.
    const Expected expected[] = {
        {0, "Back.webp", false, 33, 690},           {1, "Option.webp", false, 446, 690},
        {2, "MenuClassic.png", false, 120, 332},    {3, "MenuSurvival.png", false, 359, 332},
        {4, "MenuTwoplayer.png", false, 240, 231},  {6, "MenuAchieve.png", false, 80, 131},
        {8, "MenuMore.png", false, 240, 131},       {7, "MenuLeader.png", false, 400, 131},
        {9, "BottomShare.webp", false, 185, 30},    {10, "etc/youtube_480x800.png", true, 315, 30},
        {13, "BottomControl.webp", false, 445, 30}, {8, "etc/more_480x800.png", true, 55, 30},
    };
    // Fatal on purpose: the loop below indexes btnArray by the length of the table.
    ASSERT_EQ(menu->btnArray->size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].picture);
        eng::Sprite* button = menu->btnArray->at(i);
        EXPECT_EQ(button->getTag(), expected[i].tag);
        EXPECT_TRUE(expected[i].file ? showsFile(button, expected[i].picture)
                                     : showsFrame(button, expected[i].picture));
        EXPECT_EQ(button->getPosition(), eng::Vec2(expected[i].x, expected[i].y));
        EXPECT_EQ(button->getParent(), menu);
        EXPECT_EQ(button->getLocalZOrder(), 2);
    }
}

TEST_F(MainMenu, TheFigureAndShadowAreFoundByTheTagsTheyShareWithTwoButtons) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    // The figure and the classic button are both children of the menu with tag 2, and the shadow
    // and the survival button share 3. The search over children has to meet the figure and the
    // shadow first, while getBtn returns the buttons. A change in the order the children are added
    // could make the wrong sprite bob.
    auto* figure = dynamic_cast<eng::Sprite*>(menu->getChildByTag(2));
    auto* shadow = dynamic_cast<eng::Sprite*>(menu->getChildByTag(3));
    EXPECT_TRUE(showsFrame(figure, "Drelvan0.webp"));
    EXPECT_TRUE(showsFrame(shadow, "DrelvanShadow.webp"));
    EXPECT_EQ(shadow->getPosition(), eng::Vec2(101, 448));
    EXPECT_TRUE(showsFrame(menu->getBtn(2), "MenuClassic.png"));
    EXPECT_TRUE(showsFrame(menu->getBtn(3), "MenuSurvival.png"));
}

TEST_F(MainMenu, TheTitleIsKoreanOnlyForLanguageOne) {
    giftAlreadyGivenToday();
    // The values on both sides of 1 show that anything else tried here, even -1, falls back to
    // Title.webp.
    for (int language : {-1, 0, 1, 2}) {
        SCOPED_TRACE(language);
        net()->languageCode = language;
        auto* menu = MainScene::create();
        ASSERT_NE(menu, nullptr);
        const char* expected = language == 1 ? "TitleK.webp" : "Title.webp";
        // The title is recognised by its place, (330, 555). Starting from false makes the case
        // fail also when no sprite is there.
        bool found = false;
        for (eng::Sprite* sprite : childrenOf<eng::Sprite>(menu))
            if (sprite->getPosition() == eng::Vec2(330, 555)) found = showsFrame(sprite, expected);
        EXPECT_TRUE(found);
    }
}

TEST_F(MainMenu, BuildingTheMenuReportsItAndClearsTheRandomCategory) {
    // Set to true first, so that the false seen afterwards can come from building the menu alone.
    game()->everyCategory = true;
    ASSERT_NE(MainScene::create(), nullptr);
    EXPECT_FALSE(game()->everyCategory);
    // The order counts: 123 goes out before 112. Both are sent by create(), without the menu being
    // shown.
    EXPECT_EQ(messageCodes(), (std::vector<int>{123, 112}));
    EXPECT_EQ(messages(123), (std::vector<std::vector<int>>{{123, 0, 0}}));
    EXPECT_EQ(messages(112), (std::vector<std::vector<int>>{{112, 19, 0}}));
}

TEST_F(MainMenu, TheFirstStartGivesFiveHintsOnce) {
    // saveOftenData adds its value to the stored count. The stock starts at 5, so -5 empties it,
    // and the 5 hints found later must be the gift.
    data()->saveOftenData(DATA_HINTCOUNT, -5);
    ASSERT_FALSE(data()->personalinfo);
    ASSERT_NE(MainScene::create(), nullptr);
    EXPECT_EQ(data()->hintcount, 5);
    EXPECT_TRUE(data()->personalinfo);
    // Reads the saved files as well as the fields, since the gift would be given again after a
    // restart if the flag lived in memory alone.
    EXPECT_TRUE(savedJson("bBaseData.json")["personalinfo"].asBool());
    EXPECT_EQ(savedJson("iOftenData.json")["hintcount"].asInt(), 5);

    // 5 - 4 leaves 1. With personalinfo now set, a second menu must leave that 1 alone; another
    // gift would raise it.
    data()->saveOftenData(DATA_HINTCOUNT, -4);
    ASSERT_NE(MainScene::create(), nullptr);
    EXPECT_EQ(data()->hintcount, 1);
}

TEST_F(MainMenu, ThePromotionIconAlternatesBetweenVideoAndFace) {
    giftAlreadyGivenToday();
    std::vector<int> shown;
    // Three menus show the change in both directions. What decides the icon outlives a single
    // menu, so the sequence runs on from one create() to the next.
    for (int i = 0; i < 3; ++i) {
        auto* menu = MainScene::create();
        bool video = menu->getBtn(10) != nullptr;
        bool face = menu->getBtn(11) != nullptr;
        // Exactly one of the two icons is present; both or neither would fail.
        EXPECT_NE(video, face);
        if (face) {
            EXPECT_TRUE(showsFrame(menu->getBtn(11), "BottomFace.webp"));
        }
        shown.push_back(video ? 10 : 11);
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 11, 10}));
}

TEST_F(MainMenu, TheFigureBobsBetweenItsTurningHeightsWithTheShadowInStep) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    eng::Node* figure = menu->getChildByTag(2);
    eng::Node* shadow = menu->getChildByTag(3);
    float startY = figure->getPositionY();
    EXPECT_LT(startY, 565.0f);  // the first frame already moved it down
    EXPECT_TRUE(menu->isFigureDown);

    float lowest = startY, highest = startY;
    bool turnedUp = false, turnedDown = false;
    // 120 frames of 0.05 s make 6 s, enough for the figure to turn at both ends.
    for (int i = 0; i < 120; ++i) {
        // Taken before the frame, so that a change of direction within it can be seen by comparing
        // the two values.
        bool wasDown = menu->isFigureDown;
        frames(1, 0.05f);
        float y = figure->getPositionY();
        lowest = std::fmin(lowest, y);
        highest = std::fmax(highest, y);
        if (wasDown && !menu->isFigureDown) {
            turnedUp = true;
            // The direction changes once the height has been passed, not on reaching it, so the
            // figure is already a little below 555 here. The upper turn past 565 works the same
            // way.
            EXPECT_LT(y, 555.0f);
        }
        if (!wasDown && menu->isFigureDown) {
            turnedDown = true;
            EXPECT_GT(y, 565.0f);
        }
        // The shadow grows as the figure sinks: scale 1 at 565, 1.1 at 555.
        EXPECT_NEAR(shadow->getScale(), 1 + (565 - y) * 0.01f, 1e-3);
    }
    // Without these two, the height checks inside the loop could pass simply by never being
    // reached.
    EXPECT_TRUE(turnedUp);
    EXPECT_TRUE(turnedDown);
    // The figure may overshoot a turning height by part of a step; these limits keep that to about
    // 1.1 points at either end.
    EXPECT_GT(lowest, 553.9f);
    EXPECT_LT(highest, 566.1f);
}

TEST_F(MainMenu, ALongFrameMovesTheFigureByAtMostTwoPoints) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    eng::Node* figure = menu->getChildByTag(2);
    float before = figure->getPositionY();
    // A frame of 2 s stands for a stall. The step is capped, so the figure does not leap far
    // beyond its turning height. The figure is still sinking here, which makes the difference
    // positive.
    frames(1, 2.0f);
    EXPECT_NEAR(before - figure->getPositionY(), 2.0f, 1e-4);
}

TEST_F(MainMenu, NineRopesRunFromTheFigureUpToTheTopBetweenBackgroundAndFigure) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    // Moves the figure off its starting point, so that ropes tied to a fixed position would be
    // noticed. The assertion below makes sure it really moved.
    frames(7, 0.1f);
    eng::Vec2 figure = menu->getChildByTag(2)->getPosition();
    ASSERT_NE(figure, eng::Vec2(96.5f, 565));
    // A frame of length 0 draws again without moving anything, so the recorded lines belong to the
    // position just read.
    frames(1, 0);

    const eng::Vec2 offsets[] = {{-71, 26}, {-45, -64}, {-47, 21}, {-24, -50}, {0, 100},
                                 {32, -49}, {44, 28},   {56, -64}, {70, 35}};
    std::vector<eng::test::DrawnOp> lines;
    // firstLine starts past the last index, so that the first line found lowers it.
    std::size_t firstLine = device.ops.size(), lastLine = 0;
    for (std::size_t i = 0; i < device.ops.size(); ++i) {
        if (device.ops[i].kind != eng::test::DrawnOp::Kind::Line) continue;
        lines.push_back(device.ops[i]);
        firstLine = std::min(firstLine, i);
        lastLine = i;
    }
    ASSERT_EQ(lines.size(), 9u);
    // Operation 0 is the background. Nine lines with the first at 1 and the last at 9 leave no
    // room for anything between them, so the figure comes after all the ropes.
    EXPECT_EQ(firstLine, 1u) << "only the background is drawn before the ropes";
    EXPECT_EQ(lastLine, 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lines[i].from.x, figure.x + offsets[i].x, 1e-3);
        EXPECT_NEAR(lines[i].from.y, figure.y + offsets[i].y, 1e-3);
        // The ropes are vertical: the upper end has the x of the lower one and lies at 800, the
        // top of the screen.
        EXPECT_EQ(lines[i].to, eng::Vec2(lines[i].from.x, 800));
        EXPECT_EQ(lines[i].width, 2.0f);
        EXPECT_EQ(lines[i].color, eng::Color4B(142, 164, 175, 255));
    }
}

TEST_F(MainMenu, RopesFollowTheLayerIntoWorldSpace) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    // The offset differs in size and sign on the two axes, so that a swapped or dropped coordinate
    // would show.
    menu->setPosition(10, -20);
    frames(1, 0);
    eng::Vec2 figure = menu->getChildByTag(2)->getPosition();
    const eng::test::DrawnOp* first = nullptr;
    for (const auto& op : device.ops)
        if (op.kind == eng::test::DrawnOp::Kind::Line && !first) first = &op;
    ASSERT_NE(first, nullptr);
    // The first rope starts 71 left of and 26 above the figure; the layer's shift of (10, -20) is
    // then added. The upper end stays at 800 and does not move with the layer.
    EXPECT_NEAR(first->from.x, figure.x - 71 + 10, 1e-3);
    EXPECT_NEAR(first->from.y, figure.y + 26 - 20, 1e-3);
    EXPECT_EQ(first->to.y, 800.0f);

    // With no child tagged 2 at all (the classic button shares the tag) nothing is drawn.
    while (menu->getChildByTag(2)) menu->removeChildByTag(2);
    // The recorded operations still hold the ropes of the earlier frame, so a new one has to be
    // drawn before looking.
    frames(1, 0);
    for (const auto& op : device.ops) EXPECT_NE(op.kind, eng::test::DrawnOp::Kind::Line);
}

TEST_F(MainMenu, HostButtonsSendTheirMessagesWithTheButtonSound) {
    struct Case {
        eng::Vec2 at;
        int code;
        int arg;
    };
    // The code 104 appears twice because both buttons with tag 8 send the same message.
    const Case cases[] = {
        {{80, 131}, 120, 30}, {{400, 131}, 121, 30}, {{240, 131}, 104, 30},
        {{55, 30}, 104, 30},  {{185, 30}, 101, 30},  {{315, 30}, 99, 30},
    };
    giftAlreadyGivenToday();
    showMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host.clear();
        // Sounds are compared with the count before the tap, which keeps the rounds of the loop
        // apart.
        int before = soundCount(kButtonSound);
        tap(c.at);
        EXPECT_EQ(messages(c.code), (std::vector<std::vector<int>>{{c.code, c.arg, 0}}));
        // Together with the line above this means that the tap sent its own message and no other.
        EXPECT_EQ(messageCodes().size(), 1u);
        EXPECT_EQ(soundCount(kButtonSound), before + 1);
    }
}

TEST_F(MainMenu, TheFaceIconOpensTheSocialPage) {
    giftAlreadyGivenToday();
    // Has to be set before the menu is built, as the icon is chosen then. The face icon takes the
    // same place as the video icon, so the same tap now sends 102 instead of 99.
    game()->promoButton = 102;
    showMenu();
    tap({315, 30});
    EXPECT_EQ(messages(102), (std::vector<std::vector<int>>{{102, 30, 0}}));
}

TEST_F(MainMenu, BackOptionAndControlOpenTheirOverlaysAboveTheMenu) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();

    tap({33, 690});
    ASSERT_EQ(overlays<NoticeLayer>(menu).size(), 1u);
    EXPECT_EQ(overlays<NoticeLayer>(menu)[0]->noticeType, 0);
    EXPECT_TRUE(game()->noticeOpen);
    // An open overlay holds the menu's buttons back. The next tap works because removing the
    // notice also lifts that hold.
    overlays<NoticeLayer>(menu)[0]->removeFromParent();

    tap({446, 690});
    ASSERT_EQ(overlays<PopupLayer>(menu).size(), 1u);
    EXPECT_EQ(overlays<PopupLayer>(menu)[0]->popupType, 1);
    overlays<PopupLayer>(menu)[0]->removeFromParent();

    host.clear();
    tap({445, 30});
    ASSERT_EQ(overlays<PopupLayer>(menu).size(), 1u);
    EXPECT_EQ(overlays<PopupLayer>(menu)[0]->popupType, 2);
    EXPECT_EQ(messages(108), (std::vector<std::vector<int>>{{108, 30, 0}}));
}

TEST_F(MainMenu, ClassicSetsTheModeAndOpensTheCategoriesAtOnce) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    tap({120, 332});
    EXPECT_EQ(game()->mode, MODE_CLASSIC);
    // Checked before the next frame, which replaces the scene and may destroy the menu this
    // pointer refers to. With the keyboard off, a back key can no longer open a notice over a menu
    // that is being left.
    EXPECT_FALSE(menu->isKeyboardEnabled());
    // The tap just asks for the new scene; it is in place after the next frame.
    frames(1);
    EXPECT_FALSE(fading());
    EXPECT_NE(showing<CategoryScene>(), nullptr);
    bool hidPlusButton = false;
    for (const auto& call : host.calls)
        if (call.method == "plusBtn_visible") hidPlusButton = !call.args[0].b && !call.args[1].b;
    // The last plusBtn_visible call decides, and both of its arguments must be false.
    EXPECT_TRUE(hidPlusButton);
}

TEST_F(MainMenu, SurvivalSetsTheModeReportsItAndFadesToThePlayScene) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    tap({359, 332});
    EXPECT_EQ(game()->mode, MODE_SURVIVAL);
    // Building the menu already sent 112 with 19, so the last message of that code is the one that
    // belongs to the tap.
    EXPECT_EQ(messages(112).back(), (std::vector<int>{112, 27, 0}));
    EXPECT_FALSE(menu->isKeyboardEnabled());
    frames(1);
    EXPECT_TRUE(fading());
    EXPECT_NE(showing<BaseScene>(), nullptr);
}

TEST_F(MainMenu, WhileAnOverlayIsOpenAHeldButtonDoesNothingWhenReleased) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    eng::Director& director = eng::Director::instance();
    // The touch is sent in two halves, because tap() would finish before the popup could be opened
    // in between.
    director.touchBegan(0, {80, 131});
    menu->addChild(PopupLayer::createPopup(PopupLayer::POPUP_OPTION), 3);
    ASSERT_TRUE(game()->popupOpen);
    host.clear();
    int sounds = soundCount(kButtonSound);
    director.touchEnded(0, {80, 131});
    EXPECT_TRUE(messages(120).empty());
    EXPECT_EQ(soundCount(kButtonSound), sounds);
}

TEST_F(MainMenu, TheBackKeyOpensTheGameEndNoticeUnlessAnOverlayIsOpen) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    // Sets the flag without any notice on screen, to show that the menu goes by the flag. The key
    // still makes its sound.
    game()->noticeOpen = true;
    backKey();
    EXPECT_EQ(soundCount(kButtonSound), 1);
    EXPECT_TRUE(overlays<NoticeLayer>(menu).empty());
    game()->noticeOpen = false;

    backKey();
    EXPECT_EQ(soundCount(kButtonSound), 2);
    ASSERT_EQ(overlays<NoticeLayer>(menu).size(), 1u);
    EXPECT_EQ(overlays<NoticeLayer>(menu)[0]->noticeType, 0);
    EXPECT_EQ(messages(125).size(), 1u);

    // The notice hears the next back key first and closes 0.1 s later; the menu is usable again.
    host.clear();
    backKey();
    EXPECT_EQ(messages(126), (std::vector<std::vector<int>>{{126, 0, 0}}));
    // One notice and not two: the menu below did not answer the same key with another.
    EXPECT_EQ(overlays<NoticeLayer>(menu).size(), 1u);
    frames(7);
    EXPECT_TRUE(overlays<NoticeLayer>(menu).empty());
    EXPECT_FALSE(game()->noticeOpen);
    tap({80, 131});
    EXPECT_EQ(messages(120).size(), 1u);
}

TEST_F(MainMenu, ANewDayGivesAHintAndShowsTheDailyGift) {
    // 5 - 2 leaves 3, below the full stock of 5, so that the added hint is visible as 4.
    data()->saveOftenData(DATA_HINTCOUNT, -2);
    ASSERT_EQ(data()->hintcount, 3);
    // Keeps the five hints of the first start out of the count.
    data()->personalinfo = true;
    MainScene* menu = showMenu();
    EXPECT_EQ(data()->hintdaytime, static_cast<unsigned>(todayStamp()));
    EXPECT_EQ(savedJson("uintData.json")["hintdaytime"].asUInt(), static_cast<unsigned>(todayStamp()));
    EXPECT_EQ(data()->hintcount, 4);
    ASSERT_EQ(overlays<PopupLayer>(menu).size(), 1u);
    EXPECT_EQ(overlays<PopupLayer>(menu)[0]->popupType, 3);

    // A second menu on the same day gives nothing.
    eng::Director::instance().replaceScene(MainScene::scene());
    frames(1);
    MainScene* again = showing<MainScene>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(overlays<PopupLayer>(again).empty());
    EXPECT_EQ(data()->hintcount, 4);
}

TEST_F(MainMenu, TheDailyGiftFollowsTheStoredDate) {
    struct Case {
        const char* what;
        int storedMinusToday;
        int hintsBefore;
        bool shown;
        int hintsAfter;
    };
    // The shift is applied to the stamp as a plain number. On the first of a month, 20240301 - 1
    // gives 20240300, which is no date but is still smaller, and that is enough for a new day.
    // With 5 hints in stock the popup appears but the count stays at 5.
    const Case cases[] = {
        {"a new day with a full stock", -1, 5, true, 5},
        {"the same day", 0, 2, false, 2},
        {"a stored date in the future", 1, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight to the field, because saveOftenData would add to what the round before
        // left.
        data()->hintcount = c.hintsBefore;
        data()->hintdaytime = static_cast<unsigned>(todayStamp() + c.storedMinusToday);
        auto* menu = MainScene::create();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(menu);
        // The scene is entered by hand, without the director; onExit below pairs with it before
        // the next round.
        scene->onEnter();
        EXPECT_EQ(childrenOf<PopupLayer>(menu).size(), c.shown ? 1u : 0u);
        EXPECT_EQ(data()->hintcount, c.hintsAfter);
        scene->onExit();
    }
}

TEST_F(MainMenu, TheDayStampIsTheLocalDateAsYearMonthDay) {
    std::time_t when = static_cast<std::time_t>(kStartMillis / 1000);
    std::tm local{};
    localtime_r(&when, &local);
    // tm_year counts from 1900 and tm_mon from 0. For 14 November 2023 this is 2023 * 10000 + 11 *
    // 100 + 14 = 20231114.
    EXPECT_EQ(dailyStamp(kStartMillis / 1000),
              (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

TEST_F(MainMenu, SigningInIsReportedOnceEachTimeItHappens) {
    giftAlreadyGivenToday();
    MainScene* menu = showMenu();
    net()->signedIn = true;
    // Three frames but one message: the menu reports the change against wasSignedIn, not the
    // state. Signing out resets wasSignedIn silently, so the next sign-in is reported again.
    frames(3);
    EXPECT_EQ(messages(72), (std::vector<std::vector<int>>{{72, 0, 0}}));
    EXPECT_TRUE(menu->wasSignedIn);
    net()->signedIn = false;
    frames(2);
    EXPECT_EQ(messages(72).size(), 1u);
    EXPECT_FALSE(menu->wasSignedIn);
    net()->signedIn = true;
    frames(1);
    EXPECT_EQ(messages(72).size(), 2u);
}

TEST_F(MainMenu, AnInvitationWaitsForSignInThenStartsTheMatch) {
    giftAlreadyGivenToday();
    showMenu();
    net()->inviteAccepted = true;
    // Several frames pass without sign-in, and the invitation is neither acted on nor dropped.
    frames(3);
    EXPECT_TRUE(messages(110).empty());
    EXPECT_TRUE(net()->inviteAccepted);

    host.clear();
    net()->signedIn = true;
    frames(1);
    EXPECT_EQ(messages(110), (std::vector<std::vector<int>>{{110, 31, 0}}));
    EXPECT_TRUE(net()->matchRequested);
    EXPECT_EQ(game()->mode, MODE_VERSUS);
    // Clearing the flag is what keeps the following frames from starting the match a second time.
    EXPECT_FALSE(net()->inviteAccepted);
    EXPECT_EQ(game()->category, CATEGORY_EVERY);
    EXPECT_TRUE(game()->question.empty());
    // The word offered (60), then its category (61, code - 80), then the sign-in seen (72).
    std::vector<int> codes = messageCodes();
    ASSERT_EQ(codes, (std::vector<int>{110, 60, 61, 72}));
    std::vector<Json::Value> words = traced("word");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(messages(61)[0][1], words.back()["category"].asInt() - 80);

    frames(2);
    EXPECT_EQ(messages(110).size(), 1u);
}

TEST_F(MainMenu, DestroyingTheMenuStopsTheMusic) {
    giftAlreadyGivenToday();
    auto& audio = dynamic_cast<eng::RecordingAudioBackend&>(eng::AudioEngine::instance().backend());
    int stops = audio.musicStops;
    {
        eng::RefPtr<MainScene> menu(MainScene::create());
        // Drops the pool's reference, leaving the RefPtr as the owner. Without this the menu would
        // outlive the block and the music would not stop there.
        eng::AutoreleasePool::instance().drain();
        EXPECT_EQ(audio.musicStops, stops);
    }
    EXPECT_EQ(audio.musicStops, stops + 1);
}

}  // namespace
