// BaseSceneSurvival.cpp: survival mode in the play scene: the running and best scores, the
// celebration of a solved word, the step to the next word and the game-over panel.
#include <algorithm>
#include <stack>

#include "data/dDataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/SpriteFrame.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayer.h"
#include "menus/ScreenSprites.h"
#include "play/BaseScene.h"
#include "play/ClassicLayout.h"
#include "play/SurvivalLayout.h"
#include "rules/dGamehandler.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "ui/FrameName.h"
#include "ui/Placement.h"

namespace {

constexpr const char* kNextWordKey = "survivalNext";

}  // namespace

// Unlike classic, the starting digit comes from game->hearts, and the score boxes read
// survivalCount, both of which survivalNext sets before it opens the next scene.
void BaseScene::survivalModeRes() {
    dGamehandler* game = dGamehandler::SharedInstance();
    eng::Vec2 centre(winSize.width / 2, classic::kHeartY);
    if (eng::Sprite* heart = screen::makeFrame(classic::kHeartFrame, centre)) {
        addChild(heart, classic::kDecorationZ);
        hartScaleAction(heart);
    }
    if (eng::Sprite* digit =
            screen::makeFrame(ui::frameName(classic::kDigitFrame, game->hearts).c_str(), centre))
        addChild(digit, classic::kDecorationZ, board::tag::kHeartsDigit);

    int score = game->survivalCount;
    // Draws one box from its layout entry: frame, title, then digits. The digits are placed
    // through a parent node so the whole number is positioned and anchored as one.
    auto scoreBox = [this](const survival::ScoreBox& at, const char* title, int value) {
        ui::addTo(this, screen::makeFrame(survival::kBoxFrame, at.box), survival::kBoxZ);
        ui::addTo(this, screen::makeFrame(title, at.title), survival::kBoxContentZ);
        eng::Node* digits = eng::Node::create();
        digits->setAnchorPoint(survival::kBoxDigitsAnchor);
        digits->setPosition(at.digits);
        createTotalNumSpr(digits, value, survival::kBoxDigitsSpacing);
        addChild(digits, survival::kBoxContentZ);
    };
    // The saved best is updated only when the run ends, so the larger of the two is shown: with a
    // best of 12 and a running score of 15, both boxes read 15.
    scoreBox(survival::kNowBox, survival::kNowFrame, score);
    scoreBox(survival::kBestBox, survival::kBestFrame,
             std::max(score, dDataManager::SharedInstance()->survivalfirst));

    createHintBtn();
}

// Builds no resultNode, so checkRoundEnd's guard does not cover the celebration; shutting off
// touch or buttons and the keyboard is what keeps the word from being counted twice.
void BaseScene::survivalWordSolved(bool byHint) {
    if (!byHint) dSound::SharedInstance()->Sound_Etc(survival::kSoundSolved);
    ui::addTo(this, screen::makeFrame(survival::kSolvedFrame, {winSize.width / 2, survival::kSolvedY}),
              survival::kSolvedZ);
    if (byHint)
        removeAllBtn();
    else
        touchEnabled = false;

    auto* digit = dynamic_cast<eng::Sprite*>(getChildByTag(board::tag::kHeartsDigit));
    int full = dGamehandler::kStartHearts;
    // The strict comparison skips the animation at full hearts, which also avoids dividing by zero
    // below.
    if (digit && lifeCount < full) {
        eng::RefVector<eng::SpriteFrame> frames;
        // Includes both ends of the range: with three hearts missing it collects four frames, the
        // current digit and three higher ones, each lasting a third of kCountUpSeconds.
        for (int hearts = lifeCount; hearts <= full; ++hearts)
            if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(
                    ui::frameName(classic::kDigitFrame, hearts)))
                frames.pushBack(frame);
        float perFrame = survival::kCountUpSeconds / static_cast<float>(full - lifeCount);
        digit->runAction(eng::Animate::create(eng::Animation::create(frames, perFrame)));
    }

    // A further key release would reach checkRoundEnd, find the word still complete and celebrate
    // again.
    setKeyboardEnabled(false);
    // The delay leaves the celebration on screen before survivalNext replaces the scene.
    scheduleOnce([this](float dt) { survivalNext(dt); }, survival::kNextWordDelay, kNextWordKey);
}

void BaseScene::survivalNext(float /*dt*/) {
    dGamehandler* game = dGamehandler::SharedInstance();
    // The score and hearts are updated before the scene change because the next scene reads them
    // while it is being set up.
    ++game->survivalCount;
    game->hearts = dGamehandler::kStartHearts;
    scenes::show(SceneName::Play, SceneChange::Direct);
}

void BaseScene::survivalResult() {
    dSound::SharedInstance()->Sound_Etc(survival::kSoundResult);
    GameUI::result();
    dDataManager* data = dDataManager::SharedInstance();
    int score = dGamehandler::SharedInstance()->survivalCount;
    // The score is ranked before the saved places are read, so the record test and the three rows
    // below reflect this run.
    data->saveRankData(score);

    if (eng::Sprite* headline = screen::makeFrame(
            survival::kGameOverFrame,
            {winSize.width / 2 + survival::kGameOverOffset.x, survival::kGameOverOffset.y})) {
        resultScaleAction(headline);
        resultNode->addChild(headline);
    }
    if (eng::Sprite* answer = screen::makeFrame(survival::kAnswerFrame, survival::kAnswerPos)) {
        answer->setScale(survival::kAnswerScale);
        resultNode->addChild(answer);
    }

    eng::Node* big = eng::Node::create();
    big->setAnchorPoint(survival::kScoreAnchor);
    big->setPosition(survival::kScorePos);
    // The top of the stack is the leftmost digit: for 47, the 4 is popped first and placed at x 0,
    // then the 7 one digit width plus spacing to the right.
    std::stack<int> digits = dGamehandler::createNumStack(score);
    for (int k = 0; !digits.empty(); ++k) {
        eng::Sprite* digit =
            screen::makeFrame(ui::frameName(survival::kBigDigitFrame, digits.top()).c_str(), {});
        // Popped before the null check; otherwise a missing frame would repeat the same digit
        // forever. The index still advances, so a skipped digit leaves a gap.
        digits.pop();
        if (!digit) continue;
        digit->setPositionX(static_cast<float>(k) *
                            (digit->getContentSize().width + survival::kScoreSpacing));
        big->addChild(digit);
    }
    resultNode->addChild(big);

    // Since the ranking is already saved, equality means this run holds first place. A run that
    // ties the earlier best passes as well, and its score is submitted too.
    if (score == data->survivalfirst) {
        ui::addTo(resultNode, screen::makeFrame(survival::kNewRecordFrame, survival::kNewRecordPos));
        dNetworkManager::SharedInstance()->JniMessage(HOST_SUBMIT_SCORE, survival::kBestBoard,
                                                      data->survivalfirst);
    }

    ui::addTo(resultNode, screen::makeFrame(survival::kBestFrame, survival::kRanksHeadingPos));
    // The order must match kRankRows, as index i picks both the label and the value of a row.
    const int ranks[] = {data->survivalfirst, data->survivalsecond, data->survivalthird};
    for (int i = 0; i < 3; ++i) {
        const survival::RankRow& row = survival::kRankRows[i];
        ui::addTo(resultNode, screen::makeFrame(row.label, row.labelPos));
        eng::Node* rank = eng::Node::create();
        rank->setScale(survival::kRankDigitsScale);
        rank->setPosition(row.digitsPos);
        createTotalNumSpr(rank, ranks[i], survival::kRankDigitsSpacing);
        resultNode->addChild(rank);
    }

    if (eng::Sprite* retry = screen::makeFrame(survival::kRetryFrame, survival::kRetryPos)) {
        resultNode->addChild(retry, survival::kRetryZ);
        // The retry tag leads through callback_btn to startNextWord, the same path as classic's
        // next button, and space does the same on this panel.
        addBtn(retry, board::tag::kRetry);
    }

    // As in classic: a review already asked for is never asked again.
    if (score >= survival::kReviewFromScore && !data->writereview &&
        data->reviewcount >= classic::kReviewAfterRounds) {
        if (NoticeLayer* notice = NoticeLayer::createNotice(classic::kReviewNotice))
            resultNode->addChild(notice, survival::kReviewZ);
        // Adding the negated count resets it to zero, and the flag saved next keeps the condition
        // above false from then on.
        data->saveOftenData(DATA_REVIEWCOUNT, -data->reviewcount);
        data->saveBaseData(DATA_WRITEREVIEW, true);
    }

    // Comes after the ranking and review saves so that the snapshot follows all of them.
    data->saveSnapshot();
}
