// CategorySceneTest.cpp: the category choice on the real sheets: the total and per-category scores,
// the buttons and what each starts, and the back button and key.
#include <string>
#include <vector>

#include "../menus/ScreenTestEnv.h"
#include "data/dDataManager.h"
#include "menus/DailyGift.h"
#include "menus/MainScene.h"
#include "play/BaseScene.h"
#include "play/CategoryScene.h"
#include "rules/dGamehandler.h"

namespace {

constexpr const char* kButtonSound = "sound_and/button.ogg";

// Fixture that opens the category screen through the director and reads the scores off its
// sprites, as the digits are images and not text.
class Categories : public ScreenTestEnv {
protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        // The menu some tests return to shows no daily gift.
        data()->saveUIntData(DATA_HINTDAYTIME, static_cast<unsigned>(todayStamp()));
    }
    CategoryScene* showCategories() {
        show(CategoryScene::scene());
        return showing<CategoryScene>();
    }
    static dDataManager* data() { return dDataManager::SharedInstance(); }
    static dGamehandler* game() { return dGamehandler::SharedInstance(); }

    // Measured from the loaded sheet, so the expected positions follow the art. The sheet holding
    // the star must be loaded before this is called, because the frame is used directly.
    static float starWidth() {
        return eng::SpriteFrameCache::instance().getSpriteFrameByName("lStar.webp")->originalSize().width;
    }

    // The score node of a card or panel: its one child that is an imageless sprite.
    static eng::Sprite* scoreNode(eng::Node* holder) {
        // Stays null when every child has an image or there are no children, which is how the
        // random card is told apart.
        eng::Sprite* found = nullptr;
        for (eng::Sprite* child : childrenOf<eng::Sprite>(holder))
            if (!child->getSpriteFrame()) found = child;
        return found;
    }
    // The digits a score node shows, with their x positions, and whether its star sits left of them.
    static void expectScore(eng::Sprite* node, const std::string& digits) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // check.
        ASSERT_NE(node, nullptr);
        std::vector<eng::Sprite*> sprites = childrenOf<eng::Sprite>(node);
        // The digits come first, in reading order, and the star is last, so "305" makes four
        // children.
        ASSERT_EQ(sprites.size(), digits.size() + 1);
        float step = 0;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            eng::Sprite* digit = sprites[i];
            EXPECT_TRUE(showsFrame(digit, std::string("Num") + digits[i] + ".webp")) << i;
            // The first digit sets the spacing for the whole number: its width plus a gap of 3.
            // The digits of "305" therefore stand at 0, one step and two steps.
            if (i == 0) step = digit->getContentSize().width + 3;
            EXPECT_FLOAT_EQ(digit->getPositionX(), static_cast<float>(i) * step);
            EXPECT_FLOAT_EQ(digit->getPositionY(), 0);
        }
        eng::Sprite* star = sprites.back();
        EXPECT_TRUE(showsFrame(star, "lStar.webp"));
        // The star hangs to the left of the node's origin, so the first digit stays at 0 however
        // long the number grows.
        EXPECT_EQ(star->getPosition(), eng::Vec2(-(starWidth() + 3), 3));
        EXPECT_EQ(star->getLocalZOrder(), 1);
    }
};

// What one card should look like and do. The tag doubles as the category number, and hostEvent is
// the second number of the 112 message its tap sends.
struct Card {
    int tag;
    const char* frame;
    float x, y;
    int hostEvent;
};
// The order must match the screen's button order, since a test pairs entries with buttons by
// index. Here each host event is the tag minus 80, so 100 reports 20 and 106 reports 26.
const Card kCards[] = {
    {100, "CategoryFood.webp", 136, 408, 20},  {101, "CategoryAnimal.webp", 344, 408, 21},
    {102, "CategoryPlace.webp", 136, 298, 22}, {103, "CategoryJob.webp", 344, 298, 23},
    {104, "CategorySport.webp", 136, 188, 24}, {105, "CategoryFashion.webp", 344, 188, 25},
    {106, "CategoryEvery.webp", 240, 78, 26},
};

TEST_F(Categories, TheButtonsAreTheBackButtonThenTheCardsInCategoryOrder) {
    CategoryScene* screen = showCategories();
    ASSERT_NE(screen, nullptr);
    // The back button and the seven cards.
    ASSERT_EQ(screen->btnArray->size(), 8u);
    eng::Sprite* back = screen->btnArray->at(0);
    EXPECT_EQ(back->getTag(), 0);
    EXPECT_TRUE(showsFrame(back, "Back.webp"));
    EXPECT_EQ(back->getPosition(), eng::Vec2(33.5f, 690));
    for (std::size_t i = 0; i < std::size(kCards); ++i) {
        SCOPED_TRACE(kCards[i].frame);
        // Index 0 is the back button, so card i is button i + 1.
        eng::Sprite* card = screen->btnArray->at(i + 1);
        EXPECT_EQ(card->getTag(), kCards[i].tag);
        EXPECT_TRUE(showsFrame(card, kCards[i].frame));
        EXPECT_EQ(card->getPosition(), eng::Vec2(kCards[i].x, kCards[i].y));
        EXPECT_EQ(card->getLocalZOrder(), 2);
    }
}

TEST_F(Categories, ANewPlayerSeesZeroEverywhereAndTheRandomCardHasNoScore) {
    CategoryScene* screen = showCategories();
    for (const Card& card : kCards) {
        SCOPED_TRACE(card.frame);
        eng::Sprite* node = scoreNode(screen->getBtn(card.tag));
        if (card.tag == CATEGORY_EVERY) {
            EXPECT_EQ(node, nullptr);
            // Not even an empty score node or a lone star may hang on the random card.
            EXPECT_EQ(screen->getBtn(card.tag)->getChildrenCount(), 0u);
        } else {
            expectScore(node, "0");
        }
    }
    // The total panel is picked out by its image, and the ASSERT below stops the test if no sprite
    // shows it.
    eng::Sprite* panel = nullptr;
    for (eng::Sprite* sprite : childrenOf<eng::Sprite>(screen))
        if (showsFrame(sprite, "Total.webp")) panel = sprite;
    ASSERT_NE(panel, nullptr);
    expectScore(scoreNode(panel), "0");
}

TEST_F(Categories, ScoresAndTheirTotalAreAnchoredAtTheLeftAndGrowToTheRight) {
    // The scores are set before the screen is built, because its digit sprites are made from them.
    // They differ in length from one to four digits, and 305 + 7 + 12 + 0 + 1000 + 99 gives the
    // 1423 expected on the panel.
    data()->foodscore = 305;
    data()->animalscore = 7;
    data()->nationscore = 12;
    data()->jobscore = 0;
    data()->sportscore = 1000;
    data()->fashionscore = 99;
    CategoryScene* screen = showCategories();
    const std::pair<int, std::string> shown[] = {{100, "305"}, {101, "7"},    {102, "12"},
                                                 {103, "0"},   {104, "1000"}, {105, "99"}};
    for (const auto& [tag, digits] : shown) {
        SCOPED_TRACE(tag);
        eng::Sprite* card = screen->getBtn(tag);
        eng::Sprite* node = scoreNode(card);
        expectScore(node, digits);
        eng::Size size = card->getContentSize();
        // The node is moved right by a third of the star's width, which makes some room for the
        // star on its left, and sits 20 below the card's centre.
        EXPECT_EQ(node->getPosition(), eng::Vec2(size.width / 2 + starWidth() / 3, size.height / 2 - 20));
        EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
        EXPECT_EQ(node->getLocalZOrder(), 1);
    }
    eng::Sprite* panel = nullptr;
    for (eng::Sprite* sprite : childrenOf<eng::Sprite>(screen))
        if (showsFrame(sprite, "Total.webp")) panel = sprite;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), eng::Vec2(240, 557));
    eng::Sprite* total = scoreNode(panel);
    expectScore(total, "1423");
    eng::Size size = panel->getContentSize();
    // The panel uses its own offsets: half a star's width to the right and 35 down.
    EXPECT_EQ(total->getPosition(), eng::Vec2(size.width / 2 + starWidth() / 2, size.height / 2 - 35));
}

TEST_F(Categories, ACategoryButtonReportsItsEventStoresTheCategoryAndFadesToPlay) {
    for (const Card& card : kCards) {
        SCOPED_TRACE(card.frame);
        // Each card starts from an empty director and an empty message list, so the exact match on
        // message 112 covers this tap alone.
        eng::Director::instance().purge();
        host.clear();
        // Cleared first, so a true value after the tap can only come from the tap itself.
        game()->everyCategory = false;
        game()->mode = MODE_CLASSIC;
        CategoryScene* screen = showCategories();
        // Sounds add up over the loop, so the check further down compares with the count before
        // the tap.
        int sounds = soundCount(kButtonSound);
        tap({card.x, card.y});
        EXPECT_EQ(messages(112), (std::vector<std::vector<int>>{{112, card.hostEvent, 0}}));
        EXPECT_EQ(game()->everyCategory, card.tag == CATEGORY_EVERY);
        // The play scene drew its word for the stored category (the random one picks a category).
        std::vector<Json::Value> words = traced("word");
        ASSERT_FALSE(words.empty());
        int drawn = words.back()["category"].asInt();
        if (card.tag == CATEGORY_EVERY) {
            // The random card may draw any category in this range, so only the bounds can be
            // checked.
            EXPECT_GE(drawn, CATEGORY_FOOD);
            EXPECT_LE(drawn, CATEGORY_FASHION);
        } else {
            EXPECT_EQ(drawn, card.tag);
        }
        EXPECT_EQ(soundCount(kButtonSound), sounds + 1);
        // Checked before the next frame, after which the play scene is the one showing. With the
        // keyboard off, a back key can't start a second scene change during the fade.
        EXPECT_FALSE(screen->isKeyboardEnabled());
        frames(1);
        EXPECT_TRUE(fading());
        EXPECT_NE(showing<BaseScene>(), nullptr);
    }
}

TEST_F(Categories, TheBackButtonAndTheBackKeyReturnToTheMenuAtOnceWithTheButtonSound) {
    // Both ways out run the same checks, so the key and the button can't drift apart in behaviour.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key" : "button");
        eng::Director::instance().purge();
        host.clear();
        int sounds = soundCount(kButtonSound);
        CategoryScene* screen = showCategories();
        if (byKey) {
            backKey();
        } else {
            tap({33.5f, 690});
        }
        EXPECT_EQ(soundCount(kButtonSound), sounds + 1);
        // Unlike a category button, leaving for the menu does not switch the keyboard off.
        EXPECT_TRUE(screen->isKeyboardEnabled());
        // Only the menu's own report of being built.
        EXPECT_EQ(messages(112), (std::vector<std::vector<int>>{{112, 19, 0}}));
        frames(1);
        // One frame is enough to reach the menu because this change has no fade.
        EXPECT_FALSE(fading());
        EXPECT_NE(showing<MainScene>(), nullptr);
    }
}

TEST_F(Categories, OtherKeysAreIgnored) {
    showCategories();
    eng::Director::instance().keyReleased(eng::KeyCode::A);
    eng::Director::instance().keyReleased(eng::KeyCode::Space);
    frames(1);
    EXPECT_NE(showing<CategoryScene>(), nullptr);
    // No button has been pressed in this test, so the count itself must be zero, not just
    // unchanged.
    EXPECT_EQ(soundCount(kButtonSound), 0);
}

TEST_F(Categories, TheBackKeyDoesNotReachALayerBelow) {
    // Counts the key releases that get past the layer above it.
    struct Below : eng::Layer {
        void onKeyReleased(eng::KeyCode, eng::Event*) override { ++heard; }
        int heard = 0;
    };
    eng::Scene* scene = eng::Scene::create();
    auto* below = eng::createNode<Below>();
    // Without this the layer would hear nothing in any case, and a count of zero would prove
    // nothing.
    below->setKeyboardEnabled(true);
    scene->addChild(below);
    // The higher z-order puts the category screen above the listening layer, so it is the one that
    // has to stop the key.
    scene->addChild(eng::createNode<CategoryScene>(), 1);
    show(scene);
    backKey();
    EXPECT_EQ(below->heard, 0);
}

}  // namespace
