// InitScene.cpp
#include "app/InitScene.h"

#include "app/StartupTables.h"
#include "data/dDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/platform/AudioEngine.h"
#include "host/HostMessage.h"
#include "host/dNetworkManager.h"
#include "more/MoreManager.h"
#include "stage/SafeareaManager.h"
#include "stage/SceneFactory.h"
#include "stage/SceneRegistry.h"

// Fills the screen with a white sprite and the logo, passes the stored win and loss counts to the
// host, and sets both audio volumes to 1 or 0 from the saved sound setting. init then schedules
// skip, which counts ticks and polls the consent state. Once both allow it, skip fades to the
// MoreGames scene if that view is ready, else to the main menu.
eng::Scene* InitScene::scene() { return createScreenScene<InitScene>(); }

bool InitScene::init() {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();

    eng::Sprite* white = eng::Sprite::createWithRect(eng::Rect(0, 0, win.width, win.height));
    white->setPosition(win.width / 2, win.height / 2);
    white->setScale(bgScale.x, bgScale.y);
    addChild(white);

    if (eng::Sprite* logo = eng::Sprite::create(startup::kSplashLogo)) {
        logo->setPosition(win.width / 2, win.height / 2);
        addChild(logo);
    }

    dDataManager* data = dDataManager::SharedInstance();
    dNetworkManager::SharedInstance()->JniMessage(HOST_VS_RECORD, data->multiwin, data->multilose);

    float volume = data->sound ? 1.0f : 0.0f;
    eng::AudioEngine::instance().setMusicVolume(volume);
    eng::AudioEngine::instance().setEffectsVolume(volume);

    tick = 0;
    schedule([this](float dt) { skip(dt); }, startup::kSplashTick, "skip");
    return true;
}

void InitScene::skip(float) {
    ++tick;
    // The count keeps rising while consent is pending: consent ending at tick 4 leaves at tick 10,
    // consent ending at tick 37 leaves at tick 37.
    if (!dNetworkManager::ump_getConsentProcessEnd() || tick < startup::kSplashMinTicks) return;
    // Stopped before the fade, so that a later tick cannot ask for a second scene change.
    unschedule("skip");
    bool more = MoreManager::getInstance()->isMoreViewOk();
    scenes::show(more ? SceneName::MoreGames : SceneName::MainMenu, SceneChange::Fade);
}
