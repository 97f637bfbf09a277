// MoreScene.cpp
#include "more/MoreScene.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "engine/core/Sprite.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "more/MoreSceneLayout.h"
#include "stage/SafeareaManager.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"

using namespace morescreen;

// Shows the catalogue held by MoreManager as a screen with a background, a grid of game icons and
// three buttons, and falls back to the main menu when nothing could be built. init copies the
// drawn icons and the frame images into the layer, then lays everything out with one common scale.
// The copied icons must stay in place while the screen lives, because each button points to its
// own entry. Taps either send a message to the host or lead through toMainMenu, which lets only
// one change of screen start.
eng::Scene* MoreScene::scene() {
    eng::Scene* built = createScreenScene<MoreScene>();
    // A catalogue whose images went missing since the check would leave an empty, dead screen.
    if (built && built->getChildrenCount() == 0) return scenes::create(SceneName::MainMenu);
    return built;
}

// Any required image that cannot be loaded ends the build with false, so a half-built screen is
// not reported as a success.
bool MoreScene::init() {
    if (!eng::Layer::init()) return false;
    MoreManager* manager = MoreManager::getInstance();
    if (!manager->ready) return false;
    manager->getIconlist(icons, etc);

    eng::Sprite* bg = eng::Sprite::create(etc.bgImage);
    if (!bg) return false;
    eng::Size bgSize = bg->getContentSize();
    if (bgSize.width <= 0 || bgSize.height <= 0) return false;
    eng::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();
    bg->setPosition(kDesignWidth / 2, kDesignHeight / 2);
    // The background is stretched separately on each axis to fill the design area.
    bg->setScale(kDesignWidth / bgSize.width * bgScale.x, kDesignHeight / bgSize.height * bgScale.y);
    addChild(bg);
    // The smaller ratio keeps the other images in proportion and within the area. For a design
    // area of 800 x 480 and a background of 400 x 300 the ratios are 2 and 1.6, so k is 1.6.
    float k = std::min(kDesignWidth / bgSize.width, kDesignHeight / bgSize.height);

    if (!addIcons(k)) return false;
    const GridVariant& grid = kGrids[manager->screenType == TAVE_SCREEN_COL ? 1 : 0];
    float x0 = grid.x0 * kDesignWidth;
    float b = grid.buttonY * kDesignHeight;

    eng::Menu* buttons = eng::Menu::create();
    if (!buttons) return false;
    buttons->setPosition(0, 0);
    addChild(buttons);

    eng::MenuItemSprite* close = makeItem(etc.closeImage, &MoreScene::menuStartCallback);
    eng::MenuItemSprite* moreButton = makeItem(etc.moreImage, &MoreScene::menuMoreCallback);
    eng::MenuItemSprite* start = makeItem(etc.startImage, &MoreScene::menuStartCallback);
    if (!close || !moreButton || !start) return false;

    close->setAnchorPoint(kCloseAnchor);
    close->setPosition(kDesignWidth, kDesignHeight);
    close->setScale(k);
    buttons->addItem(close);

    moreButton->setAnchorPoint(kMoreAnchor);
    moreButton->setPosition(x0, b);
    moreButton->setScale(k);
    buttons->addItem(moreButton);

    eng::Size startSize = start->getContentSize();
    // Half of the scaled size is taken off so that the button's right edge, not its middle, lies
    // x0 from the right side.
    start->setPosition(kDesignWidth - x0 - k * startSize.width / 2, b + k * startSize.height / 2);
    start->setScale(k);
    // ScaleTo sets an absolute scale, so both targets include k; ending on k lets each repeat
    // begin where the last one stopped.
    start->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(kPulseSeconds, kPulseScale * k),
        eng::DelayTime::create(kPulsePause),
        eng::ScaleTo::create(kPulseSeconds, k),
    })));
    buttons->addItem(start);
    return true;
}

bool MoreScene::addIcons(float k) {
    const GridVariant& grid = kGrids[MoreManager::getInstance()->screenType == TAVE_SCREEN_COL ? 1 : 0];
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            // Icons fill the grid row by row: with 4 columns, row 1 and column 2 give index 6.
            // Rows times columns must not exceed kIconCount.
            _IconInfo& icon = icons[r * grid.columns + c];
            eng::Sprite* plate = eng::Sprite::create(etc.iconBackImage);
            if (!plate) return false;
            eng::Size plateSize = plate->getContentSize();
            plate->setScale(k);
            plate->setPosition(
                grid.x0 * kDesignWidth + c * grid.dx * kDesignWidth + k * plateSize.width / 2,
                grid.y0 * kDesignHeight + r * grid.dy * kDesignHeight + k * plateSize.height / 2);
            addChild(plate);

            eng::MenuItemSprite* item = makeItem(icon.image, &MoreScene::menuItemsCallback);
            eng::Menu* menu = eng::Menu::create();
            if (!item || !menu) return false;
            item->setAnchorPoint(kIconAnchor);
            // This is in the plate's own unscaled coordinates. The item is a descendant of the
            // plate and takes its scale, so k is not applied again.
            item->setPosition(plateSize.width / 2, plateSize.height);
            item->setUserData(&icon);
            if (icon.state == 1) {
                item->getNormalImage()->setOpacity(kInstalledOpacity);
                item->getSelectedImage()->setOpacity(kInstalledOpacity);
                // A missing badge is tolerated, unlike a missing plate or icon.
                if (eng::Sprite* badge = eng::Sprite::create(etc.gotItImage)) {
                    badge->setAnchorPoint(kBadgeAnchor);
                    badge->setPosition(item->getContentSize().width / 2, 0);
                    item->addChild(badge);
                }
            }
            menu->setPosition(0, 0);
            menu->addItem(item);
            plate->addChild(menu);
        }
    }
    return true;
}

// Two sprites are made from the same file because only the pressed one is tinted. The callback
// holds a plain pointer to this layer, so an item must not outlive it.
eng::MenuItemSprite* MoreScene::makeItem(const std::string& file, void (MoreScene::*callback)(eng::Ref*)) {
    eng::Sprite* normal = eng::Sprite::create(file);
    eng::Sprite* pressed = eng::Sprite::create(file);
    if (!normal || !pressed) return nullptr;
    pressed->setColor(kPressedTint);
    return eng::MenuItemSprite::create(normal, pressed,
                                       [this, callback](eng::Ref* sender) { (this->*callback)(sender); });
}

void MoreScene::onEnter() {
    eng::Layer::onEnter();
    setKeyboardEnabled(true);
    dNetworkManager* net = dNetworkManager::SharedInstance();
    net->JniMessage(HOST_OVERLAY_CLOSED, 0);
    net->JniMessage(HOST_FULL_SCREEN_ENTERED, 0);
}

void MoreScene::onExit() {
    setKeyboardEnabled(false);
    eng::Layer::onExit();
}

void MoreScene::menuItemsCallback(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    // The user data is the _IconInfo set in addIcons; an item without it sends nothing.
    if (!item || !item->getUserData()) return;
    const _IconInfo* icon = static_cast<const _IconInfo*>(item->getUserData());
    dNetworkManager::SharedInstance()->stringMessage(HOST_MORE_GAME_CHOSEN, icon->appId.c_str());
}

// Serves both the close and the start button.
void MoreScene::menuStartCallback(eng::Ref*) {
    toMainMenu();
    dSound::SharedInstance()->Sound_Etc(kButtonSound);
}

void MoreScene::menuMoreCallback(eng::Ref*) {
    dNetworkManager::SharedInstance()->JniMessage(HOST_MORE_GAMES, kFromMoreScreen);
    dSound::SharedInstance()->Sound_Etc(kButtonSound);
}

void MoreScene::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key != eng::KeyCode::Back) return;
    // The Back key is consumed here so that it is not handled a second time elsewhere.
    event->stopPropagation();
    toMainMenu();
}

void MoreScene::toMainMenu() {
    // A second press during the fade would start another change of screen.
    if (leaving) return;
    // Set before the change is requested and not reset here, so later presses of Back, close or
    // start no longer change the screen.
    leaving = true;
    scenes::show(SceneName::MainMenu, SceneChange::Fade);
}
