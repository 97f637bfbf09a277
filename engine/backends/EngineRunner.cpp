// EngineRunner.cpp: set-up and take-down shared by the window and headless loops.
#include "engine/backends/EngineRunner.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/backends/Backends.h"
#include "engine/backends/LoopContext.h"
#include "engine/backends/headless/HeadlessLoop.h"
#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/backends/sdl/WindowLoop.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/StatusLine.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace eng {
namespace {

constexpr const char* kWindowClass = "drelvan";

// "ns::MainScene" -> "MainScene": the trace names screens by their own class.
std::string className(const Node* node) {
    // typeid on the dereferenced node gives its run-time class. The demangled text is allocated
    // with malloc, hence std::free as the deleter, and the mangled name stands in when demangling
    // fails.
    int status = 0;
    const char* mangled = typeid(*node).name();
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Both caches report through the same event, so a missing frame and a missing texture look alike
// in the trace. runEngine clears these observers during take-down.
void traceMissingAssets() {
    auto missing = [](const std::string& name) {
        Trace::instance().event("missing", {{"asset", Trace::str(name)}});
    };
    SpriteFrameCache::instance().setMissObserver(missing);
    TextureCache::instance().setMissObserver(missing);
}

void traceScenes() {
    Director::instance().setSceneObserver([](Scene* scene, SceneArrival arrival) {
        // Leaves before the class name is demangled when no trace is being written.
        if (!Trace::instance().enabled()) return;
        // A scene is named after its first child when it has one, and after itself only when it is
        // empty.
        const Node* shown = scene->getChildrenCount() > 0 ? scene->getChildren().at(0) : scene;
        // Indexed by the numeric value of arrival.kind, so the order and number of entries must
        // follow that enumeration.
        static const char* const kChanges[] = {"first", "direct", "fade"};
        // Rounded to whole milliseconds: 0.2506 s becomes 251.
        auto millis = static_cast<int64_t>(std::lround(arrival.seconds * 1000));
        Trace::instance().event("scene", {{"name", Trace::str(className(shown))},
                                          {"change", Trace::str(kChanges[static_cast<int>(arrival.kind)])},
                                          {"ms", Trace::num(millis)}});
    });
}

void traceStatusLine() {
    StatusLine::instance().setObserver([](const char* ev, const std::string& text) {
        Trace::instance().event(ev, {{"text", Trace::str(text)}});
    });
}

void setUpFiles(const RunOptions& options) {
    FileUtils& files = FileUtils::instance();
    // The default replaces an empty option before back() is called, which needs at least one
    // character. Both "assets" and "assets/" end up as "assets/".
    std::string assets = options.assetsDir.empty() ? std::string("assets") : options.assetsDir;
    if (assets.back() != '/') assets += '/';
    files.setSearchPaths({assets});
    files.setWritablePath(options.dataDir.empty() ? FileUtils::defaultWritablePath() : options.dataDir);
    files.removeStaleTemporaries();
    installPlatformAssetSource();
}

}  // namespace

// Once SDL has started, a failure is carried in `status` and does not return early, so the
// take-down below also runs when the application object is missing or the loop reports an error.
int runEngine(const RunOptions& options, const EngineHooks& hooks) {
    if (options.quiet) setLogEnabled(false);
    setUpFiles(options);
    // An empty name means no trace. A named file that cannot be opened ends the run here, before
    // SDL starts.
    if (!options.trace.empty() && !Trace::instance().open(options.trace)) {
        std::fprintf(stderr, "drelvan: cannot write the trace file %s\n", options.trace.c_str());
        return 1;
    }
    Trace::instance().setFrameSource([]() -> int64_t { return Director::instance().frameCount(); });
    traceScenes();
    traceMissingAssets();
    traceStatusLine();
    StatusLine::instance().setAnswerHandler(hooks.textEntered);

    // The headless run needs neither a display nor an audio device.
    if (options.headless) {
        // The hints and environment variables in both branches are set ahead of SDL_Init, because
        // SDL consults them while it starts the video side.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    } else {
        // The desktop's task bar and launcher match the window to the installed entry by class.
        // SDL reads the class from the environment; a user's own setting wins.
        setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
        SDL_SetHint(SDL_HINT_APP_NAME, kWindowClass);
        // A letterboxed picture scaled to an uneven size reads better filtered than doubled.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    }
    Uint32 subsystems = options.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_Init(subsystems) != 0) {
        std::fprintf(stderr, "drelvan: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    if (options.headless)
        AudioEngine::instance().setBackend(std::make_unique<RecordingAudioBackend>());
    else
        AudioEngine::instance().setBackend(std::make_unique<SdlAudioBackend>());

    // Keeps references to `options` and `hooks`, and holds the renderer, loader and device that
    // the take-down below must detach before releaseVideo.
    LoopContext context(options, hooks);
    int status = !context.createApplication() ? 1
                 : options.headless           ? runHeadlessLoop(context)
                                              : runWindowLoop(context);

    // Runs while the director, caches and renderer are still in place, and also after a failed
    // start, so the hook cannot assume that the game launched.
    if (hooks.shutdown) hooks.shutdown();
    Director& director = Director::instance();
    // Scenes go first. The pool is drained further down, after the purge, so that objects awaiting
    // release let go of their textures before the caches and the renderer are torn down.
    director.purge();
    director.setSceneObserver(nullptr);
    SpriteFrameCache::instance().setMissObserver(nullptr);
    TextureCache::instance().setMissObserver(nullptr);
    director.setFrameHook(nullptr);
    StatusLine::instance().reset();
    AutoreleasePool::instance().drain();
    // Textures belong to the renderer the loop made; they go before it does.
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    // The cache and the director's renderer were given plain pointers to objects that the context
    // owns. Both are cleared here because releaseVideo deletes those objects.
    TextureCache::instance().setLoader(nullptr);
    director.renderer().setDevice(nullptr);
    // The audio engine is a singleton that outlives this call, so it is given a back end that
    // needs no device before SDL shuts down.
    AudioEngine::instance().setBackend(std::make_unique<RecordingAudioBackend>());
    context.releaseVideo();
    // Closed late, so that events raised by the shutdown hook can still be written.
    Trace::instance().close();
    Trace::instance().setFrameSource(nullptr);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}

// The hook returns nothing; the result is looked up through Application::getInstance, so an
// application object that already existed is accepted too. runEngine calls this before either
// loop.
bool LoopContext::createApplication() {
    if (hooks.createApplication) hooks.createApplication();
    Application* app = Application::getInstance();
    if (!app) {
        std::fprintf(stderr, "drelvan: no application object was created\n");
        return false;
    }
    app->initSurfaceAttributes();
    return true;
}

// Called by a frame loop once it has a renderer. The texture loader, view and device are all in
// place before applicationDidFinishLaunching, since the game may load textures and build scenes
// there.
bool LoopContext::launch(SDL_Renderer* renderer, Size frameSize) {
    // Stored first, so that releaseVideo destroys the renderer even when the game then fails to
    // start.
    sdlRenderer = renderer;
    loader = std::make_unique<SdlTextureLoader>(renderer);
    TextureCache::instance().setLoader(loader.get());
    Director& director = Director::instance();
    // The platform makes the view, as a phone's host does; the game sets its design resolution.
    director.setView(View::create("drelvan", frameSize));
    // Takes the director's view, so setView has to come before it.
    device = std::make_unique<SdlRenderDevice>(renderer, director.getView());
    director.renderer().setDevice(device.get());
    if (hooks.frameHook) director.setFrameHook(hooks.frameHook);

    Application* app = Application::getInstance();
    if (!app || !app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "drelvan: the game did not start\n");
        return false;
    }
    return true;
}

// Works from dependents to what they rest on: device and loader use the renderer, and the renderer
// draws into the window or the surface. Null members are skipped and each pointer is cleared, so a
// partly finished set-up or a second call does no harm.
void LoopContext::releaseVideo() {
    device.reset();
    loader.reset();
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    sdlRenderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

}  // namespace eng
