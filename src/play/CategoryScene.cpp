// CategoryScene.cpp
#include "play/CategoryScene.h"

#include "data/dDataManager.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "menus/ScreenSprites.h"
#include "rules/dGamehandler.h"
#include "stage/SafeareaManager.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"

namespace {

// Shares one tag space with the category values that loadResource() passes to addBtn(), so no
// category may have this value.
constexpr int kTagBack = 0;

constexpr const char* kBackground = "Bg.webp";
constexpr eng::Vec2 kBackgroundPosition{240, 400};
constexpr screen::SpriteSpec kBack{"Back.webp", {33.5f, 690}};
constexpr screen::SpriteSpec kTotalPanel{"Total.webp", {240, 557}};
constexpr const char* kStar = "lStar.webp";
constexpr int kDigitSpacing = 3;
// The star sits left of the first digit, this far apart and this much higher.
constexpr float kStarGap = 3;
constexpr float kStarRise = 3;
// The total's digits sit this far below the panel's middle.
constexpr float kTotalDrop = 35;
// A category's score: half size, this far below the card's middle.
constexpr float kScoreScale = 0.5f;
constexpr float kScoreDrop = 20;

constexpr int kZBackground = 0;
constexpr int kZPanel = 1;
// This z counts inside a panel or card, not in the scene, so it may equal kZPanel without the two
// competing.
constexpr int kZInside = 1;
constexpr int kZButton = 2;

// One row gives a category's card when the scene is built and its host event when the card is
// tapped.
struct CategoryButton {
    _classicCategory category;
    screen::SpriteSpec card;
    int hostEvent;  // the argument of host message 112
    // False for CATEGORY_EVERY, which has no case in savedScore() and would show 0.
    bool showsScore;
};

// loadResource() and callback_btn() both walk this table, so a new row gets its card and its tap
// handling together. Each category may appear once, because its value is also the button's tag.
constexpr CategoryButton kCategories[] = {
    {CATEGORY_FOOD, {"CategoryFood.webp", {136, 408}}, 20, true},
    {CATEGORY_ANIMAL, {"CategoryAnimal.webp", {344, 408}}, 21, true},
    {CATEGORY_COUNTRY, {"CategoryPlace.webp", {136, 298}}, 22, true},
    {CATEGORY_JOB, {"CategoryJob.webp", {344, 298}}, 23, true},
    {CATEGORY_SPORTS, {"CategorySport.webp", {136, 188}}, 24, true},
    {CATEGORY_FASHION, {"CategoryFashion.webp", {344, 188}}, 25, true},
    {CATEGORY_EVERY, {"CategoryEvery.webp", {240, 78}}, 26, false},
};

constexpr const char* kButtonSound = "sound_and/button.ogg";

// Saved score of a category 100..105.
int savedScore(_classicCategory category) {
    dDataManager* data = dDataManager::SharedInstance();
    switch (category) {
        case CATEGORY_FOOD:
            return data->foodscore;
        case CATEGORY_ANIMAL:
            return data->animalscore;
        case CATEGORY_COUNTRY:
            return data->nationscore;
        case CATEGORY_JOB:
            return data->jobscore;
        case CATEGORY_SPORTS:
            return data->sportscore;
        case CATEGORY_FASHION:
            return data->fashionscore;
        default:
            return 0;
    }
}

// Gives 0 when the frame is not in the cache; the scores are then centred without the shift that
// makes room for a star.
float starWidth() {
    eng::SpriteFrame* star = eng::SpriteFrameCache::instance().getSpriteFrameByName(kStar);
    return star ? star->originalSize().width : 0;
}

void playButtonSound() { dSound::SharedInstance()->Sound_Etc(kButtonSound); }

void backToMenu() { scenes::show(SceneName::MainMenu, SceneChange::Direct); }

}  // namespace

eng::Scene* CategoryScene::scene() { return createScreenScene<CategoryScene>(); }

bool CategoryScene::init() {
    if (!CButtonSprite::init()) return false;
    loadResource();
    return true;
}

// The digits start at the node's origin, so the star goes to a negative x: one 40 wide lands at
// -(40 + 3) = -43. Without a star frame the digits stand alone.
void CategoryScene::createScoreNumSpr(eng::Sprite* node, int score) {
    if (!node) return;
    createTotalNumSpr(node, score, kDigitSpacing);
    if (eng::Sprite* star = eng::Sprite::createWithSpriteFrameName(kStar)) {
        star->setPosition(-(star->getContentSize().width + kStarGap), kStarRise);
        node->addChild(star, kZInside);
    }
}

void CategoryScene::loadResource() {
    if (eng::Sprite* bg = screen::makeFrame(kBackground, kBackgroundPosition)) {
        addChild(bg, kZBackground);
        eng::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
        bg->setScale(scale.x, scale.y);
    }
    eng::Sprite* back = screen::makeSprite(kBack);
    if (back) addChild(back, kZButton);

    // The star hangs to the left of the digits, so each score is moved right to balance it. With a
    // star 30 wide the total moves by 15 and a half-size card score by 10.
    float star = starWidth();
    if (eng::Sprite* panel = screen::makeSprite(kTotalPanel)) {
        addChild(panel, kZPanel);
        // An empty sprite that only carries the digits and the star, so that both can be placed,
        // and on the cards scaled, as one.
        eng::Sprite* total = eng::Sprite::create();
        createScoreNumSpr(total, dDataManager::SharedInstance()->loadTotalScore());
        eng::Size size = panel->getContentSize();
        total->setPosition(size.width / 2 + star / 2, size.height / 2 - kTotalDrop);
        panel->addChild(total, kZInside);
    }

    addBtn(back, kTagBack);
    for (const CategoryButton& button : kCategories) {
        eng::Sprite* card = screen::makeSprite(button.card);
        // A card whose sprite cannot be made is left out, score and button included; the others
        // are still built.
        if (!card) continue;
        addChild(card, kZButton);
        if (button.showsScore) {
            eng::Sprite* score = eng::Sprite::create();
            createScoreNumSpr(score, savedScore(button.category));
            score->setScale(kScoreScale);
            eng::Size size = card->getContentSize();
            score->setPosition(size.width / 2 + star / 3, size.height / 2 - kScoreDrop);
            card->addChild(score, kZInside);
        }
        // The category itself is the tag, which callback_btn() looks up in kCategories.
        addBtn(card, button.category);
    }
}

void CategoryScene::callback_btn(int tag) {
    playButtonSound();
    if (tag == kTagBack) {
        backToMenu();
        return;
    }
    const CategoryButton* chosen = nullptr;
    for (const CategoryButton& button : kCategories)
        if (button.category == tag) chosen = &button;
    // An unknown tag ends here, before the host is told or the game state changes.
    if (!chosen) return;
    dNetworkManager::SharedInstance()->JniMessage(HOST_EVENT, chosen->hostEvent, 0);
    dGamehandler* game = dGamehandler::SharedInstance();
    if (chosen->category == CATEGORY_EVERY) game->everyCategory = true;
    // Must be set before the play scene is shown, because GameUI::init() reads category and
    // everyCategory to pick and label the word.
    game->category = tag;
    // Key input goes off before the fade, so that a back key pressed during it cannot also ask for
    // the main menu.
    setKeyboardEnabled(false);
    scenes::show(SceneName::Play, SceneChange::Fade);
}

// Does the same as the back button. Other keys return before stopPropagation(), so their events
// travel on.
void CategoryScene::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key != eng::KeyCode::Back) return;
    playButtonSound();
    backToMenu();
    event->stopPropagation();
}
