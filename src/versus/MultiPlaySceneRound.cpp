// MultiPlaySceneRound.cpp: the versus scene's each-frame step: the opponent's end states, the
// round start, the opponent key pacing, the turn clock, and the records consumed from the host.
#include <algorithm>
#include <string>

#include "data/dDataManager.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "versus/MultiPlayScene.h"
#include "versus/VersusLayout.h"

namespace {

// Advances the versus round by one frame: it first settles an opponent who has left or won, then
// starts a pending round, plays the current one and finally looks at one record from the host
// queue. Records do not touch the board directly; ReceiveDataCheck turns them into flags and
// fields, and the steps of later frames act on those. An opponent key is held for a short show
// time, so that keys arriving together are seen one by one. A step that returns true ends the
// frame, as the scene may already have been left.
void giveUpMatch() { dNetworkManager::SharedInstance()->JniMessage(HOST_VS_LEAVE, versus::kCannotStart); }

}  // namespace

void MultiPlayScene::updateGame(float dt) {
    if (checkOpponentLeft() || checkOpponentWon(dt) || startRound()) return;
    if (dNetworkManager::SharedInstance()->roundRunning && !resultShown) playRound(dt);
    ReceiveDataCheck();
}

bool MultiPlayScene::checkOpponentLeft() {
    if (!opponentLeftFlag) return false;
    dNetworkManager* net = dNetworkManager::SharedInstance();
    // Without a running round there is nothing to win, so the match is dropped and no result is
    // recorded.
    if (!net->roundRunning) {
        leaveToMenuNow();
        return true;
    }
    MultiPlayResult(RESULT_WIN);
    if (resultShown && !net->opponentInRoom && !dimRematch()) return true;
    opponentLeftFlag = false;
    return true;
}

bool MultiPlayScene::checkOpponentWon(float dt) {
    // The wait leaves time for the opponent's last key to be played and shown: the loss opens only
    // after more than 1.0 s, while a key is shown for 0.5 s.
    if (opponentWonFlag) opponentWonClock += dt;
    if (opponentWonClock <= versus::kOpponentWonDelay) return false;
    dNetworkManager* net = dNetworkManager::SharedInstance();
    if (!resultShown || net->opponentInRoom)
        MultiPlayResult(RESULT_LOSE);
    else if (!dimRematch())
        return true;
    opponentWonFlag = false;
    return true;
}

// Returns true only when the match is given up. After a successful start it returns false, so the
// first playRound runs in the same frame.
bool MultiPlayScene::startRound() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    if (!net->startPending || resultShown) return false;
    dGamehandler* game = dGamehandler::SharedInstance();
    if (game->category == CATEGORY_EVERY || net->opponentStarts == -1 || net->wordIndex == -1 ||
        net->wordLetter == 0) {
        giveUpMatch();
        leaveToMenuNow();
        return true;
    }
    net->startPending = false;
    // The letter was narrowed from a number in a host record, so its range is checked before a
    // word is loaded with it.
    if (net->wordLetter < 'a' || net->wordLetter > 'z') {
        giveUpMatch();
        leaveToMenuNow();
        return true;
    }
    // A word failing to load must not leave an earlier one in place.
    game->question.clear();
    dDataManager::SharedInstance()->loadMultiQuestion();
    if (game->question.empty()) {
        giveUpMatch();
        leaveToMenuNow();
        return true;
    }
    createCategory();
    createQuestion();

    // opponentStarts holds a turn value: 0 gives the local player the first move, 1 the opponent,
    // in which case touchEnabled stays off as init left it.
    turn = net->opponentStarts;
    if (turn != versus::kLocalTurn) {
        tintFigures(versus::kWaitingTint, versus::kMovingTint);
    } else {
        touchEnabled = true;
        setBtnColor(versus::kMovingTint);
        tintFigures(versus::kMovingTint, versus::kWaitingTint);
    }
    setGauge(versus::kLocalPlate.gaugeTag, 1.0f);
    setGauge(versus::kOpponentPlate.gaugeTag, 1.0f);
    turnGauge = 1.0f;
    net->roundRunning = true;
    return false;
}

void MultiPlayScene::playRound(float dt) {
    bool wasShowing = inputShowing;
    // Paces the opponent's keys. With frames of 0.2 s, a key is applied in one frame, then the
    // clock reads 0.2, 0.4 and 0.6; passing 0.5 clears inputPending, and the next queued key can
    // be read.
    if (inputShowing) inputClock += dt;
    if (inputClock > versus::kKeyShowSeconds) {
        inputShowing = false;
        inputClock = 0;
        inputPending = false;
    } else if (inputPending && !wasShowing) {
        MultiInputData();
        inputShowing = true;
    }

    // The side on turn loses on time. The gauge is tested before it is lowered, so the empty bar
    // is set one frame before the result.
    if (turnGauge <= 0) {
        MultiPlayResult(turn != versus::kLocalTurn ? RESULT_WIN : RESULT_LOSE);
    } else if (resultShown) {
        if (turnGauge < versus::kTickFromGauge && turn == versus::kLocalTurn) tickDue = true;
    } else {
        // A full gauge lasts turnSeconds: at 30 s, a frame of 0.015 s takes off 0.0005.
        turnGauge -= dt / turnSeconds;
        int moving =
            turn != versus::kLocalTurn ? versus::kOpponentPlate.gaugeTag : versus::kLocalPlate.gaugeTag;
        setGauge(moving, turnGauge);
    }

    runClockTicks(dt);

    if (defeatFlag) {
        MultiPlayResult(RESULT_LOSE);
        defeatFlag = false;
    }
}

// The warning clock runs while the gauge is below 0.4, which is the last 12 of 30 s. It adds up
// frame times, and passing 1.6 s resets it and calls playTick.
void MultiPlayScene::runClockTicks(float dt) {
    if (tickClock > versus::kTickSeconds) {
        tickClock = 0;
        playTick();
    } else if (tickClock < versus::kTickSeconds && turnGauge < versus::kTickFromGauge) {
        if (tickDue)
            playTick();
        else
            tickClock += dt;
    } else if (tickDue) {
        playTick();
    }
}

void MultiPlayScene::playTick() {
    // A gauge of 0.05 means 1.5 s left, which is under 1.6, so no sound starts that close to the
    // end.
    if (turn == versus::kLocalTurn && turnGauge * turnSeconds > versus::kTickSeconds)
        dSound::SharedInstance()->Sound_Etc(versus::kSoundTime);
    tickDue = false;
}

void MultiPlayScene::ReceiveDataCheck() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    MessageStack* front = net->receivedMessages.front();
    if (!front) return;
    switch (front->kind) {
        case versus::kMatchReady:
            net->receivedMessages.erase(0);
            if (rematchPending) {
                rematchPending = false;
                net->JniMessage(HOST_VS_SCENE_ENTERING, 0);
                setKeyboardEnabled(false);
                scenes::show(SceneName::Versus, SceneChange::Direct);
                net->JniMessage(HOST_VS_SCENE_ENTERED, 0);
            }
            break;
        case versus::kRoundStart:
            net->vsDone = true;
            net->receivedMessages.erase(0);
            break;
        case versus::kOpponentKey:
            // The record stays at the front while an earlier key is still showing, which keeps the
            // keys in order.
            if (inputPending) return;
            inputPending = true;
            pendingKey = front->value1;
            pendingHit = front->value2 != 0;
            net->receivedMessages.erase(0);
            break;
        case versus::kOpponentWon:
            opponentWonFlag = true;
            net->receivedMessages.erase(0);
            break;
        case versus::kOpponentLeft:
            opponentLeftFlag = true;
            net->receivedMessages.erase(0);
            break;
        case versus::kDefeat:
            defeatFlag = true;
            net->receivedMessages.erase(0);
            break;
        case versus::kAgreement:
            dGamehandler::SharedInstance()->category = front->value1 + versus::kCategoryOffset;
            net->opponentStarts = front->value2;
            net->wordLetter = static_cast<char>(front->value3);
            net->wordIndex = front->value4;
            net->receivedMessages.erase(0);
            break;
        default:
            break;
    }
}

// Repeats guess for a key the opponent's side has already judged: pendingHit decides between hit
// and miss, and no key message goes back. A word completed here opens no win or loss; the
// opponent's win arrives as its own record.
void MultiPlayScene::MultiInputData() {
    int key = pendingKey;
    // The key comes from the other device; only a key still on the keyboard is played.
    if (key < board::tag::kFirstKey || key > board::tag::kLastKey || !getBtn(key)) return;
    char letter = static_cast<char>('a' + key);
    if (pendingHit) {
        const std::string& word = dGamehandler::SharedInstance()->question;
        int length = std::min(wordLength, static_cast<int>(word.size()));
        for (int i = 0; i < length; ++i) {
            if (word[static_cast<std::size_t>(i)] != letter || openState[static_cast<std::size_t>(i)] != 0)
                continue;
            rightQuestion(i, letter, letterHit, false);
            letterHit = true;
            turnGauge = 1.0f;
        }
    } else {
        dSound::SharedInstance()->Sound_Etc(board::kSoundWrong);
        removeBtn(key, true);
        int& hearts = turn == versus::kOpponentTurn ? lifeCount2 : lifeCount;
        hearts = std::max(hearts - 1, 0);
        turn = turn == versus::kLocalTurn ? versus::kOpponentTurn : versus::kLocalTurn;
        turnGauge = 1.0f;
    }
    renewSpr();
}
