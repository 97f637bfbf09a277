// MoreSceneTest.cpp: the catalogue screen on a ready catalogue: its layout, what the icons and
// buttons send, the way back to the main menu, and the three places that open it.
#include <string>
#include <vector>

#include "MoreTestEnv.h"
#include "app/InitScene.h"
#include "data/dDataManager.h"
#include "engine/core/Menu.h"
#include "engine/core/Texture.h"
#include "menus/DailyGift.h"
#include "menus/MainScene.h"
#include "menus/NoticeLayer.h"
#include "more/MoreScene.h"

namespace {

// Drives the catalogue screen by taps, keys and frames, and reads the result from its nodes, the
// host's messages and the running scene. A test first prepares the shared MoreManager and only
// then opens the screen, which is built from what the manager holds. Leaving a screen is a fade,
// so tests play one frame to see it begin and forty more to reach the next scene.
constexpr const char* kButtonSound = "sound_and/button.ogg";
// Key into the host's prepared answers. Tests that start at the splash set it to true before they
// show the splash.
constexpr const char* kConsentEnded = "com/tavelin/drelvan/NetworkJNI.ump_getConsentProcessEnd";

class MoreScreen : public MoreTestEnv {
protected:
    void SetUp() override {
        MoreTestEnv::SetUp();
        // Today's gift is taken, so the main menu opens no popup over itself.
        dDataManager::SharedInstance()->saveUIntData(DATA_HINTDAYTIME, static_cast<unsigned>(todayStamp()));
    }
    // Runs the scene, or replaces the running one, and plays a frame.
    void enter(eng::Scene* scene) {
        eng::Director& director = eng::Director::instance();
        // A test may open the screen a second time, when a scene is already running. That scene is
        // replaced, and one frame is played so that showing() finds the new one.
        if (director.getRunningScene()) {
            director.replaceScene(scene);
            frames(1);
        } else {
            show(scene);
        }
    }
    MoreScene* open() {
        enter(MoreScene::scene());
        return showing<MoreScene>();
    }
    // The plates in building order; each carries one icon item.
    static std::vector<eng::Sprite*> plates(const MoreScene* screen) {
        std::vector<eng::Sprite*> found = childrenOf<eng::Sprite>(screen);
        // Relies on the background being the first sprite added to the screen; a sprite added
        // before it would shift the whole grid.
        if (!found.empty()) found.erase(found.begin());  // the background
        return found;
    }
    static eng::MenuItemSprite* iconOf(const eng::Sprite* plate) {
        std::vector<eng::Menu*> menus = childrenOf<eng::Menu>(plate);
        // Null unless there is exactly one menu with exactly one item, so callers assert the
        // result before they use it.
        if (menus.size() != 1) return nullptr;
        std::vector<eng::MenuItemSprite*> items = childrenOf<eng::MenuItemSprite>(menus[0]);
        return items.size() == 1 ? items[0] : nullptr;
    }
};

TEST_F(MoreScreen, TheScreenLaysOutTwelveIconsOnPlatesAndReportsItself) {
    readyCatalogue(14);
    // Drops what preparing the catalogue sent, so the codes below come from opening the screen
    // alone.
    host.clear();
    MoreScene* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(messageCodes(), (std::vector<int>{126, 124}));

    std::vector<eng::Sprite*> bg = childrenOf<eng::Sprite>(screen);
    ASSERT_FALSE(bg.empty());
    EXPECT_TRUE(showsFile(bg[0], writable + "bg_row.png"));
    EXPECT_EQ(bg[0]->getPosition(), eng::Vec2(240, 400));
    EXPECT_FLOAT_EQ(bg[0]->getScaleX(), 1);

    std::vector<eng::Sprite*> grid = plates(screen);
    ASSERT_EQ(grid.size(), 12u);
    // Row 0 column 0, row 0 column 5, row 1 column 0: x0 + c dx + w/2, y0 + r dy + h/2 (plate 70 x 90).
    EXPECT_EQ(grid[0]->getPosition(), eng::Vec2(0.03f * 480 + 35, 0.25f * 800 + 45));
    // x is 14.4 + 381.6 + 35 = 431, so the right edge of the last column lies at 466, inside the
    // 480 wide screen.
    EXPECT_EQ(grid[5]->getPosition(), eng::Vec2(0.03f * 480 + 5 * 0.159f * 480 + 35, 0.25f * 800 + 45));
    // One row further is 228 higher: 200 + 228 + 45 = 473.
    EXPECT_EQ(grid[6]->getPosition(), eng::Vec2(0.03f * 480 + 35, 0.25f * 800 + 0.285f * 800 + 45));
    for (std::size_t i = 0; i < grid.size(); ++i) {
        eng::MenuItemSprite* icon = iconOf(grid[i]);
        ASSERT_NE(icon, nullptr);
        // The middle of the plate's top edge. With the anchor at the icon's own top, the 60 x 60
        // icon hangs down to y 30 of the plate.
        EXPECT_EQ(icon->getPosition(), eng::Vec2(35, 90));
        EXPECT_EQ(icon->getAnchorPoint(), eng::Vec2(0.5f, 1));
        // The item points into screen->icons, so those elements must stay in place as long as the
        // items are used.
        EXPECT_EQ(icon->getUserData(), &screen->icons[i]);
        EXPECT_EQ(icon->getSelectedImage()->getColor(), eng::Color3B(125, 147, 185));
    }
}

TEST_F(MoreScreen, AnInstalledGameIsDimmedAndBadgedAndStillOpensItsStorePage) {
    // With exactly twelve games each one is on the screen, so this one is found whatever order
    // they are laid out in.
    more()->setPackagename("com.game.7");
    readyCatalogue(12);
    MoreScene* screen = open();
    ASSERT_NE(screen, nullptr);
    std::vector<eng::Sprite*> grid = plates(screen);
    ASSERT_EQ(grid.size(), 12u);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        eng::MenuItemSprite* icon = iconOf(grid[i]);
        ASSERT_NE(icon, nullptr);
        bool installed = screen->icons[i].appId == "com.game.7";
        EXPECT_EQ(icon->getNormalImage()->getOpacity(), installed ? 75 : 255);
        std::vector<eng::Sprite*> badges = childrenOf<eng::Sprite>(icon);
        // The normal and the selected image are sprites too, hence two for a plain icon and the
        // badge as the third.
        EXPECT_EQ(badges.size(), installed ? 3u : 2u) << screen->icons[i].appId;
        if (installed) {
            EXPECT_TRUE(showsFile(badges[2], writable + "gotit.png"));
            // The middle of the bottom edge of the 60 wide icon.
            EXPECT_EQ(badges[2]->getPosition(), eng::Vec2(30, 0));
            host.clear();
            screen->menuItemsCallback(icon);
            EXPECT_EQ(textMessages(98), (std::vector<std::string>{"com.game.7"}));
        }
    }
}

TEST_F(MoreScreen, TouchingAnIconSendsItsIdAndTheButtonsLeadOnOrAskTheHost) {
    readyCatalogue(12);
    MoreScene* screen = open();
    ASSERT_NE(screen, nullptr);
    host.clear();
    // Plate 0 spans x 14.4..84.4, y 200..290; its icon hangs from the plate's top.
    tap({49.4f, 260});
    // The tap at y 260 hits the icon itself, which covers y 230 to 290 of the plate.
    EXPECT_EQ(textMessages(98), (std::vector<std::string>{screen->icons[0].appId}));

    tap({14.4f + 50, 21.6f + 20});  // "more": anchored bottom left at (x0, b), 100 x 40
    EXPECT_EQ(messages(104), (std::vector<std::vector<int>>{{104, 0, 0}}));
    EXPECT_EQ(soundCount(kButtonSound), 1);
    // This button only asks the host, so the screen stays; the start button below begins a fade.
    EXPECT_TRUE(showing<MoreScene>());

    // The start image is 120 x 50 and ends 14.4 from the right edge, so half its size leads to its
    // centre.
    tap({480 - 14.4f - 60, 21.6f + 25});  // start
    frames(1);
    EXPECT_TRUE(fading());
    EXPECT_EQ(soundCount(kButtonSound), 2);
    frames(40);
    EXPECT_TRUE(showing<MainScene>());
}

TEST_F(MoreScreen, CloseAndTheBackKeyReturnToTheMainMenu) {
    readyCatalogue(12);
    ASSERT_NE(open(), nullptr);
    // The centre of the 40 x 40 close image in the top right corner.
    tap({460, 780});
    frames(1);
    EXPECT_TRUE(fading());
    frames(40);
    EXPECT_TRUE(showing<MainScene>());

    ASSERT_NE(open(), nullptr);
    frames(1);
    backKey();
    frames(1);
    EXPECT_TRUE(fading());
    frames(40);
    EXPECT_TRUE(showing<MainScene>());
}

TEST_F(MoreScreen, TheSplashOpensTheCatalogueByItsRateAndTheMenuButtonWhenReady) {
    host.answers[kConsentEnded] = true;
    readyCatalogue(12, 100);
    show(InitScene::scene());
    frames(100);
    EXPECT_TRUE(showing<MoreScene>());

    MoreManager::closeInstance();
    // noAutoShow makes the splash's ask answer no despite the rate of 100, so the main menu comes
    // up. That ask is then used up, and the menu button's ask gets the ready state.
    connect("kr", true);
    more()->setMoreJson(document(plainGames(12), 100));
    enter(InitScene::scene());
    frames(100);
    ASSERT_TRUE(showing<MainScene>());
    host.clear();
    tap({240, 131});
    // No request to the host: a ready catalogue opens inside the game.
    EXPECT_TRUE(messages(104).empty());
    frames(40);
    EXPECT_TRUE(showing<MoreScene>());
}

TEST_F(MoreScreen, WithoutACatalogueTheSplashGoesToTheMenuAndTheButtonsAskTheHost) {
    host.answers[kConsentEnded] = true;
    // One game short, so a rate of 100 cannot open the catalogue from the splash.
    readyCatalogue(11, 100);
    show(InitScene::scene());
    frames(100);
    EXPECT_TRUE(showing<MainScene>());
    host.clear();
    tap({240, 131});
    EXPECT_EQ(messages(104), (std::vector<std::vector<int>>{{104, 30, 0}}));
    EXPECT_TRUE(showing<MainScene>());
}

TEST_F(MoreScreen, TheGameEndNoticeOpensTheCatalogueWhenReady) {
    readyCatalogue(12, 0);
    // With a rate of 0 the first ask is refused. It has to be spent here, or the notice's button
    // would make it and open nothing.
    EXPECT_FALSE(more()->isMoreViewOk());  // the splash's ask
    eng::Layer* screen = eng::Layer::create();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen);
    show(scene);
    screen->addChild(NoticeLayer::createNotice(NoticeLayer::NOTICE_GAME_END), 5);
    frames(1);
    host.clear();
    tap({240, 160});
    EXPECT_TRUE(messages(104).empty());
    frames(40);
    EXPECT_TRUE(showing<MoreScene>());
}

TEST_F(MoreScreen, ACatalogueWhoseImagesWentMissingFallsBackToTheMainMenu) {
    readyCatalogue(12);
    // Removed after the manager has checked its images, so the catalogue still counts as ready
    // while the file is gone.
    std::remove((writable + "bg_row.png").c_str());
    show(MoreScene::scene());
    EXPECT_TRUE(showing<MainScene>());
    // The one failed lookup is the point of this test.
    EXPECT_EQ(eng::TextureCache::instance().failedLookups(), 1u);
    eng::TextureCache::instance().removeAll();
}

}  // namespace
