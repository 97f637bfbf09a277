// BaseSceneHints.cpp: the hint button of the play scene: its count and clock faces, the 300 s
// refill and spending a hint.
#include <cstdlib>
#include <string>

#include "data/dDataManager.h"
#include "engine/core/WallClock.h"
#include "menus/PopupLayer.h"
#include "play/BaseScene.h"
#include "play/ClassicLayout.h"
#include "ui/FrameName.h"

namespace {

eng::Sprite* digitSprite(int digit) {
    return eng::Sprite::createWithSpriteFrameName(ui::frameName(classic::kDigitFrame, digit));
}

unsigned nowSeconds() { return static_cast<unsigned>(eng::WallClock::nowSeconds()); }

}  // namespace

// With hints in stock the button carries a tagged digit that renewHintBtn updates. With none it
// gets the clock face and an untagged empty node; the clock digits are added later by
// renewHintTime.
void BaseScene::createHintBtn() {
    int stock = dDataManager::SharedInstance()->hintcount;
    eng::Sprite* button = eng::Sprite::createWithSpriteFrameName(stock > 0 ? classic::kHintCountFrame
                                                                           : classic::kHintClockFrame);
    if (!button) return;
    if (stock > 0) {
        if (eng::Sprite* digit = digitSprite(stock)) {
            digit->setPosition(classic::kHintDigitPos);
            button->addChild(digit, classic::kHintDigitZ, board::tag::kHintCount);
        }
    } else {
        eng::Node* placeholder = eng::Node::create();
        placeholder->setPosition(classic::kHintDigitPos);
        button->addChild(placeholder, classic::kHintDigitZ);
    }
    button->setPosition(classic::kHintPos);
    addChild(button, classic::kHintZ);
    addBtn(button, board::tag::kHint);
}

void BaseScene::showHintCount(int count) {
    auto* button = dynamic_cast<eng::Sprite*>(getChildByTag(board::tag::kHint));
    if (!button) return;
    button->setSpriteFrame(classic::kHintCountFrame);
    // The flag is cleared together with the children: the clock digits are about to be removed,
    // and a later countdown must build new ones instead of looking for the old.
    hintClockOn = false;
    button->removeAllChildren();
    if (eng::Sprite* digit = digitSprite(count)) {
        digit->setPosition(classic::kHintDigitPos);
        button->addChild(digit, classic::kHintDigitZ, board::tag::kHintCount);
    }
}

void BaseScene::hintRefillCheck() {
    dDataManager* data = dDataManager::SharedInstance();
    if (data->hintcount != 0) return;
    // Signed 64-bit arithmetic lets an overdue refill go negative instead of wrapping to a huge
    // unsigned wait. With the stock emptied at 1000 and 300 s to wait, 1100 leaves 200 and 1300
    // leaves 0, which grants the hint.
    long long remaining = static_cast<long long>(data->hintzerotime) + classic::kRefillSeconds -
                          static_cast<long long>(nowSeconds());
    if (remaining > 0) {
        renewHintTime(static_cast<int>(remaining));
        return;
    }
    data->saveOftenData(DATA_HINTCOUNT, 1);
    showHintCount(1);
}

void BaseScene::timer(float /*dt*/) {
    if (resultNode) return;
    int stock = dDataManager::SharedInstance()->hintcount;
    // The stock can rise elsewhere while the clock is showing; this swaps the button back to its
    // count on the next tick.
    if (hintClockOn && stock >= 1) showHintCount(stock);
    hintRefillCheck();
}

void BaseScene::renewHintTime(int seconds) {
    int s = seconds % 60;
    // Splits the time into minute, tens and ones: 200 s gives 3, 2, 0 and 45 s gives 0, 4, 5.
    int digits[3] = {seconds >= 60 ? (seconds / 60) % 10 : 0, s / 10, s % 10};
    if (digits[0] == 0 && digits[1] == 0 && digits[2] == 0) return;
    eng::Node* button = getChildByTag(board::tag::kHint);
    if (!button) return;
    const int tags[3] = {board::tag::kClockMinute, board::tag::kClockTens, board::tag::kClockOnes};
    // The first call builds the nodes and later calls only swap their frames; without this branch
    // each tick would stack new digits on the old ones. The colon needs no tag because it does not
    // change.
    if (hintClockOn) {
        for (int i = 0; i < 3; ++i)
            if (auto* digit = dynamic_cast<eng::Sprite*>(button->getChildByTag(tags[i])))
                digit->setSpriteFrame(ui::frameName(classic::kDigitFrame, digits[i]));
        return;
    }
    if (eng::Sprite* colon = eng::Sprite::createWithSpriteFrameName(classic::kColonFrame)) {
        colon->setPosition(classic::kColonX, classic::kClockY);
        button->addChild(colon);
    }
    const float xs[3] = {classic::kClockMinuteX, classic::kClockTensX, classic::kClockOnesX};
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* digit = digitSprite(digits[i]);
        if (!digit) continue;
        digit->setPosition(xs[i], classic::kClockY);
        digit->setScale(classic::kClockDigitScale);
        button->addChild(digit, classic::kClockDigitZ, tags[i]);
    }
    hintClockOn = true;
}

// Expects the stock to be already reduced. When it has reached zero, the digit is hidden and the
// current time is stored, which is the starting point hintRefillCheck counts from.
void BaseScene::renewHintBtn() {
    auto* button = dynamic_cast<eng::Sprite*>(getChildByTag(board::tag::kHint));
    eng::Node* digit = button ? button->getChildByTag(board::tag::kHintCount) : nullptr;
    if (!digit) return;
    dDataManager* data = dDataManager::SharedInstance();
    if (data->hintcount > 0) {
        button->setSpriteFrame(classic::kHintCountFrame);
        if (auto* count = dynamic_cast<eng::Sprite*>(digit))
            count->setSpriteFrame(ui::frameName(classic::kDigitFrame, data->hintcount));
        digit->setVisible(true);
    } else {
        button->setSpriteFrame(classic::kHintClockFrame);
        digit->setVisible(false);
        data->saveUIntData(DATA_HINTZEROTIME, nowSeconds());
    }
}

void BaseScene::useHint() {
    dDataManager* data = dDataManager::SharedInstance();
    dGamehandler* game = dGamehandler::SharedInstance();
    // The stock has risen but the button still shows the clock. The tap is ignored until timer
    // restores the count face, so no hint is spent against a stale button.
    if (hintClockOn && data->hintcount > 0) return;
    if (data->hintcount == 0) {
        // The face flag picks the popup: the first tap on an empty stock shows the free-hints one
        // and sets the flag, later taps the other. No hint is spent either way.
        int kind = data->face ? classic::kHowToGetHintsPopup : classic::kFirstFreeHintsPopup;
        if (!data->face) data->saveBaseData(DATA_FACE, true);
        if (PopupLayer* popup = PopupLayer::createPopup(kind)) addChild(popup, board::z::kOverlay);
        return;
    }
    // Keeps the random pick below sound: a zero length would divide by zero, and a fully open word
    // would leave the loop with no position to stop at.
    if (wordLength <= 0 || openCount >= wordLength) return;

    int p = 0;
    do {
        p = std::rand() % wordLength;
    } while (openState[static_cast<std::size_t>(p)] == 1);

    const std::string& word = game->question;
    char letter = word[static_cast<std::size_t>(p)];
    bool firstPosition = true;
    // Opens every position of the picked letter for one hint. In "banana", picking position 3
    // opens 1, 3 and 5 and raises openCount by 3.
    for (int i = 0; i < wordLength; ++i) {
        if (word[static_cast<std::size_t>(i)] != letter) continue;
        unfoldLetter(i, letter);
        // The key is removed once, at the letter's first position. Key tags run from 0 for 'a' to
        // 25 for 'z', so the word has to be lower case.
        if (firstPosition) removeBtn(dynamic_cast<eng::Sprite*>(getChildByTag(letter - 'a')), true);
        firstPosition = false;
        ++openCount;
        openState[static_cast<std::size_t>(i)] = 1;
        letterHit = true;
    }
    letterHit = false;
    // The stock drops before renewHintBtn reads it. If that was the last hint, the button turns to
    // its clock face and renewHintTime fills in 5:00 at once, without waiting for a tick.
    data->saveOftenData(DATA_HINTCOUNT, -1);
    data->saveSnapshot();
    renewHintBtn();
    renewSpr();
    if (data->hintcount == 0) renewHintTime(static_cast<int>(classic::kRefillSeconds));

    // The round is ended here because callback_btn does not check it after a hint.
    if (openCount != wordLength) return;
    if (game->mode == MODE_CLASSIC)
        classicResult(RESULT_WIN);
    else if (game->mode == MODE_SURVIVAL)
        survivalWordSolved(true);
}
