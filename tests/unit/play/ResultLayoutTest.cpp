// ResultLayoutTest.cpp: the headlines of a finished word, drawn by the software renderer, show
// beside the figure and the score boxes rather than over them, at both ends of their pulse.
#include <string>
#include <vector>

#include "PlayTestEnv.h"
#include "play/BaseScene.h"
#include "play/BoardLayout.h"
#include "rules/dGamehandler.h"
#include "support/DrawnBounds.h"

namespace {

// From this survival score on nothing is pre-revealed.
constexpr int kNoRevealScore = 34;

bool showsFrame(const eng::Node* node, const char* frame) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return sprite &&
           sprite->getSpriteFrame() == eng::SpriteFrameCache::instance().getSpriteFrameByName(frame);
}

// Looks at direct children only. A null parent gives an empty list, so a result panel that never
// appeared fails the caller's size check instead of crashing.
std::vector<eng::Sprite*> spritesShowing(eng::Node* parent, const char* frame) {
    std::vector<eng::Sprite*> found;
    if (!parent) return found;
    for (eng::Node* child : parent->getChildren())
        if (showsFrame(child, frame)) found.push_back(static_cast<eng::Sprite*>(child));
    return found;
}

std::string describe(const eng::test::DrawnBox& b) {
    return b.empty ? "nothing"
                   : "(" + std::to_string(b.left) + ", " + std::to_string(b.bottom) + ") to (" +
                         std::to_string(b.right) + ", " + std::to_string(b.top) + ")";
}

class ResultLayout : public PlayTestEnv {
protected:
    // Mode, score and hearts are set before the scene is created. Difficulty 10 and the survival
    // score both leave the whole word hidden, so the keys pressed alone decide the outcome. The
    // extra frame lets the replaced scene start running.
    BaseScene* start(_gameMode mode) {
        useWord("apple");
        dGamehandler* game = dGamehandler::SharedInstance();
        if (mode == MODE_CLASSIC) {
            classicGame(CATEGORY_FOOD, 10);
        } else {
            game->mode = MODE_SURVIVAL;
            game->survivalCount = kNoRevealScore;
        }
        game->hearts = dGamehandler::kStartHearts;
        eng::Director::instance().replaceScene(BaseScene::scene());
        frames(1);
        return running<BaseScene>();
    }
    void press(const std::string& letters) {
        for (char c : letters) key(eng::keyForLetter(c));
    }
};

// Plays each case to its end, finds the one headline and compares its drawn box with the boxes of
// the figure, the score boxes and the hint button, if that is still there.
TEST_F(ResultLayout, HeadlinesKeepClearOfTheFigureTheScoreBoxesAndTheHintButton) {
    struct Case {
        const char* what;
        _gameMode mode;
        const char* keys;  // the word is apple
        const char* headline;
        bool onResultPanel;  // else on the board (the survival celebration)
    };
    // Both p's open with one key, so "aple" solves the word. "bcdf" costs four of the nine hearts
    // before the solving keys, and "bcdfghijk" is nine misses, which loses.
    const Case cases[] = {
        {"classic win, no heart lost", MODE_CLASSIC, "aple", "Clear.webp", true},
        {"classic win, widest low figure", MODE_CLASSIC, "bcdfaple", "Clear.webp", true},
        {"classic loss, fallen figure", MODE_CLASSIC, "bcdfghijk", "Failed.webp", true},
        {"survival word solved", MODE_SURVIVAL, "bcdfaple", "Clear.webp", false},
        {"survival game over", MODE_SURVIVAL, "bcdfghijk", "Gameover.webp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BaseScene* scene = start(c.mode);
        ASSERT_NE(scene, nullptr);
        press(c.keys);
        // A solved survival word has no result panel; its headline is a child of the scene itself.
        std::vector<eng::Sprite*> headlines =
            spritesShowing(c.onResultPanel ? scene->resultNode : static_cast<eng::Node*>(scene), c.headline);
        ASSERT_EQ(headlines.size(), 1u);
        eng::Sprite* headline = headlines[0];

        std::vector<eng::Node*> keepClearOf{scene->figureSpr};
        for (eng::Sprite* box : spritesShowing(scene, "SuvivalBox.webp")) keepClearOf.push_back(box);
        if (eng::Node* hint = scene->getBtn(board::tag::kHint)) keepClearOf.push_back(hint);
        // The figure plus two boxes makes three. Without this check a survival screen lacking its
        // boxes would pass with nothing to collide with.
        if (c.mode == MODE_SURVIVAL) {
            EXPECT_GE(keepClearOf.size(), 3u) << "the two score boxes";
        }

        eng::test::SoftwareDrawing drawing(sdlRenderer, surface, device);
        // The running pulse would otherwise compete with the scales set by hand below.
        headline->stopAllActions();
        for (float scale : {1.0f, board::kResultPulseScale}) {
            headline->setScale(scale);
            eng::test::DrawnBox drawn = drawing.boundsOf(headline);
            ASSERT_FALSE(drawn.empty);
            EXPECT_GE(drawn.left, 0);
            EXPECT_LE(drawn.right, 480);
            for (eng::Node* other : keepClearOf) {
                eng::test::DrawnBox under = drawing.boundsOf(other, {headline});
                EXPECT_FALSE(drawn.overlaps(under)) << "at scale " << scale << " the headline "
                                                    << describe(drawn) << " covers " << describe(under);
            }
        }
    }
}

}  // namespace
