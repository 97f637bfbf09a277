// MultiPlayScene.cpp: the versus scene's set-up, each-frame step, keys, refresh and result panel.
#include "versus/MultiPlayScene.h"

#include <algorithm>
#include <string>

#include "data/dDataManager.h"
#include "engine/core/Label.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "ui/FrameName.h"
#include "ui/Placement.h"
#include "versus/MultiLayer.h"
#include "versus/NationFlag.h"
#include "versus/VersusLayout.h"

namespace {

// Builds an online two-player word round on top of the GameUI board, takes the local player's keys
// and shows the outcome. init lays out both players' plates and schedules updateGame, which sets
// up the word once a start is pending. A local key passes through callback_btn to guess, which
// changes hearts, turn and gauge, tells the host, and has renewSpr redraw from those fields. Both
// sides share the turn field: the side it names moves, and a miss hands it over. MultiPlayResult
// closes the round once, whichever path reaches it first.
constexpr const char* kUpdateKey = "multiUpdate";

void tint(eng::Sprite* sprite, eng::Color3B color) {
    if (sprite) sprite->setColor(color);
}

// One player's heart, digit, plate, gauge, flag and name.
void addPlate(eng::Node* scene, const versus::PlayerPlate& plate, const char* nation, const char* name) {
    ui::addTo(scene, ui::placedFrame(versus::kHeartFrame, plate.heart), versus::kInfoZ);
    ui::addTo(scene, ui::placedFrame(versus::kFullHeartsFrame, plate.heart), versus::kInfoZ, plate.digitTag);
    ui::addTo(scene, ui::placedFrame(versus::kInfoPlateFrame, plate.plate), versus::kPlateZ);
    if (eng::Sprite* gauge = ui::placedFrame(versus::kGaugeFrame, plate.gauge)) {
        // With the anchor on the left edge, setGauge can scale the bar along x and it empties
        // towards the left instead of shrinking to its middle.
        gauge->setAnchorPoint(versus::kGaugeAnchor);
        ui::addTo(scene, gauge, versus::kInfoZ, plate.gaugeTag);
    }
    if (eng::Sprite* flag = versus::createFlag(nation)) {
        flag->setPosition(plate.flag);
        flag->setScale(versus::kFlagScale);
        ui::addTo(scene, flag, versus::kInfoZ);
    }
    if (eng::Label* label = eng::Label::createWithSystemFont(name, versus::kLabelFont, versus::kLabelSize)) {
        label->setAnchorPoint(versus::kLabelAnchor);
        label->setPosition(plate.label);
        ui::addTo(scene, label, versus::kInfoZ);
    }
}

}  // namespace

eng::Scene* MultiPlayScene::scene() { return createScreenScene<MultiPlayScene>(); }

MultiPlayScene* MultiPlayScene::create() { return eng::createNode<MultiPlayScene>(); }

bool MultiPlayScene::init() {
    if (!GameUI::init()) return false;
    dNetworkManager::SharedInstance()->JniMessage(HOST_OVERLAY_CLOSED, 0);
    ui::addTo(this, MultiLayer::create(), versus::kVsScreenZ);
    createMultiUI();
    // Input stays off until startRound or renewSpr finds the local player on turn, or a result
    // opens.
    touchEnabled = false;
    setBtnColor(versus::kWaitingTint);
    // Has to follow createMultiUI, which creates figureSpr2; before that the pointer is still
    // null.
    hanglineInit(figureSpr2, ropePoint2);
    schedule([this](float dt) { updateGame(dt); }, 0, kUpdateKey);
    return true;
}

void MultiPlayScene::createMultiUI() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    if (figureSpr) {
        figureSpr->setPosition(versus::kLocalFigurePos);
        figureSpr->setColor(versus::kWaitingTint);
    }
    addPlate(this, versus::kLocalPlate, net->nationText(), versus::kLocalName);

    figureSpr2 = ui::placedFrame(ui::frameName(versus::kOpponentFigureFrame, figureStage(lifeCount2)),
                                 versus::kOpponentFigurePos);
    if (figureSpr2) {
        figureSpr2->setColor(versus::kWaitingTint);
        addChild(figureSpr2, versus::kInfoZ);
    }
    ui::addTo(this, ui::placedFrame(versus::kVersusFrame, {winSize.width / 2, versus::kVersusY}),
              versus::kVersusZ);
    addPlate(this, versus::kOpponentPlate, net->opponentNationText(), versus::kOpponentName);
}

void MultiPlayScene::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key == eng::KeyCode::Back) {
        dGamehandler* game = dGamehandler::SharedInstance();
        // Leaving from the result panel is leaving the match, as with the menu button.
        if (resultShown && !game->noticeOpen && !game->popupOpen) {
            if (event) event->stopPropagation();
            callback_btn(board::tag::kMenu);
            return;
        }
        GameUI::onKeyReleased(key, event);
        return;
    }
    if (event) event->stopPropagation();
    dGamehandler* game = dGamehandler::SharedInstance();
    char letter = eng::letterOf(key);
    if (!letter || !touchEnabled || resultShown || game->noticeOpen || game->popupOpen) return;
    // Key tags count from 'a', so 'c' gives 2. The getBtn test ignores a letter whose key has
    // already been taken off the keyboard.
    int tag = letter - 'a';
    if (getBtn(tag)) callback_btn(tag);
}

void MultiPlayScene::callback_btn(int tag) {
    // While an opponent key is being shown, the menu, share and retry tags are passed over and
    // only letter keys go through. Once the result is open this hold no longer applies.
    bool keysOnly = inputPending && !resultShown;
    if (!keysOnly) {
        switch (tag) {
            case board::tag::kMenu:
                leaveForMenu();
                return;
            case board::tag::kShare:
                dNetworkManager::SharedInstance()->JniMessage(HOST_SHARE, 0);
                return;
            case board::tag::kRetry:
                askRematch();
                return;
            default:
                if (resultShown) return;
                break;
        }
    }
    if (isKeyTag(tag)) guess(tag);
}

// Plays one letter for the side on turn. A hit fills the matching slots, refills the gauge and
// keeps the turn; a miss costs a heart and passes the turn. With the word "apple", tag 15 is 'p',
// fills slots 1 and 2 and is reported as (15, 1); tag 25 is 'z', matches nothing and is reported
// as (25, 0).
void MultiPlayScene::guess(int tag) {
    removeBubble();
    const std::string& word = dGamehandler::SharedInstance()->question;
    char letter = static_cast<char>('a' + tag);
    int length = std::min(wordLength, static_cast<int>(word.size()));
    for (int i = 0; i < length; ++i) {
        if (word[static_cast<std::size_t>(i)] != letter) continue;
        // letterHit is still false for the first match and true for repeats, so rightQuestion can
        // tell them apart.
        rightQuestion(i, letter, letterHit, false);
        letterHit = true;
        turnGauge = 1.0f;
    }
    bool hit = letterHit;
    if (!hit) {
        dSound::SharedInstance()->Sound_Etc(board::kSoundWrong);
        touchEnabled = false;
        removeBtn(tag, true);
        // The heart is charged to the side still on turn, so this must come before turn is
        // switched. The floor of 0 matters because renewSpr tests for exactly 0.
        int& hearts = turn == versus::kOpponentTurn ? lifeCount2 : lifeCount;
        hearts = std::max(hearts - 1, 0);
        turn = turn == versus::kLocalTurn ? versus::kOpponentTurn : versus::kLocalTurn;
        turnGauge = 1.0f;
    }
    dNetworkManager* net = dNetworkManager::SharedInstance();
    // Sent before renewSpr, which can open a draw and send the record, so the host hears of the
    // key first.
    net->JniMessage(HOST_VS_KEY, tag, hit ? 1 : 0);
    renewSpr();
    // Without the wordLength test, a board with no word would count as solved, since 0 == 0.
    if (!resultNode && wordLength > 0 && openCount == wordLength) {
        // The host learns of the solved word before the record of the result.
        net->JniMessage(HOST_VS_WORD_SOLVED, 0);
        MultiPlayResult(RESULT_WIN);
    }
}

void MultiPlayScene::renewSpr() {
    showFigure(figureSpr, board::kFigureFrame, lifeCount, ropePoint);
    showFigure(figureSpr2, versus::kOpponentFigureFrame, lifeCount2, ropePoint2);

    if (turn == versus::kOpponentTurn) {
        setBtnColor(versus::kWaitingTint);
        tintFigures(versus::kWaitingTint, versus::kMovingTint);
    } else {
        touchEnabled = true;
        setBtnColor(versus::kMovingTint);
        tintFigures(versus::kMovingTint, versus::kWaitingTint);
    }

    if (auto* digit = dynamic_cast<eng::Sprite*>(getChildByTag(versus::kLocalPlate.digitTag)))
        digit->setSpriteFrame(ui::frameName(versus::kDigitFrame, lifeCount));
    if (auto* digit = dynamic_cast<eng::Sprite*>(getChildByTag(versus::kOpponentPlate.digitTag)))
        digit->setSpriteFrame(ui::frameName(versus::kDigitFrame, lifeCount2));

    // A draw needs both counts at 0. With 0 and 2 hearts this method opens no result and just
    // darkens the figure that has none left.
    if (lifeCount == 0) {
        tint(figureSpr, versus::kWaitingTint);
        if (lifeCount2 == 0) {
            MultiPlayResult(RESULT_DRAW);
            return;
        }
    } else if (lifeCount2 == 0) {
        tint(figureSpr2, versus::kWaitingTint);
    }

    if (leftLetters == 1) markLastLetter();
    if (wordLength > 0 && openCount == wordLength) removeCrowns();
    setGauge(versus::kLocalPlate.gaugeTag, 1.0f);
    setGauge(versus::kOpponentPlate.gaugeTag, 1.0f);
    letterHit = false;
}

// Puts a crown on the slots still closed: if 'p' is the last letter of "apple", slots 1 and 2 both
// get one. renewSpr can call this again while the same letter is left, so a closed slot that
// already has a child ends the pass.
void MultiPlayScene::markLastLetter() {
    for (int i = 0; wordNode && i < wordLength; ++i) {
        if (openState[static_cast<std::size_t>(i)] != 0) continue;
        eng::Node* slot = wordNode->getChildByTag(i);
        if (!slot) continue;
        if (slot->getChildrenCount() > 0) return;  // crowned already
        if (eng::Sprite* crown =
                ui::placedFrame(versus::kCrownFrame, {slot->getContentSize().width / 2, versus::kCrownY})) {
            crown->setScale(versus::kCrownScale);
            slot->addChild(crown, versus::kCrownZ, board::tag::kCrown);
        }
    }
}

void MultiPlayScene::removeCrowns() {
    for (int i = 0; wordNode && i < wordLength; ++i)
        if (eng::Node* slot = wordNode->getChildByTag(i)) slot->removeChildByTag(board::tag::kCrown);
}

// The last step of a turn can take the gauge just below 0, as in 0.0003 - 0.0005. A negative scale
// would mirror the bar, so it is held at 0.
void MultiPlayScene::setGauge(int tag, float share) {
    if (eng::Node* gauge = getChildByTag(tag)) gauge->setScaleX(std::max(share, 0.0f));
}

void MultiPlayScene::tintFigures(eng::Color3B local, eng::Color3B opponent) {
    tint(figureSpr, local);
    tint(figureSpr2, opponent);
}

// Ends the round as the local player sees it. Time, a solved word, a draw and host records can all
// lead here, so resultShown lets only the first outcome be saved and shown.
void MultiPlayScene::MultiPlayResult(_gameResult result) {
    if (resultShown) return;
    // Has to run first, since the sprites below are hung on resultNode.
    GameUI::result();
    dNetworkManager* net = dNetworkManager::SharedInstance();
    // Records still queued for the finished round are dropped, so ReceiveDataCheck does not act on
    // them afterwards.
    net->receivedMessages.clear();
    net->sendAcks.clear();
    touchEnabled = true;
    setBtnColor(versus::kMovingTint);
    resultShown = true;

    dSound* sound = dSound::SharedInstance();
    dDataManager* data = dDataManager::SharedInstance();
    float centreX = winSize.width / 2;
    // The loser's figure goes straight to the frame numbered kStartHearts, however many hearts
    // were left, since a round can also end on time or by a solved word.
    std::string lastOne = ui::frameName(board::kFigureFrame, dGamehandler::kStartHearts);
    std::string lastTwo = ui::frameName(versus::kOpponentFigureFrame, dGamehandler::kStartHearts);
    switch (result) {
        case RESULT_WIN:
            sound->Sound_Etc(versus::kSoundWin);
            data->saveOftenData(DATA_HINTCOUNT, 1);
            data->saveRareData(DATA_MULTIWIN, 1);
            ui::addTo(resultNode, ui::placedFrame(versus::kWinFrame, {centreX, versus::kWinY}));
            if (eng::Sprite* prize = ui::placedFrame(versus::kPrizeFrame, versus::kPrizePos)) {
                prize->setScale(versus::kPrizeScale);
                resultNode->addChild(prize);
            }
            ui::addTo(resultNode, ui::placedFrame(versus::kPlusOneFrame, versus::kPlusOnePos));
            tintFigures(versus::kMovingTint, versus::kWaitingTint);
            if (figureSpr2) figureSpr2->setSpriteFrame(lastTwo);
            lifeCount2 = 0;
            ui::addTo(this, ui::placedFrame(versus::kCrownFrame, versus::kWinnerCrownLocal), versus::kCrownZ);
            break;
        case RESULT_LOSE:
            sound->Sound_Etc(versus::kSoundLose);
            data->saveRareData(DATA_MULTILOSE, 1);
            ui::addTo(resultNode, ui::placedFrame(versus::kLoseFrame, {centreX, versus::kLoseDrawY}));
            tintFigures(versus::kWaitingTint, versus::kMovingTint);
            if (figureSpr) figureSpr->setSpriteFrame(lastOne);
            lifeCount = 0;
            ui::addTo(this, ui::placedFrame(versus::kCrownFrame, versus::kWinnerCrownOpponent),
                      versus::kCrownZ);
            break;
        case RESULT_DRAW:
            sound->Sound_Etc(versus::kSoundDraw);
            ui::addTo(resultNode, ui::placedFrame(versus::kDrawFrame, {centreX, versus::kLoseDrawY}));
            tintFigures(versus::kWaitingTint, versus::kWaitingTint);
            if (figureSpr) figureSpr->setSpriteFrame(lastOne);
            if (figureSpr2) figureSpr2->setSpriteFrame(lastTwo);
            break;
    }
    removeCrowns();

    if (eng::Sprite* again = ui::placedFrame(versus::kRetryFrame, versus::kRetryPos)) {
        resultNode->addChild(again, versus::kResultButtonZ);
        // Only addBtn turns the picture into a button. With no opponent in the room it stays a
        // dimmed picture that cannot ask for a rematch.
        if (net->opponentInRoom)
            addBtn(again, board::tag::kRetry);
        else
            again->setOpacity(versus::kDimmedOpacity);
    }
    net->JniMessage(HOST_VS_RECORD, data->multiwin, data->multilose);
    data->saveSnapshot();
}

// The player's own way out: the host gets kLeftByPlayer, 0, while a match that cannot start
// reports kCannotStart, 33.
void MultiPlayScene::leaveForMenu() {
    dSound::SharedInstance()->Sound_Etc(board::kSoundButton);
    dNetworkManager* net = dNetworkManager::SharedInstance();
    net->JniMessage(HOST_AD_BREAK, 0);
    leaveToMainMenu();
    net->JniMessage(HOST_VS_LEAVE, versus::kLeftByPlayer);
    dGamehandler::SharedInstance()->continueDataInit();
    net->MultiDataInit();
}

void MultiPlayScene::askRematch() {
    dSound::SharedInstance()->Sound_Etc(board::kSoundButton);
    dGamehandler* game = dGamehandler::SharedInstance();
    game->category = CATEGORY_EVERY;
    dDataManager::SharedInstance()->loadQuestion();
    dNetworkManager* net = dNetworkManager::SharedInstance();
    net->JniMessage(HOST_VS_CATEGORY, game->category - versus::kCategoryOffset);
    // Category and question are reset after the category is sent. startRound refuses a round while
    // category is CATEGORY_EVERY, so the next one needs a fresh agreement record.
    game->category = CATEGORY_EVERY;
    game->question.clear();
    if (eng::Sprite* again = getBtn(board::tag::kRetry)) {
        again->setOpacity(versus::kDimmedOpacity);
        removeBtn(again, false);
    }
    net->JniMessage(HOST_VS_REMATCH, 0);
    // Without this mark ReceiveDataCheck discards the next match-ready record instead of opening a
    // new versus scene.
    rematchPending = true;
}

// Sends no leave message itself; startRound tells the host through giveUpMatch before calling it.
void MultiPlayScene::leaveToMenuNow() {
    setKeyboardEnabled(false);
    dNetworkManager::SharedInstance()->MultiDataInit();
    scenes::show(SceneName::MainMenu, SceneChange::Direct);
}

bool MultiPlayScene::dimRematch() {
    eng::Sprite* again = getBtn(board::tag::kRetry);
    if (!again) return false;
    again->setOpacity(versus::kDimmedOpacity);
    return true;
}
