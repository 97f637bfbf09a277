// AgreeLayer.cpp
#include "consent/AgreeLayer.h"

#include <algorithm>

#include "consent/AgreeLayout.h"
#include "consent/AgreeManager.h"
#include "engine/core/Director.h"
#include "host/dNetworkManager.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"

using namespace agreeLayout;

namespace {

// Builds a board with two consent rows and an OK button, then reacts to touches and the back key.
// The rows' boxes and links and the OK button lead to cb_button_touched, which tells them apart by
// tag. The two checked flags hold the state; the tick marks and the OK button's enabled flag
// follow them. OK stores the agreement through AgreeManager, starts the consent request and shows
// the splash, while Back ends the application. Both exits drop the key listener first.
eng::Sprite* tinted(const char* file, eng::Color3B tint) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) sprite->setColor(tint);
    return sprite;
}

// Uses one picture for the normal and the pressed look, the latter darkened by a tint. Returns
// null when the picture cannot be created, so callers must check before placing the item.
eng::MenuItemSprite* pictureItem(const char* file, eng::Node* disabled,
                                 eng::MenuItemSprite::Callback callback) {
    eng::Sprite* normal = eng::Sprite::create(file);
    if (!normal) return nullptr;
    return eng::MenuItemSprite::create(normal, tinted(file, kPressedTint), disabled, std::move(callback));
}

eng::Sprite* addPicture(eng::Node* board, const char* file, float x, float y) {
    eng::Sprite* row = eng::Sprite::create(file);
    if (!row) return nullptr;
    row->setPosition(x, y);
    board->addChild(row, Z_ROW);
    return row;
}

}  // namespace

eng::Scene* AgreeLayer::scene() { return createScreenScene<AgreeLayer>(false); }

AgreeLayer::~AgreeLayer() { removeKeyListener(); }

// Fails when the board, its size or the OK button is missing, since the screen could not be
// completed without them. Other missing pictures are skipped and the rest is still built.
bool AgreeLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Director& director = eng::Director::instance();
    visibleSize = director.getVisibleSize();
    visibleOrigin = director.getVisibleOrigin();

    eng::Sprite* board = eng::Sprite::create(kBoard);
    if (!board) return false;
    const eng::Size boardSize = board->getContentSize();
    if (boardSize.width <= 0 || boardSize.height <= 0) return false;
    const float w = boardSize.width;
    const float h = boardSize.height;
    board->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
    // The smaller ratio keeps the whole board visible: a 400 by 640 board in a 480 by 800 area
    // gives 1.2 and 1.25, so 1.2 is used. Children inherit this scale, which is why they are
    // placed in unscaled board coordinates.
    board->setScale(std::min(visibleSize.width / w, visibleSize.height / h));
    addChild(board, Z_BOARD);

    if (eng::Sprite* inBoard = eng::Sprite::create(kInBoard)) {
        inBoard->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        inBoard->setPosition(w / 2, h - kInBoardTopGap);
        board->addChild(inBoard, Z_IN_BOARD);
    }

    const float serviceY = h / 2 + kServiceRowDy;
    const float privacyY = h / 2 + kPrivacyRowDy;
    eng::Sprite* serviceRow = addPicture(board, kServiceRow, w / 2, serviceY);
    addPicture(board, kPrivacyRow, w / 2, privacyY);
    // The terms row's picture fixes the left and right edges of both rows.
    const float rowWidth = serviceRow ? serviceRow->getContentSize().width : 0.0f;
    // With a board 400 wide and a row 360 wide the edges are 20 and 380. Without the row picture
    // the width is 0 and both edges fall on the board's middle.
    const RowEdges edges{(w - rowWidth) / 2, (w + rowWidth) / 2};

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    board->addChild(menu, Z_MENU);
    addRow(board, menu, edges, serviceY, TAG_SERVICE_BOX, TAG_SERVICE_LINK, serviceCheck);
    addRow(board, menu, edges, privacyY, TAG_PRIVACY_BOX, TAG_PRIVACY_LINK, privacyCheck);

    okButton =
        pictureItem(kOk, tinted(kOk, kDisabledTint), [this](eng::Ref* sender) { cb_button_touched(sender); });
    if (!okButton) return false;
    okButton->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    okButton->setPosition(w / 2, kOkBottom);
    // Matches the initial state, in which neither box is ticked; cb_button_touched enables it
    // later.
    okButton->setEnabled(false);
    menu->addItem(okButton, 0, TAG_OK);

    keyListener = eng::KeyboardListener::create();
    keyListener->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { keyReleased(key, event); };
    director.eventDispatcher().addListener(keyListener, this);
    return true;
}

// The tick sprite is returned through check, which stays null when its picture cannot be created.
// Both items share the callback, so their tags must be distinct.
void AgreeLayer::addRow(eng::Node* board, eng::Menu* menu, const RowEdges& edges, float y, int boxTag,
                        int linkTag, eng::Sprite*& check) {
    auto callback = [this](eng::Ref* sender) { cb_button_touched(sender); };
    // An empty node serves as the item's picture: it draws nothing and only gives the touch area
    // its size, as the row's picture already shows the box.
    eng::Node* area = eng::createNode<eng::Node>();
    area->setContentSize(kBoxArea);
    if (eng::MenuItemSprite* box = eng::MenuItemSprite::create(area, nullptr, callback)) {
        box->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        box->setPosition(edges.left, y);
        menu->addItem(box, 0, boxTag);
    }
    if (eng::MenuItemSprite* link = pictureItem(kLink, nullptr, callback)) {
        link->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
        link->setPosition(edges.right - kLinkRightGap, y);
        menu->addItem(link, 0, linkTag);
    }
    check = eng::Sprite::create(kCheck);
    if (check) {
        check->setPosition(edges.left + kCheckDx, y);
        check->setVisible(false);
        board->addChild(check, Z_CHECK);
    }
}

void AgreeLayer::cb_button_touched(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItemSprite*>(sender);
    if (!item) return;
    AgreeManager* manager = AgreeManager::getInstance();
    switch (item->getTag()) {
        case TAG_SERVICE_BOX:
        case TAG_PRIVACY_BOX: {
            const bool service = item->getTag() == TAG_SERVICE_BOX;
            bool& checked = service ? serviceChecked : privacyChecked;
            checked = !checked;
            // The mark may be null, so the flag rather than the sprite's visibility decides
            // whether OK is enabled.
            if (eng::Sprite* mark = service ? serviceCheck : privacyCheck) mark->setVisible(checked);
            okButton->setEnabled(serviceChecked && privacyChecked);
            break;
        }
        case TAG_SERVICE_LINK:
            manager->click_service_policy();
            break;
        case TAG_PRIVACY_LINK:
            manager->click_personal_policy();
            break;
        case TAG_OK:
            // Back and a second press of OK are shut out before anything is stored, so the
            // agreement cannot be both accepted and declined.
            if (keyListener) keyListener->setEnabled(false);
            okButton->setEnabled(false);
            removeKeyListener();
            manager->cdn_data_save();
            dNetworkManager::SharedInstance();
            // The splash waits for the consent process to end, so the request goes out before that
            // scene is shown.
            dNetworkManager::ump_consentRequest();
            scenes::show(SceneName::Splash, SceneChange::Direct);
            break;
        default:
            break;
    }
}

// Back counts as declining: cdn_data_save is not called, and the event is stopped so that no
// further listener handles the same key.
void AgreeLayer::keyReleased(eng::KeyCode key, eng::Event* event) {
    if (key != eng::KeyCode::Back) return;
    event->stopPropagation();
    removeKeyListener();
    eng::Director::instance().end("the terms were declined");
}

// Clearing the pointer makes repeated calls harmless; the destructor calls this again after OK or
// Back has already removed the listener.
void AgreeLayer::removeKeyListener() {
    if (!keyListener) return;
    eng::Director::instance().eventDispatcher().removeListener(keyListener);
    keyListener = nullptr;
}
