// BaseScene.cpp: scene set-up, buttons, keys, the end-of-round check and the classic result.
#include "play/BaseScene.h"

#include "data/dDataManager.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayer.h"
#include "play/ClassicLayout.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "ui/FrameName.h"
#include "ui/Placement.h"

namespace {

// Shared by init and the destructor; the two must use the same key or the hint tick would not be
// the one removed.
constexpr const char* kTimerKey = "timer";

// The saved category total for 100..105, or null.
const classic::CategoryTotal* totalOf(int category) {
    // The range check must precede the subtraction's use as an index: 100 maps to entry 0 and 105
    // to entry 5, while 99 or 106 would read outside the table.
    if (category < CATEGORY_FOOD || category > CATEGORY_FASHION) return nullptr;
    return &classic::kCategoryTotals[category - CATEGORY_FOOD];
}

}  // namespace

eng::Scene* BaseScene::scene() { return createScreenScene<BaseScene>(); }

// The scheduled lambda captures this, so the tick is removed before the scene's memory goes away.
BaseScene::~BaseScene() { unschedule(kTimerKey); }

bool BaseScene::init() {
    if (!GameUI::init()) return false;
    dGamehandler* game = dGamehandler::SharedInstance();
    if (game->mode == MODE_CLASSIC)
        classicModeRes();
    else if (game->mode == MODE_SURVIVAL)
        survivalModeRes();
    // Runs after the mode set-up because the clock digits are attached to the hint button created
    // there. Calling it before the first tick also fills an empty button's clock, or grants a hint
    // that is already due, without a wait.
    hintRefillCheck();
    schedule([this](float dt) { timer(dt); }, classic::kHintTick, kTimerKey);
    setKeyboardEnabled(true);
    return true;
}

void BaseScene::classicModeRes() {
    eng::Vec2 centre(winSize.width / 2, classic::kHeartY);
    if (eng::Sprite* heart = ui::placedFrame(classic::kHeartFrame, centre)) {
        addChild(heart, classic::kDecorationZ);
        hartScaleAction(heart);
    }
    // The tag is how renewSpr finds this digit again; without it the count would stay at its
    // starting frame.
    if (eng::Sprite* digit = ui::placedFrame(classic::kFullHeartsFrame, centre))
        addChild(digit, classic::kDecorationZ, board::tag::kHeartsDigit);
    createHintBtn();
}

void BaseScene::renewSpr() {
    GameUI::renewSpr();
    if (auto* digit = dynamic_cast<eng::Sprite*>(getChildByTag(board::tag::kHeartsDigit)))
        digit->setSpriteFrame(ui::frameName(classic::kDigitFrame, lifeCount));
}

// Board keys take the default branch, where the hearts digit is redrawn and the round is checked.
// The hint branch needs neither, since useHint redraws and ends the round itself.
void BaseScene::callback_btn(int tag) {
    switch (tag) {
        case board::tag::kHint:
            dSound::SharedInstance()->Sound_Etc(classic::kSoundHint);
            useHint();
            break;
        case board::tag::kNext:
        case board::tag::kRetry:
            startNextWord();
            break;
        case board::tag::kMenu:
            leaveForMenu();
            break;
        default:
            GameUI::callback_btn(tag);
            renewSpr();
            checkRoundEnd();
            break;
    }
}

void BaseScene::startNextWord() {
    dSound::SharedInstance()->Sound_Etc(board::kSoundButton);
    // The round data is reset before the new Play scene is requested, so that scene starts from
    // the reset state.
    dGamehandler::SharedInstance()->continueDataInit();
    if (dDataManager::SharedInstance()->admobcount >= classic::kAdBreakAfterWords)
        dNetworkManager::SharedInstance()->JniMessage(HOST_AD_BREAK, 0);
    // Keys are switched off before the fade so that a second space release cannot request another
    // scene while this one is leaving.
    setKeyboardEnabled(false);
    scenes::show(SceneName::Play, SceneChange::Fade);
}

void BaseScene::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    GameUI::onKeyReleased(key, event);
    renewSpr();
    // The panel is tested before checkRoundEnd can create it, and the branch returns. One key
    // release therefore cannot both finish a round and start the next word.
    if (!resultNode) {
        checkRoundEnd();
        return;
    }
    dGamehandler* game = dGamehandler::SharedInstance();
    if (key == eng::KeyCode::Space && !game->noticeOpen && !game->popupOpen) startNextWord();
}

void BaseScene::checkRoundEnd() {
    if (resultNode) return;
    dGamehandler* game = dGamehandler::SharedInstance();
    // Completion is tested before the hearts, so a finished word counts as a win even with no
    // hearts left. A six-letter word is complete when openCount reaches 6, repeated letters
    // counting once per position.
    if (openCount == wordLength) {
        if (game->mode == MODE_CLASSIC) {
            classicResult(RESULT_WIN);
            // Tuning sits here and not in classicResult, so a word completed by a hint, which
            // calls classicResult from useHint, is not tuned on that path.
            game->tuneCategoryLevel(RESULT_WIN);
        } else if (game->mode == MODE_SURVIVAL) {
            survivalWordSolved(false);
        }
    } else if (lifeCount == 0) {
        if (game->mode == MODE_CLASSIC) {
            classicResult(RESULT_LOSE);
            game->tuneCategoryLevel(RESULT_LOSE);
        } else if (game->mode == MODE_SURVIVAL) {
            survivalResult();
        }
    }
}

void BaseScene::classicResult(_gameResult outcome) {
    // Must come first: everything below is added to resultNode, which the base class provides.
    GameUI::result();
    dDataManager* data = dDataManager::SharedInstance();
    dNetworkManager* host = dNetworkManager::SharedInstance();
    float centreX = winSize.width / 2;

    bool won = outcome == RESULT_WIN;
    dSound::SharedInstance()->Sound_Etc(won ? classic::kSoundWin : classic::kSoundLose);
    eng::Vec2 headlineAt = won ? classic::kWinOffset : classic::kLoseOffset;
    if (eng::Sprite* headline = ui::placedFrame(won ? classic::kWinFrame : classic::kLoseFrame,
                                                {centreX + headlineAt.x, headlineAt.y})) {
        resultScaleAction(headline);
        resultNode->addChild(headline);
    }

    // Hearts left become stars one for one, so the same digit frame is drawn on both sides of the
    // equals sign: 4 hearts give 4 stars, and a loss gives 0.
    std::string stars = ui::frameName(classic::kDigitFrame, lifeCount);
    ui::addTo(resultNode, ui::placedFrame(classic::kHeartFrame, classic::kStarsHeartPos));
    ui::addTo(resultNode, ui::placedFrame(stars, classic::kStarsHeartsDigitPos));
    ui::addTo(resultNode, ui::placedFrame(classic::kSameFrame, classic::kSamePos));
    ui::addTo(resultNode, ui::placedFrame(classic::kStarFrame, classic::kStarsStarPos));
    ui::addTo(resultNode, ui::placedFrame(stars, classic::kStarsDigitPos));

    // Both totals share this row layout. A missing star frame drops only the star; the digits are
    // still drawn.
    auto totalRow = [this](eng::Vec2 starAt, eng::Vec2 digitsAt, int total) {
        if (eng::Sprite* star = ui::placedFrame(classic::kStarFrame, starAt)) {
            star->setScale(classic::kTotalStarScale);
            resultNode->addChild(star);
        }
        eng::Node* digits = eng::Node::create();
        digits->setAnchorPoint(classic::kTotalDigitsAnchor);
        digits->setScale(classic::kTotalDigitsScale);
        digits->setPosition(digitsAt);
        createTotalNumSpr(digits, total, classic::kTotalDigitsSpacing);
        resultNode->addChild(digits);
    };

    ui::addTo(resultNode, ui::placedFrame(classic::kBoxFrame, classic::kCategoryBoxPos));
    // A category outside the table gets no save, score submission or row, but the grand total
    // below is still shown and submitted.
    if (const classic::CategoryTotal* category = totalOf(dGamehandler::SharedInstance()->category)) {
        // The stars are added before either total is read, so the panel and the submitted scores
        // include this round. With 20 stars saved and 4 hearts left, the total read next is 24.
        data->saveOftenData(category->item, lifeCount);
        // The member selection binds tighter than the pointer-to-member operator, so this reads
        // data->*(category->score): the table entry names which field of data holds the total.
        int total = data->*category->score;
        host->JniMessage(HOST_SUBMIT_SCORE, category->board, total);
        if (eng::Sprite* label = ui::placedFrame(category->labelFrame, classic::kCategoryLabelPos)) {
            label->setAnchorPoint(classic::kCategoryLabelAnchor);
            resultNode->addChild(label);
        }
        totalRow(classic::kCategoryStarPos, classic::kCategoryDigitsPos, total);
    }

    ui::addTo(resultNode, ui::placedFrame(classic::kBoxFrame, classic::kGrandBoxPos));
    ui::addTo(resultNode, ui::placedFrame(classic::kGrandLabelFrame, classic::kGrandLabelPos));
    int grandTotal = data->loadTotalScore();
    totalRow(classic::kGrandStarPos, classic::kGrandDigitsPos, grandTotal);
    host->JniMessage(HOST_SUBMIT_SCORE, classic::kGrandTotalBoard, grandTotal);

    if (eng::Sprite* next = ui::placedFrame(classic::kNextFrame, classic::kNextPos)) {
        resultNode->addChild(next, classic::kResultButtonZ);
        addBtn(next, board::tag::kNext);
    }

    // A review already asked for is never asked again, even if a restored snapshot raised the count.
    if (won && !data->writereview && data->reviewcount >= classic::kReviewAfterRounds) {
        if (NoticeLayer* notice = NoticeLayer::createNotice(classic::kReviewNotice))
            addChild(notice, board::z::kOverlay);
        // saveOftenData takes a change, not a new value, so adding the negated count brings it to
        // zero: 7 plus -7. Both saves happen even if the notice could not be created.
        data->saveOftenData(DATA_REVIEWCOUNT, -data->reviewcount);
        data->saveBaseData(DATA_WRITEREVIEW, true);
    }

    // Taken last so that the snapshot follows the star and review updates above.
    data->saveSnapshot();
}
