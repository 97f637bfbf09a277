// TwoPlayScene.cpp: the two-player scene: its set-up, turns, refresh, end check and result panel.
#include "play/TwoPlayScene.h"

#include <algorithm>
#include <string>

#include "data/dDataManager.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayer.h"
#include "play/TwoPlayLayout.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "ui/FrameName.h"
#include "ui/Placement.h"

namespace {

// Runs a round in which two players share one word on one device. Taps enter through
// callback_btn() and keys through onKeyReleased(); both lead to guess(), which changes hearts and
// turn, and then to refreshAndCheck(), which redraws from that state before looking for the end of
// the round. A hit keeps the turn and a miss passes it on, and both the redraw and the choice of
// winner rely on this. Once resultNode is set the round is over, and retry() builds a fresh scene
// instead of resetting this one.
void tint(eng::Sprite* figure, eng::Color3B color) {
    if (figure) figure->setColor(color);
}

}  // namespace

eng::Scene* TwoPlayScene::scene() { return createScreenScene<TwoPlayScene>(); }

bool TwoPlayScene::init() {
    if (!GameUI::init()) return false;
    turn = twoplay::kPlayerOne;
    loadResource();
    // Has to follow loadResource(), which creates figureSpr2; before that the pointer is still
    // null.
    hanglineInit(figureSpr2, ropePoint2);
    setKeyboardEnabled(true);
    return true;
}

void TwoPlayScene::loadResource() {
    ui::addTo(this, ui::placedFrame(twoplay::kHeartFrame, twoplay::kHeartsOnePos), twoplay::kHeartsZ);
    // The digit is added after its heart because both use the same z. It gets a tag because
    // guess() and renewSpr() look it up later. The opening frame is fixed at nine, so it has to
    // agree with kStartHearts.
    if (eng::Sprite* digit = ui::placedFrame(twoplay::kFullHeartsFrame, twoplay::kHeartsOnePos))
        addChild(digit, twoplay::kHeartsZ, board::tag::kHeartsDigit);

    figureSpr2 = ui::placedFrame(ui::frameName(twoplay::kFigureTwoFrame, figureStage(lifeCount2)),
                                 twoplay::kFigureTwoPos);
    if (figureSpr2) {
        // Player 1 moves first.
        figureSpr2->setColor(twoplay::kWaitingTint);
        addChild(figureSpr2, twoplay::kFigureZ);
    }
    ui::addTo(this, ui::placedFrame(twoplay::kVersusFrame, {winSize.width / 2, twoplay::kVersusY}),
              twoplay::kVersusZ);

    ui::addTo(this, ui::placedFrame(twoplay::kHeartFrame, twoplay::kHeartsTwoPos), twoplay::kHeartsZ);
    if (eng::Sprite* digit = ui::placedFrame(twoplay::kFullHeartsFrame, twoplay::kHeartsTwoPos))
        addChild(digit, twoplay::kHeartsZ, board::tag::kSecondHeartsDigit);
}

void TwoPlayScene::callback_btn(int tag) {
    switch (tag) {
        case board::tag::kPause:
            dSound::SharedInstance()->Sound_Etc(board::kSoundButton);
            ui::addTo(this, PopupLayer::createPopup(board::kPausePopup), board::z::kOverlay);
            break;
        case board::tag::kMenu:
            leaveForMenu();
            break;
        case board::tag::kRetry:
            retry();
            break;
        case board::tag::kShare:
            dNetworkManager::SharedInstance()->JniMessage(HOST_SHARE, 0);
            break;
        default:
            // A key's tag is its letter's offset from 'a'. Any other tag that lands here makes no
            // guess but still refreshes the scene.
            if (isKeyTag(tag)) guess(tag);
            refreshAndCheck();
            break;
    }
}

// Opens every slot that holds the letter, or charges the player to move one heart and hands over
// the turn. It leaves figures, digits and the end check to refreshAndCheck(), which callers run
// straight afterwards.
void TwoPlayScene::guess(int tag) {
    letterHit = false;
    removeBubble();
    const std::string& word = dGamehandler::SharedInstance()->question;
    char letter = static_cast<char>('a' + tag);
    // Tag 0 on "banana" opens slots 1, 3 and 5. rightQuestion() gets letterHit as false for slot 1
    // and true for the other two, so it can tell the first match from the repeats.
    for (int i = 0; i < wordLength && static_cast<std::size_t>(i) < word.size(); ++i) {
        if (word[static_cast<std::size_t>(i)] != letter) continue;
        rightQuestion(i, letter, letterHit, false);
        letterHit = true;
    }
    // Returning before the turn changes lets the same player guess again, and lets checkRoundEnd()
    // credit a completed word to whoever is in turn.
    if (letterHit) return;

    dSound::SharedInstance()->Sound_Etc(board::kSoundWrong);
    // Remembered before turn is switched below, since the digit to animate belongs to the player
    // who missed, not to the one who moves next.
    bool playerOne = turn == twoplay::kPlayerOne;
    int& hearts = playerOne ? lifeCount : lifeCount2;
    hearts = std::max(hearts - 1, 0);
    removeBtn(tag, true);
    turn = playerOne ? twoplay::kPlayerTwo : twoplay::kPlayerOne;
    int digitTag = playerOne ? board::tag::kHeartsDigit : board::tag::kSecondHeartsDigit;
    if (eng::Node* digit = getChildByTag(digitTag)) hartChangeAction(digit->getPosition());
}

void TwoPlayScene::refreshAndCheck() {
    renewSpr();
    checkRoundEnd();
}

// Redraws both players from hearts and turn alone, so it can be repeated without a guess, as the
// Back key does.
void TwoPlayScene::renewSpr() {
    showFigure(figureSpr, board::kFigureFrame, lifeCount, ropePoint);
    showFigure(figureSpr2, twoplay::kFigureTwoFrame, lifeCount2, ropePoint2);

    // Only the digit of the player who may just have lost the turn can have changed.
    bool playerTwoMoves = turn == twoplay::kPlayerTwo;
    tint(figureSpr, playerTwoMoves ? twoplay::kWaitingTint : twoplay::kMovingTint);
    tint(figureSpr2, playerTwoMoves ? twoplay::kMovingTint : twoplay::kWaitingTint);
    // A miss has already passed the turn, so the digit to update is that of the player who is now
    // waiting. If player 1 misses with 9 hearts, turn is player 2's and player 1's digit changes
    // to 8.
    int digitTag = playerTwoMoves ? board::tag::kHeartsDigit : board::tag::kSecondHeartsDigit;
    int digitHearts = playerTwoMoves ? lifeCount : lifeCount2;
    if (auto* digit = dynamic_cast<eng::Sprite*>(getChildByTag(digitTag)))
        digit->setSpriteFrame(ui::frameName(twoplay::kDigitFrame, digitHearts));

    // Needed for a draw: player 2's last miss hands the turn back to player 1, who would otherwise
    // be shown in full colour with no hearts left.
    if (lifeCount == 0)
        tint(figureSpr, twoplay::kWaitingTint);
    else if (lifeCount2 == 0)
        tint(figureSpr2, twoplay::kWaitingTint);
    letterHit = false;
}

// Runs after every refresh, so the resultNode test keeps a second panel from being built.
void TwoPlayScene::checkRoundEnd() {
    if (resultNode) return;
    // The word is tested before the hearts, so player 2 can still win after player 1 has run out.
    // With nine hearts each, player 1's ninth miss leaves player 2 with one heart; completing the
    // word then gives RESULT_LOSE, while a miss gives the draw.
    if (openCount == wordLength) {
        TwoPlayResult(turn == twoplay::kPlayerOne ? RESULT_WIN : RESULT_LOSE);
    } else if (lifeCount2 == 0) {
        // Misses alternate from player 1's, so player 2 runs out only after player 1 did.
        TwoPlayResult(RESULT_DRAW);
    } else if (leftLetters == 1) {
        markLastLetter();
    }
}

void TwoPlayScene::markLastLetter() {
    for (int i = 0; wordNode && i < wordLength; ++i) {
        if (openState[static_cast<std::size_t>(i)] != 0) continue;
        eng::Node* slot = wordNode->getChildByTag(i);
        if (!slot) continue;
        // This method is called again on each refresh while one letter is left. The first pass
        // crowns all the hidden slots together, so a child on the first one found means the work
        // is done.
        if (slot->getChildrenCount() > 0) return;  // crowned already
        if (eng::Sprite* crown = ui::placedFrame(twoplay::kCrownFrame,
                                                 {slot->getContentSize().width / 2, board::kLetterBaseY})) {
            crown->setScale(twoplay::kCrownScale);
            slot->addChild(crown, twoplay::kCrownZ, board::tag::kCrown);
        }
    }
}

void TwoPlayScene::TwoPlayResult(_gameResult result) {
    // checkRoundEnd() comes here only while resultNode is null, so the base call has to supply the
    // panel before anything below is added to it.
    GameUI::result();
    dSound* sound = dSound::SharedInstance();
    float centreX = winSize.width / 2;
    // The loser's figure jumps to its last frame however many hearts were left; the number of
    // starting hearts doubles as the number of that frame.
    std::string lastOne = ui::frameName(board::kFigureFrame, dGamehandler::kStartHearts);
    std::string lastTwo = ui::frameName(twoplay::kFigureTwoFrame, dGamehandler::kStartHearts);

    switch (result) {
        case RESULT_WIN:
            sound->Sound_Etc(twoplay::kSoundWin);
            if (figureSpr2) figureSpr2->setSpriteFrame(lastTwo);
            // onDraw() passes this count to drawRopes(), so zeroing it makes the loser's ropes
            // match the final figure. The draw case needs no such line, as both counts are already
            // 0.
            lifeCount2 = 0;
            ui::addTo(this, ui::placedFrame(twoplay::kCrownFrame, twoplay::kCrownOnePos), twoplay::kCrownZ);
            ui::addTo(resultNode, ui::placedFrame(twoplay::kPlayerOneFrame, twoplay::kWinnerPos));
            ui::addTo(resultNode, ui::placedFrame(twoplay::kWinFrame, {centreX, twoplay::kWinY}));
            break;
        case RESULT_LOSE:
            sound->Sound_Etc(twoplay::kSoundWin);
            if (figureSpr) figureSpr->setSpriteFrame(lastOne);
            lifeCount = 0;
            ui::addTo(this, ui::placedFrame(twoplay::kCrownFrame, twoplay::kCrownTwoPos), twoplay::kCrownZ);
            ui::addTo(resultNode, ui::placedFrame(twoplay::kPlayerTwoFrame, twoplay::kWinnerPos));
            ui::addTo(resultNode, ui::placedFrame(twoplay::kWinFrame, {centreX, twoplay::kWinY}));
            break;
        case RESULT_DRAW:
            sound->Sound_Etc(twoplay::kSoundDraw);
            ui::addTo(resultNode, ui::placedFrame(twoplay::kDrawFrame, {centreX, twoplay::kDrawY}));
            if (figureSpr) figureSpr->setSpriteFrame(lastOne);
            if (figureSpr2) figureSpr2->setSpriteFrame(lastTwo);
            break;
    }

    // Removes only the markers tagged on the letter slots. The winner's crown is a child of the
    // scene itself and stays.
    for (int i = 0; wordNode && i < wordLength; ++i)
        if (eng::Node* slot = wordNode->getChildByTag(i)) slot->removeChildByTag(board::tag::kCrown);

    if (eng::Sprite* again = ui::placedFrame(twoplay::kRetryFrame, twoplay::kRetryPos)) {
        resultNode->addChild(again, twoplay::kResultButtonZ);
        // Registers the button under the tag that callback_btn() routes to retry().
        addBtn(again, board::tag::kRetry);
    }

    // A review already asked for is never asked again, even if a restored snapshot raised the count.
    dDataManager* data = dDataManager::SharedInstance();
    if (!data->writereview && data->reviewcount >= twoplay::kReviewAfterRounds) {
        ui::addTo(resultNode, NoticeLayer::createNotice(twoplay::kReviewNotice), board::z::kOverlay);
        data->saveOftenData(DATA_REVIEWCOUNT, -data->reviewcount);
        // Saved as soon as the notice is put up, without waiting for the player's answer.
        data->saveBaseData(DATA_WRITEREVIEW, true);
    }
}

void TwoPlayScene::retry() {
    dSound::SharedInstance()->Sound_Etc(board::kSoundButton);
    if (dDataManager::SharedInstance()->admobcount >= twoplay::kAdBreakAfterWords)
        dNetworkManager::SharedInstance()->JniMessage(HOST_AD_BREAK, 0);
    // Keys are switched off before the fade starts, so that none released during the change is
    // taken as a guess in the finished round.
    setKeyboardEnabled(false);
    // Hearts and turn need no reset here, because the new scene starts with its own initial
    // values.
    scenes::show(SceneName::TwoPlayer, SceneChange::Fade);
}

void TwoPlayScene::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (keyReleaseHandled(key, event)) return;
    if (key == eng::KeyCode::Back) {
        ui::addTo(this, PopupLayer::createPopup(board::kPausePopup), board::z::kOverlay);
        refreshAndCheck();
        return;
    }
    char letter = eng::letterOf(key);
    if (!letter) return;
    removeBubble();
    // A popup or notice owns the keyboard: no guessing behind it.
    if (resultNode || overlayShown() || !getBtn(letter - 'a')) return;
    guess(letter - 'a');
    refreshAndCheck();
}

void TwoPlayScene::draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) {
    // The transform is captured by value because the command runs after draw() has returned, when
    // the caller's reference may be gone.
    ropeCommand2 = [this, nodeToWorld](eng::Renderer& r) { onDraw(r, nodeToWorld, 0); };
    renderer.addCustom(0, ropeCommand2);
}

void TwoPlayScene::onDraw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags) {
    GameUI::onDraw(renderer, transform, flags);
    if (figureSpr2) drawRopes(renderer, transform, ropePoint2, lifeCount2);
}
