// TwoPlayScene.h: two players on one device guess the same word in turns, each with a figure on
// nine ropes and nine hearts; a miss costs the player to move a heart and passes the turn.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Scene.h"
#include "play/GameUI.h"
#include "rules/dGamehandler.h"

// The board's figure, rope points and lifeCount are player 1's. Results are seen from player 1:
// RESULT_WIN player 1 won, RESULT_LOSE player 2 won, RESULT_DRAW both ran out of hearts.
class TwoPlayScene : public GameUI {
public:
    static eng::Scene* scene();

    bool init() override;
    // Queues ropeCommand2 instead of the board's ropeCommand.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void callback_btn(int tag) override;
    // Both figures and their ropes; the player to move in full colour, the other greyed.
    void renewSpr() override;

    // Player 2's figure, the versus sign and both hearts displays.
    void loadResource();
    void TwoPlayResult(_gameResult result);
    // Player 1's ropes, then player 2's by the same rule; run by ropeCommand2.
    void onDraw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags);

    std::function<void(eng::Renderer&)> ropeCommand2;
    int turn = 0;
    int lifeCount2 = dGamehandler::kStartHearts;
    eng::Sprite* figureSpr2 = nullptr;
    eng::Vec2 ropePoint2[board::kRopeCount];

private:
    // One guessed letter (tag 0..25) by the player to move.
    void guess(int tag);
    // renewSpr(), then the end-of-round check.
    void refreshAndCheck();
    // Ends the round when the word is complete or player 2's hearts are gone; crowns the last
    // letter's slots. Nothing once a result shows.
    void checkRoundEnd();
    void markLastLetter();
    void retry();
};
