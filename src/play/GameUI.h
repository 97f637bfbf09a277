// GameUI.h: the play board: the hidden word's slots, the on-screen keyboard, the figure on nine
// ropes, the clouds, the key preview bubble and the shared part of the result panel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"
#include "play/BoardLayout.h"
#include "ui/CButtonSprite.h"

// A round: init() builds the board and lays out the word; each guess is followed by the scene's
// renewSpr() and end-of-round check; the scene's result function starts with GameUI::result().
class GameUI : public CButtonSprite {
public:
    GameUI();
    ~GameUI() override;

    bool init() override;
    // Queues ropeCommand, so the ropes land between the board's negative-z children and the rest.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) override;
    // Back key to the main menu or the pause overlay; letter keys as guesses.
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    void touch_btn() override;
    void touch_out_btn() override;
    void callback_btn(int tag) override;

    // Brings the figure and its rope points up to date after lifeCount changed.
    virtual void renewSpr();
    // The shared part of the result panel; the scenes add their own content to resultNode.
    virtual void result();

    void createGameUI();
    void createQuestion();
    void createCategory();
    void createKeyBoard();
    void hanglineInit(eng::Sprite* figure, eng::Vec2* points);
    void hanglineSetting(int stage, eng::Sprite* figure, eng::Vec2* points);
    // Shows a figure's frame (pattern "Name%d.webp") for this many hearts and moves its rope points.
    void showFigure(eng::Sprite* figure, const char* framePattern, int hearts, eng::Vec2* points);
    void createTutorialQuestion();
    // The word's distinct letters in reveal order, one each.
    std::vector<char> priorityQuestion();
    // Reveals position index; repeat: another position of the letter was already handled for this
    // guess; silent: no correct-guess sound.
    void rightQuestion(int index, char letter, bool repeat, bool silent);
    // One guessed letter (tag 0..25); a physical key counts only while its on-screen key is active.
    void guessLetter(int tag, bool physicalKey);

    void hartChangeAction(eng::Vec2 point);
    void hartScaleAction(eng::Sprite* sprite);
    void removeChangeHart(eng::Node* node);
    void resultScaleAction(eng::Sprite* sprite);
    // Draws the ropes; run by ropeCommand.
    void onDraw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags);
    // The ropes onDraw draws, as indexes into ropePoint, in the order drawn.
    std::vector<int> ropesShown() const;
    // The ropes a figure with this many hearts hangs by, as indexes into its rope points, in the
    // order drawn.
    static std::vector<int> ropesFor(int hearts);
    // The distinct letters of the current word.
    static int distinctLetters(const std::string& word);
    // The figure's frame number for this many hearts: 0 with all nine, 9 with none.
    static int figureStage(int hearts);
    static bool isKeyTag(int tag) { return tag >= board::tag::kFirstKey && tag <= board::tag::kLastKey; }

    std::function<void(eng::Renderer&)> ropeCommand;
    eng::Node* wordNode = nullptr;
    int wordLength = 0;
    int openCount = 0;
    int leftLetters = 0;
    int lifeCount = 0;
    eng::Node* resultNode = nullptr;
    std::unique_ptr<uint8_t[]> openState;
    eng::Sprite* figureSpr = nullptr;
    eng::Vec2 ropePoint[board::kRopeCount];
    eng::Size winSize;
    bool letterHit = false;
    eng::Sprite* bubbleSpr = nullptr;
    eng::Sprite* cloudSpr[board::kCloudCount] = {};

protected:
    // Cloud drift, every frame until the result.
    void driftClouds(float dt);
    void removeBubble();
    // Shows the letter in the slot of position index, unfolding upwards.
    void unfoldLetter(int index, char letter);
    // Leaves the scene's key input off and fades to the main menu.
    void leaveToMainMenu();
    // The back key on a result: the ad break, a fresh game state, the fade.
    void leaveFromResultByBackKey();
    // What every board does first with a released key: the event stops here and the next press
    // counts again; a back key behind an overlay is dropped and one on a result leaves it. True
    // when the key needs nothing more.
    bool keyReleaseHandled(eng::KeyCode key, eng::Event* event);
    static bool overlayShown();
    // The result panel's menu button: its sound, the ad break, the fade, then a fresh game state.
    void leaveForMenu();
    // One figure's ropes, from its rope points straight up to the top of the window.
    void drawRopes(eng::Renderer& renderer, const eng::AffineTransform& transform, const eng::Vec2* points,
                   int hearts) const;
};
