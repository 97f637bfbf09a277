// MultiLayer.cpp: the matching screen's wait and the VS screen's animation and hand-over.
#include "versus/MultiLayer.h"

#include <cstdio>

#include "data/dDataManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/platform/Trace.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "stage/SafeareaManager.h"
#include "stage/SceneRegistry.h"
#include "stage/dSound.h"
#include "versus/MultiPlayScene.h"
#include "versus/NationFlag.h"
#include "versus/VersusLayout.h"

namespace {

constexpr const char* kTickKey = "multiTick";

// The matching screen closes at its tick, in real time in a window: a test waits on this line.
void traceClosed(const char* why) {
    eng::Trace::instance().event("matching", {{"closed", eng::Trace::str(why)}});
}

eng::Sprite* frameAt(const char* frame, eng::Vec2 position) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (sprite) sprite->setPosition(position);
    return sprite;
}

eng::Label* boxText(const std::string& text, eng::Vec2 position) {
    eng::Label* label = eng::Label::createWithSystemFont(text, versus::kLabelFont, versus::kLabelSize);
    if (!label) return nullptr;
    const eng::Color3B c = versus::kVsTextColor;
    label->setTextColor({c.r, c.g, c.b, 255});
    label->setPosition(position);
    return label;
}

}  // namespace

MultiLayer* MultiLayer::create() { return eng::createNode<MultiLayer>(); }

bool MultiLayer::init() {
    if (!eng::Layer::init()) return false;
    // Set before anything is built, because playerBox, vsAnimation and createVs place their
    // sprites by it.
    winSize = eng::Director::instance().getWinSize();
    eng::Vec2 centre(winSize.width / 2, winSize.height / 2);

    if (eng::Sprite* dim = frameAt(versus::kDimFrame, centre)) {
        eng::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
        dim->setScale(scale.x, scale.y);
        dim->setOpacity(versus::kDimFirstOpacity);
        dim->setOpacity(versus::kDimOpacity);
        addChild(dim);
    }
    // The same flag is read again by updateGame at each tick. matchingTick clears it before it
    // shows the Versus scene, so a layer initialised after that takes the VS branch.
    if (dNetworkManager::SharedInstance()->matchRequested) {
        if (eng::Sprite* spin = frameAt(versus::kSpinFrame, centre)) {
            spin->runAction(eng::RepeatForever::create(
                eng::RotateBy::create(versus::kSpinSeconds, versus::kSpinDegrees)));
            addChild(spin);
        }
        if (eng::Sprite* still = frameAt(versus::kSpinCentreFrame, centre)) addChild(still);
    } else {
        vsAnimation();
    }
    schedule([this](float dt) { updateGame(dt); }, versus::kTickInterval, kTickKey);
    return true;
}

// Builds one player's box centred on x and adds it to the layer, so the caller only animates it.
// With x at 0 or at the window's width, half of the box starts outside the screen. Returns null,
// with nothing added, when the box frame is missing; a missing flag or label only leaves that part
// out.
eng::Sprite* MultiLayer::playerBox(float x, const char* nation, const char* name, int wins, int losses) {
    eng::Sprite* box = frameAt(versus::kVsBoxFrame, {x, winSize.height / 2 - versus::kVsBoxDropY});
    if (!box) return nullptr;
    eng::Size size = box->getContentSize();
    // The flag and labels are children of the box, so their positions are measured in the box's
    // own space and not the window's.
    float midX = size.width / 2;
    float midY = size.height / 2;
    if (eng::Sprite* flag = versus::createFlag(nation)) {
        flag->setPosition(midX, midY + versus::kVsBoxFlagRise);
        box->addChild(flag);
    }
    if (eng::Label* label = boxText(name, {midX, midY - versus::kVsBoxNameDrop})) box->addChild(label);
    char record[32];
    // The buffer holds 31 characters and the terminator; a longer record would be cut, not
    // overflow.
    std::snprintf(record, sizeof record, versus::kRecordFormat, wins, losses);
    if (eng::Label* label = boxText(record, {midX, midY - versus::kVsBoxRecordDrop})) box->addChild(label);
    addChild(box);
    return box;
}

void MultiLayer::vsAnimation() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    dDataManager* data = dDataManager::SharedInstance();
    float centreX = winSize.width / 2;

    if (eng::Sprite* left =
            playerBox(0, net->nationText(), versus::kLocalName, data->multiwin, data->multilose)) {
        float half = left->getContentSize().width / 2;
        float y = left->getPositionY();
        // The box slides in until its inner side reaches the middle, then backs off by the gap.
        // With the middle at 640, a box 300 wide and a gap of 20, its centre goes from 0 to 490
        // and then to 470. The callback hangs on this box alone, so createVs runs once; without
        // the left box it does not run.
        left->runAction(eng::Sequence::create({
            eng::MoveTo::create(versus::kSlideSeconds, {centreX - half, y}),
            eng::MoveTo::create(versus::kSlideSeconds, {centreX - half - versus::kVsGap, y}),
            eng::CallFuncN::create([this](eng::Node* node) { createVs(node); }),
        }));
    }
    if (eng::Sprite* right = playerBox(winSize.width, net->opponentNationText(), versus::kOpponentName,
                                       net->opponentWins, net->opponentLosses)) {
        float half = right->getContentSize().width / 2;
        float y = right->getPositionY();
        // Mirrors the left box with the same durations, so the two meet in the middle and part
        // together. With the same numbers its centre goes to 790 and then to 810.
        right->runAction(eng::Sequence::create({
            eng::MoveTo::create(versus::kSlideSeconds, {centreX + half, y}),
            eng::MoveTo::create(versus::kSlideSeconds, {centreX + half + versus::kVsGap, y}),
        }));
    }
}

void MultiLayer::createVs(eng::Node* /*node*/) {
    // The sound does not depend on the sprite: it is requested even when the red frame is missing.
    dSound::SharedInstance()->Sound_Etc(versus::kSoundVs);
    if (eng::Sprite* red =
            frameAt(versus::kVsRedFrame, {winSize.width / 2, winSize.height / 2 - versus::kVsRedDropY}))
        addChild(red);
}

void MultiLayer::updateGame(float dt) {
    if (dNetworkManager::SharedInstance()->matchRequested)
        matchingTick(dt);
    else
        vsTick();
}

void MultiLayer::matchingTick(float dt) {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    // Sums the time passed, so this limit does not depend on how often the tick runs, unlike the
    // one in vsTick, which counts ticks.
    waitClock += dt;
    if (waitClock > versus::kMatchWaitLimit) {
        waitClock = 0;
        net->JniMessage(HOST_VS_MATCH_TIMEOUT, 0);
        net->MultiDataInit();
        traceClosed("timeout");
        // Comes last, with a return right after it, because leaving the parent may destroy this
        // layer; no member may be used from here on.
        removeFromParent();
        return;
    }
    // One message at most is handled per tick, and an empty queue gives null. Kinds not named
    // below stay in the queue.
    MessageStack* front = net->receivedMessages.front();
    if (!front) return;
    switch (front->kind) {
        case versus::kMatchFailed:
        case versus::kOpponentLeft: {
            // The message goes with the queue MultiDataInit clears.
            const char* why = front->kind == versus::kMatchFailed ? "failed" : "left";
            net->MultiDataInit();
            traceClosed(why);
            removeFromParent();
            break;
        }
        case versus::kMatchReady:
            net->JniMessage(HOST_VS_SCENE_ENTERING, 0);
            setKeyboardEnabled(false);
            // Cleared before the scene change, since init and updateGame choose between waiting
            // and the VS screen by this flag.
            net->matchRequested = false;
            scenes::show(SceneName::Versus, SceneChange::Direct);
            net->JniMessage(HOST_VS_SCENE_ENTERED, 0);
            // Takes out just the message handled here, so that it is not acted on twice; messages
            // queued behind it are kept, where MultiDataInit would clear them. front must not be
            // used after this.
            net->receivedMessages.erase(0);
            break;
        default:
            break;
    }
}

void MultiLayer::vsTick() {
    dNetworkManager* net = dNetworkManager::SharedInstance();
    ++tickCount;
    // Tested before the tick limit, so a finish that arrives on the very last tick still starts
    // the game. The flag is cleared as it is used, and startPending carries the news on after this
    // layer is gone.
    if (net->vsDone) {
        net->vsDone = false;
        net->startPending = true;
        removeFromParent();
        return;
    }
    // Giving up tells the host first, then resets the match data and goes back to the main menu.
    if (tickCount >= versus::kVsTickLimit) {
        net->vsDone = false;
        net->JniMessage(HOST_VS_LEAVE, versus::kCannotStart);
        net->MultiDataInit();
        scenes::show(SceneName::MainMenu, SceneChange::Direct);
    }
}
