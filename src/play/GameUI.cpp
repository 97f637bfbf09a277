// GameUI.cpp
#include "play/GameUI.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "data/dDataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/NoticeLayer.h"
#include "menus/PopupLayer.h"
#include "rules/dGamehandler.h"
#include "stage/SafeareaManager.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "ui/FrameName.h"
#include "ui/Placement.h"

namespace {

// Names the scheduled drift so that result() can stop it.
constexpr const char* kCloudDriftKey = "cloudDrift";

// An index outside the word gives 0, which no guess from 'a' to 'z' equals, so callers can compare
// without checking the range first.
char wordAt(int index) {
    const std::string& word = dGamehandler::SharedInstance()->question;
    return index >= 0 && static_cast<std::size_t>(index) < word.size() ? word[static_cast<std::size_t>(index)]
                                                                       : 0;
}

}  // namespace

GameUI::GameUI() = default;

GameUI::~GameUI() = default;

// Losing hearts raises the stage: 7 of 9 hearts give 2. The clamp keeps the number within the
// figure's frames even when hearts is out of range.
int GameUI::figureStage(int hearts) {
    return std::clamp(dGamehandler::kStartHearts - hearts, 0, dGamehandler::kStartHearts);
}

// Starts from the word's length and takes one off for each position whose letter comes again
// later, so only a letter's last position counts: "banana" gives 6 - 3 = 3. The test is written i
// + 1 < size() because size() - 1 would wrap around on an empty word, which gives 0 here.
int GameUI::distinctLetters(const std::string& word) {
    int count = static_cast<int>(word.size());
    for (std::size_t i = 0; i + 1 < word.size(); ++i)
        if (word.find(word[i], i + 1) != std::string::npos) --count;
    return count;
}

// The order matters: the window size and lifeCount come first because the steps below read them,
// the word is loaded before its slots are laid out, the rope points need the figure, and the
// opening reveal needs both slots and keys.
bool GameUI::init() {
    if (!CButtonSprite::init()) return false;
    dGamehandler* game = dGamehandler::SharedInstance();
    // Settled before loadQuestion() and createCategory(). Only a classic round with a single
    // chosen category keeps it.
    if (game->mode != MODE_CLASSIC || game->everyCategory) game->category = CATEGORY_EVERY;

    winSize = eng::Director::instance().getWinSize();
    // The board's own count from here on: guessLetter() lowers lifeCount and leaves game->hearts
    // as it is.
    lifeCount = std::clamp(game->hearts, 0, dGamehandler::kStartHearts);

    createGameUI();
    // A versus board gets no word here, so wordNode stays null and wordLength 0 until
    // createQuestion() is called.
    if (game->mode != MODE_VERSUS) {
        dDataManager::SharedInstance()->loadQuestion();
        createQuestion();
        createCategory();
    }
    createKeyBoard();
    hanglineInit(figureSpr, ropePoint);
    if (game->revealTenths >= 1) createTutorialQuestion();
    touchEnabled = true;
    setKeyboardEnabled(true);
    return true;
}

void GameUI::createGameUI() {
    dGamehandler* game = dGamehandler::SharedInstance();
    eng::Vec2 centre(winSize.width / 2, winSize.height / 2);

    if (eng::Sprite* background = ui::placedFrame(board::kBackgroundFrame, centre)) {
        eng::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
        background->setScale(scale.x, scale.y);
        addChild(background, board::z::kBackground);
    }
    // Versus has no pause button; there the back key opens the leave notice instead of the pause
    // popup.
    if (game->mode != MODE_VERSUS) {
        if (eng::Sprite* pause = ui::placedFrame(board::kPauseFrame, board::kPausePos)) {
            addChild(pause, board::z::kPause);
            addBtn(pause, board::tag::kPause);
        }
    }
    bool sideBySide = game->mode == MODE_TWO_PLAYER || game->mode == MODE_VERSUS;
    float figureX = sideBySide ? board::kSideFigureX : winSize.width / 2;
    figureSpr = ui::placedFrame(ui::frameName(board::kFigureFrame, figureStage(game->hearts)),
                                {figureX, board::kFigureY});
    if (figureSpr) addChild(figureSpr, board::z::kFigure);
    if (eng::Sprite* info = ui::placedFrame(board::kInfoBarFrame, board::kInfoBarPos))
        addChild(info, board::z::kInfoBar);
}

// Lays out the word held in dGamehandler, which must be set beforehand. A second call replaces the
// slots and the open flags of the previous word.
void GameUI::createQuestion() {
    const std::string& word = dGamehandler::SharedInstance()->question;
    wordLength = static_cast<int>(word.size());
    leftLetters = distinctLetters(word);
    // make_unique fills the array with zeros, so every position starts closed.
    openState = std::make_unique<uint8_t[]>(static_cast<std::size_t>(wordLength));

    if (wordNode) wordNode->removeFromParent();
    wordNode = eng::Node::create();
    for (int j = 0; j < wordLength; ++j) {
        // Spreads the slots evenly around the node's origin: with a step of 40, four letters stand
        // at -60, -20, 20 and 60. The position index j becomes the slot's tag, by which
        // unfoldLetter() and result() find it again.
        float x = board::kSlotStep * static_cast<float>(j) -
                  board::kSlotStep / 2 * static_cast<float>(wordLength - 1);
        if (eng::Sprite* slot = ui::placedFrame(board::kSlotFrame, {x, 0})) wordNode->addChild(slot, 0, j);
    }
    wordNode->setPosition(winSize.width / 2, board::kWordY);
    addChild(wordNode, board::z::kWord);
}

void GameUI::createCategory() {
    dGamehandler* game = dGamehandler::SharedInstance();
    // The range check guards the index into kModeTitleFrames.
    if (game->mode >= MODE_CLASSIC && game->mode <= MODE_VERSUS) {
        if (eng::Sprite* title = ui::placedFrame(board::kModeTitleFrames[game->mode], board::kModeTitlePos)) {
            title->setAnchorPoint(board::kTitleAnchor);
            addChild(title, board::z::kTitle);
        }
    }
    // The name table starts at CATEGORY_FOOD, hence the subtraction. A category outside this range
    // shows no name.
    if (game->category >= CATEGORY_FOOD && game->category <= CATEGORY_FASHION) {
        const char* frame = board::kCategoryNameFrames[game->category - CATEGORY_FOOD];
        if (eng::Sprite* name = ui::placedFrame(frame, board::kCategoryNamePos)) {
            name->setAnchorPoint(board::kTitleAnchor);
            addChild(name, board::z::kTitle);
        }
    }
    for (int i = 0; i < board::kCloudCount; ++i) {
        const board::Cloud& cloud = board::kClouds[i];
        // A cloud without a frame leaves a null entry, which driftClouds() skips.
        cloudSpr[i] = ui::placedFrame(cloud.frame, cloud.position);
        if (cloudSpr[i]) addChild(cloudSpr[i], cloud.z);
    }
    schedule([this](float dt) { driftClouds(dt); }, 0, kCloudDriftKey);
}

void GameUI::createKeyBoard() {
    for (const board::KeyRow& row : board::kKeyRows) {
        for (int k = 0; k < row.count; ++k) {
            // The tag is the letter's place in the alphabet, which guessLetter() turns back into a
            // character: a row starting at 10 gives its third key tag 12, 'm'.
            int tag = row.firstLetter + k;
            eng::Vec2 position(row.firstX + board::kKeyStep * static_cast<float>(k), row.y);
            eng::Sprite* key = ui::placedFrame(
                ui::letterFrameName(board::kKeyFrame, static_cast<char>('a' + tag)), position);
            // A key without a frame gets no button, and guessLetter() then ignores that letter
            // from a physical keyboard too.
            if (!key) continue;
            addChild(key, board::z::kKey);
            addBtn(key, tag);
        }
    }
}

// Sets every rope point from the figure's position, then applies each shift up to the current
// stage, so a board that starts with fewer hearts has its ropes in the right place. lifeCount must
// be set before the call.
void GameUI::hanglineInit(eng::Sprite* figure, eng::Vec2* points) {
    if (!figure || !points) return;
    eng::Vec2 origin = figure->getPosition();
    for (int i = 0; i < board::kRopeCount; ++i) points[i] = origin + board::kRopeOffsets[i];
    int stage = figureStage(lifeCount);
    // When several rows move the same point the last match wins, so such rows have to stand in
    // rising order of stage.
    for (const board::RopeShift& shift : board::kRopeShifts)
        if (stage >= shift.stage) points[shift.point] = origin + shift.offset;
}

// Applies only the shifts of exactly this stage; points moved at earlier stages keep their place.
// It therefore relies on the stages being passed one by one, while hanglineInit() can start at any
// of them.
void GameUI::hanglineSetting(int stage, eng::Sprite* figure, eng::Vec2* points) {
    if (!figure || !points) return;
    for (const board::RopeShift& shift : board::kRopeShifts)
        if (stage == shift.stage) points[shift.point] = figure->getPosition() + shift.offset;
}

// Sorts the letters by how often they repeat, then shuffles those that occur once. For "banana"
// the repeats are b 0, a 2, n 1, which gives a, n, b with revealFrequentFirst and b, n, a before
// the shuffle without it.
std::vector<char> GameUI::priorityQuestion() {
    const std::string& word = dGamehandler::SharedInstance()->question;
    bool generous = dGamehandler::SharedInstance()->revealFrequentFirst;
    std::vector<char> letters;
    std::vector<int> counts;
    for (char c : word) {
        if (std::find(letters.begin(), letters.end(), c) != letters.end()) continue;
        letters.push_back(c);
        // Counts the repeats beyond the first, so 0 marks a letter that occurs once.
        counts.push_back(static_cast<int>(std::count(word.begin(), word.end(), c)) - 1);
    }
    int distinct = static_cast<int>(letters.size());
    for (int i = 0; i + 1 < distinct; ++i) {
        for (int j = i + 1; j < distinct; ++j) {
            bool swap = generous ? counts[i] < counts[j] : counts[i] > counts[j];
            if (!swap) continue;
            std::swap(letters[i], letters[j]);
            std::swap(counts[i], counts[j]);
        }
    }
    // counts keeps its sorted order here and only tells which positions take part. With
    // revealFrequentFirst the single letters are at the end and change places among themselves;
    // otherwise the partner can be any letter, so a repeated one may move to the front.
    for (int k = 0; k < distinct; ++k) {
        if (counts[k] != 0) continue;
        int r = std::rand();
        int partner = generous ? k + r % (distinct - k) : r % distinct;
        std::swap(letters[k], letters[partner]);
    }
    return letters;
}

void GameUI::createTutorialQuestion() {
    int ratio = dGamehandler::SharedInstance()->revealTenths;
    if (ratio == 0) return;
    int distinct = distinctLetters(dGamehandler::SharedInstance()->question);
    int n = ratio * distinct;
    // Rounds up only from six tenths: 5 tenths of 5 letters is 25, giving 2, while 3 tenths of 3
    // letters is 9, giving 1. A result that equals all the letters then drops by one, and a zero
    // becomes one.
    int count = n / 10 + (n % 10 >= 6 ? 1 : 0);
    if (count == distinct)
        --count;
    else if (count == 0)
        count = 1;

    std::vector<char> order = priorityQuestion();
    for (int l = 0; l < count && l < static_cast<int>(order.size()); ++l) {
        // letterHit serves as the repeat flag: the first position of a letter takes its key away
        // and counts it, and the further ones only open.
        letterHit = false;
        for (int i = 0; i < wordLength; ++i) {
            if (wordAt(i) != order[static_cast<std::size_t>(l)]) continue;
            rightQuestion(i, order[static_cast<std::size_t>(l)], letterHit, true);
            letterHit = true;
        }
        letterHit = false;
    }
}

// Does nothing when the word is not laid out or the slot is missing.
void GameUI::unfoldLetter(int index, char letter) {
    eng::Node* slot = wordNode ? wordNode->getChildByTag(index) : nullptr;
    if (!slot) return;
    eng::Sprite* shown =
        eng::Sprite::createWithSpriteFrameName(ui::letterFrameName(board::kLetterFrame, letter));
    if (!shown) return;
    // Anchored at its bottom edge and flattened to zero height, the letter grows upwards. Placing
    // that edge half its height below kLetterBaseY brings the full-size letter's middle to that
    // line.
    shown->setAnchorPoint({0.5f, 0});
    shown->setScaleY(0);
    shown->setPosition(slot->getContentSize().width / 2,
                       board::kLetterBaseY - shown->getContentSize().height / 2);
    slot->addChild(shown, board::z::kLetter);
    shown->runAction(eng::ScaleTo::create(board::kLetterUnfoldSeconds, 1));
}

// Keeps two counts: openCount rises for each position, leftLetters falls once per letter. Guessing
// 'a' in "banana" adds 3 to the first and takes 1 from the second. Nothing here checks whether the
// position is already open, so callers must open each one only once.
void GameUI::rightQuestion(int index, char letter, bool repeat, bool silent) {
    if (index < 0 || index >= wordLength) return;
    unfoldLetter(index, letter);
    if (!repeat) {
        if (!silent) dSound::SharedInstance()->Sound_Etc(board::kSoundCorrect);
        int keyTag = letter - 'a';
        // The key's presence shows that the letter has not been counted yet, so leftLetters cannot
        // drop twice for it.
        if (getBtn(keyTag)) {
            removeBtn(keyTag, true);
            --leftLetters;
        }
    }
    ++openCount;
    openState[static_cast<std::size_t>(index)] = 1;
}

// Opens every position that holds the letter, or takes a heart when there is none. letterHit stays
// true after a hit until renewSpr() or the next key clears it.
void GameUI::guessLetter(int tag, bool physicalKey) {
    letterHit = false;
    removeBubble();
    if (!isKeyTag(tag)) return;
    // Used letters have lost their on-screen key. Without this test, typing a wrong letter again
    // would cost another heart.
    if (physicalKey && !getBtn(tag)) return;
    char letter = static_cast<char>('a' + tag);
    for (int i = 0; i < wordLength; ++i) {
        if (wordAt(i) != letter) continue;
        rightQuestion(i, letter, letterHit, false);
        letterHit = true;
    }
    if (letterHit) return;
    dSound::SharedInstance()->Sound_Etc(board::kSoundWrong);
    lifeCount = lifeCount > 0 ? lifeCount - 1 : 0;
    removeBtn(tag, true);
    // The ghost heart starts at the hearts digit; a board with no child under that tag goes
    // without the effect.
    if (eng::Node* hearts = getChildByTag(board::tag::kHeartsDigit)) hartChangeAction(hearts->getPosition());
}

// Previews letter keys only, and one at a time: while a bubble is up, further touches are ignored.
void GameUI::touch_btn() {
    if (!touchObject || touchObject->getTag() > board::tag::kLastKey || bubbleSpr) return;
    dSound::SharedInstance()->Sound_Etc(board::kSoundInput);
    char letter = static_cast<char>('a' + touchObject->getTag());
    bubbleSpr = eng::Sprite::createWithSpriteFrameName(ui::letterFrameName(board::kBubbleFrame, letter));
    if (!bubbleSpr) return;
    eng::Vec2 key = touchObject->getPosition();
    // Half of each height puts the bubble directly on top of the key: a key 60 tall and a bubble
    // 80 tall have their middles 70 apart.
    float above = touchObject->getContentSize().height / 2 + bubbleSpr->getContentSize().height / 2;
    bubbleSpr->setPosition(key.x, key.y + above);
    addChild(bubbleSpr, board::z::kBubble, board::tag::kBubble);
}

void GameUI::touch_out_btn() { removeBubble(); }

void GameUI::removeBubble() {
    if (!bubbleSpr) return;
    bubbleSpr->removeFromParent();
    // touch_btn() takes a non-null pointer for a bubble on screen, so leaving it set would block
    // every later preview.
    bubbleSpr = nullptr;
}

// The menu button that result() adds has no branch here; its tag does nothing unless an override
// handles it.
void GameUI::callback_btn(int tag) {
    if (isKeyTag(tag)) {
        guessLetter(tag, false);
    } else if (tag == board::tag::kPause) {
        dSound::SharedInstance()->Sound_Etc(board::kSoundButton);
        if (PopupLayer* popup = PopupLayer::createPopup(board::kPausePopup))
            addChild(popup, board::z::kOverlay);
    } else if (tag == board::tag::kShare) {
        dNetworkManager::SharedInstance()->JniMessage(HOST_SHARE, 0);
    }
}

bool GameUI::overlayShown() {
    dGamehandler* game = dGamehandler::SharedInstance();
    return game->noticeOpen || game->popupOpen;
}

bool GameUI::keyReleaseHandled(eng::KeyCode key, eng::Event* event) {
    if (event) event->stopPropagation();
    letterHit = false;
    if (key != eng::KeyCode::Back) return false;
    // Tested before resultNode, so a back key pressed while a popup or notice covers the result
    // does not leave the result.
    if (overlayShown()) return true;
    if (!resultNode) return false;
    leaveFromResultByBackKey();
    return true;
}

void GameUI::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (keyReleaseHandled(key, event)) return;
    if (key == eng::KeyCode::Back) {
        if (dGamehandler::SharedInstance()->mode == MODE_VERSUS) {
            if (NoticeLayer* notice = NoticeLayer::createNotice(board::kLeaveNotice))
                addChild(notice, board::z::kOverlay);
        } else {
            if (PopupLayer* popup = PopupLayer::createPopup(board::kPausePopup))
                addChild(popup, board::z::kOverlay);
        }
        return;
    }
    // A popup or notice owns the keyboard: no guessing behind it.
    if (overlayShown()) return;
    // Keys that are not letters give 0 and are dropped.
    if (char letter = eng::letterOf(key)) guessLetter(letter - 'a', true);
}

void GameUI::leaveToMainMenu() {
    // With key input off, a second back key during the fade cannot start leaving again.
    setKeyboardEnabled(false);
    scenes::show(SceneName::MainMenu, SceneChange::Fade);
}

// Takes the stage from the hearts passed in, not from lifeCount, so it works for any figure with
// its own rope points. Frame and points change together to keep the ropes on the picture.
void GameUI::showFigure(eng::Sprite* figure, const char* framePattern, int hearts, eng::Vec2* points) {
    if (!figure) return;
    int stage = figureStage(hearts);
    figure->setSpriteFrame(ui::frameName(framePattern, stage));
    hanglineSetting(stage, figure, points);
}

void GameUI::leaveFromResultByBackKey() {
    dNetworkManager::SharedInstance()->JniMessage(HOST_AD_BREAK, 0);
    dGamehandler::SharedInstance()->continueDataInit();
    leaveToMainMenu();
}

void GameUI::leaveForMenu() {
    dSound::SharedInstance()->Sound_Etc(board::kSoundButton);
    dNetworkManager::SharedInstance()->JniMessage(HOST_AD_BREAK, 0);
    leaveToMainMenu();
    dGamehandler::SharedInstance()->continueDataInit();
}

// Call it after each guess. It clears letterHit, so code that needs to know whether the guess hit
// must read the flag first.
void GameUI::renewSpr() {
    showFigure(figureSpr, board::kFigureFrame, lifeCount, ropePoint);
    letterHit = false;
}

void GameUI::result() {
    dDataManager* data = dDataManager::SharedInstance();
    // The review counter is no longer touched once writereview is set.
    if (!data->writereview) data->saveOftenData(DATA_REVIEWCOUNT, 1);
    // Has to run before the menu and share buttons are registered below, so that it cannot take
    // them away.
    removeAllSpr();

    resultNode = eng::Node::create();
    addChild(resultNode, board::z::kResult);
    if (eng::Sprite* box = ui::placedFrame(board::kResultBoxFrame, {winSize.width / 2, board::kResultBoxY}))
        resultNode->addChild(box, 0);
    if (eng::Sprite* menu = ui::placedFrame(board::kMenuButtonFrame, board::kMenuButtonPos)) {
        resultNode->addChild(menu, board::z::kResultButton);
        addBtn(menu, board::tag::kMenu);
    }

    // Fills in only the letters that were not opened during the round, at full size and without
    // unfolding. A board whose word was never laid out skips the loop.
    for (int i = 0; wordNode && i < wordLength; ++i) {
        if (openState[static_cast<std::size_t>(i)] == 1) continue;
        eng::Node* slot = wordNode->getChildByTag(i);
        if (!slot) continue;
        slot->removeAllChildren();
        eng::Sprite* shown = ui::placedFrame(ui::letterFrameName(board::kLetterFrame, wordAt(i)),
                                             {slot->getContentSize().width / 2, board::kLetterBaseY});
        if (shown) slot->addChild(shown, board::z::kLetter);
    }

    unschedule(kCloudDriftKey);

    if (eng::Sprite* share = ui::placedFrame(board::kShareFrame, board::kSharePos)) {
        resultNode->addChild(share, board::z::kResultButton);
        addBtn(share, board::tag::kShare);
    }
}

void GameUI::hartChangeAction(eng::Vec2 point) {
    eng::Sprite* ghost = ui::placedFrame(board::kHeartFrame, point);
    if (!ghost) return;
    ghost->setOpacity(board::kGhostHeartOpacity);
    addChild(ghost, board::z::kGhostHeart, board::tag::kGhostHeart);
    // The callback comes last in the sequence, so the ghost is removed only after it has finished
    // scaling.
    ghost->runAction(eng::Sequence::create({
        eng::ScaleTo::create(board::kGhostHeartSeconds, board::kGhostHeartScale),
        eng::CallFuncN::create([this](eng::Node* node) { removeChangeHart(node); }),
    }));
}

void GameUI::removeChangeHart(eng::Node* /*node*/) { removeChildByTag(board::tag::kGhostHeart); }

// One beat lasts twice kHeartPulseSeconds and returns to scale 1, so a sprite given another scale
// beforehand does not keep it.
void GameUI::hartScaleAction(eng::Sprite* sprite) {
    if (!sprite) return;
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(board::kHeartPulseSeconds, board::kHeartPulseScale),
        eng::ScaleTo::create(board::kHeartPulseSeconds, 1),
    })));
}

void GameUI::resultScaleAction(eng::Sprite* sprite) {
    if (!sprite) return;
    // The start scale is seen only once, on the way into the first beat; after that the loop runs
    // between kResultPulseScale and 1.
    sprite->setScale(board::kResultStartScale);
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(board::kResultPulseSeconds, board::kResultPulseScale),
        eng::ScaleTo::create(board::kResultPulseSeconds, 1),
    })));
}

void GameUI::driftClouds(float dt) {
    // In versus the clouds stand still until the round is running.
    if (dGamehandler::SharedInstance()->mode == MODE_VERSUS &&
        !dNetworkManager::SharedInstance()->roundRunning)
        return;
    // The cap keeps a long frame from making the clouds jump.
    float step = std::min(dt, board::kMaxCloudStep);
    for (eng::Sprite* cloud : cloudSpr) {
        if (!cloud) continue;
        // The z-order picks the speed: kNearestCloudZ itself gives 0 and two above it gives 2. The
        // clamp keeps the index within the three layers.
        int layer = std::clamp(cloud->getLocalZOrder() - board::kNearestCloudZ, 0, 2);
        float x = cloud->getPositionX() - board::kCloudSpeeds[layer] * step;
        float halfWidth = cloud->getContentSize().width / 2;
        // A cloud 100 wide counts as gone at x -50 and comes back 50 beyond the right edge, so it
        // neither vanishes nor appears in view.
        if (x <= -halfWidth) x = winSize.width + halfWidth;
        cloud->setPositionX(x);
    }
}

std::vector<int> GameUI::ropesShown() const { return figureSpr ? ropesFor(lifeCount) : std::vector<int>{}; }

// kCutOrder lists the ropes in the order they are lost, so the last entries are the ones still
// holding. With nine ropes, 3 hearts give entries 6, 7 and 8, 1 heart gives only entry 8, and 0
// hearts give none. More hearts than ropes count as all of them.
std::vector<int> GameUI::ropesFor(int hearts) {
    std::vector<int> shown;
    int first = hearts == 0 ? board::kRopeCount - 1 : board::kRopeCount - hearts;
    for (int k = std::max(first, 0); k < board::kRopeCount - 1; ++k) shown.push_back(board::kCutOrder[k]);
    if (hearts > 0) shown.push_back(board::kCutOrder[board::kRopeCount - 1]);
    return shown;
}

void GameUI::draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) {
    // The transform is captured by value, because the reference may no longer be valid when the
    // queued command runs.
    ropeCommand = [this, nodeToWorld](eng::Renderer& r) { onDraw(r, nodeToWorld, 0); };
    renderer.addCustom(0, ropeCommand);
}

void GameUI::onDraw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t /*flags*/) {
    if (figureSpr) drawRopes(renderer, transform, ropePoint, lifeCount);
}

// points must hold kRopeCount entries, since the indexes come from kCutOrder. Both ends are worked
// out in board coordinates with the same x and only then transformed, so the rope stays upright on
// the board.
void GameUI::drawRopes(eng::Renderer& renderer, const eng::AffineTransform& transform,
                       const eng::Vec2* points, int hearts) const {
    for (int point : ropesFor(hearts)) {
        eng::Vec2 from = transform.apply(points[point]);
        eng::Vec2 to = transform.apply({points[point].x, winSize.height});
        renderer.drawLine(from, to, board::kRopeWidth, board::kRopeColor);
    }
}
