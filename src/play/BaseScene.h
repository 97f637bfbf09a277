// BaseScene.h: the single-player play scene, one per word: the board plus the hint button; in
// classic mode the hearts, the result panel with stars and totals, and the difficulty tuning; in
// survival mode the running and best scores, the step to the next word and the game-over panel.
#pragma once

#include "engine/core/Scene.h"
#include "play/GameUI.h"
#include "rules/dGamehandler.h"

class BaseScene : public GameUI {
public:
    static eng::Scene* scene();
    ~BaseScene() override;

    bool init() override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    // Space is the board's own: on the result panel it starts the next word.
    bool keepsKey(eng::KeyCode key) const override { return key == eng::KeyCode::Space; }
    void callback_btn(int tag) override;
    // The board's renewSpr, then the hearts digit.
    void renewSpr() override;

    void classicModeRes();
    void classicResult(_gameResult result);
    // Ends the round when the word is complete or the hearts are gone; nothing once a result shows.
    void checkRoundEnd();
    // The next button, the retry button and the space key on a result.
    void startNextWord();

    // Survival.
    void survivalModeRes();
    // The word is complete: celebrate, then go on to the next word. A hint that completed it
    // plays no sound and takes every button out of touch handling instead of stopping touches.
    void survivalWordSolved(bool byHint);
    void survivalNext(float dt);
    void survivalResult();

    // Hints.
    void createHintBtn();
    void useHint();
    void renewHintBtn();
    void renewHintTime(int seconds);
    void timer(float dt);
    // Gives a hint back once the stock has been empty for the refill time.
    void hintRefillCheck();

    bool hintClockOn = false;

private:
    void showHintCount(int count);
};
