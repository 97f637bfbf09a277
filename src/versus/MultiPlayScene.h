// MultiPlayScene.h: an online versus round: the local player and the opponent guess the same word
// in turns on one keyboard layout; the opponent's keys arrive as records relayed by the host.
#pragma once

#include "engine/core/Scene.h"
#include "play/GameUI.h"
#include "rules/dGamehandler.h"

// The board's figure, rope points and lifeCount are the local player's. Results are seen from the
// local player.
class MultiPlayScene : public GameUI {
public:
    static eng::Scene* scene();
    static MultiPlayScene* create();

    bool init() override;
    // Back key as on the board; letters go through the on-screen key, so only on the local turn.
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void callback_btn(int tag) override;
    // Figures, hearts, turn colours, crowns and gauges.
    void renewSpr() override;

    void createMultiUI();
    // The each-frame step.
    void updateGame(float dt);
    void MultiPlayResult(_gameResult result);
    // Consumes at most the front record of the received queue.
    void ReceiveDataCheck();
    // Applies the pending opponent key.
    void MultiInputData();

    int turn = 0;
    int lifeCount2 = dGamehandler::kStartHearts;
    eng::Sprite* figureSpr2 = nullptr;
    eng::Vec2 ropePoint2[board::kRopeCount];
    bool defeatFlag = false;
    bool opponentWonFlag = false;
    float opponentWonClock = 0;
    bool opponentLeftFlag = false;
    bool inputPending = false;
    bool resultShown = false;
    bool rematchPending = false;
    int pendingKey = -1;
    bool pendingHit = false;
    bool inputShowing = false;
    float inputClock = 0;
    float turnGauge = 1.0f;
    bool tickDue = false;
    float tickClock = 0;
    float turnSeconds = 30;

private:
    // Each-frame steps; each returns whether the frame's step ends there.
    bool checkOpponentLeft();
    bool checkOpponentWon(float dt);
    bool startRound();
    void playRound(float dt);
    void runClockTicks(float dt);
    void playTick();

    void guess(int tag);
    void leaveForMenu();
    void askRematch();
    // Gives up the match: back to the main menu at once.
    void leaveToMenuNow();
    // Dims the rematch button; false when it is not an active button.
    bool dimRematch();
    void setGauge(int tag, float share);
    void tintFigures(eng::Color3B local, eng::Color3B opponent);
    void markLastLetter();
    void removeCrowns();
};
