// engine_bench.cpp: the engine's per-frame cost: updating a busy scene, and a software-drawn frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backends/sdl/SdlRenderDevice.h"
#include "engine/backends/sdl/SdlTextureLoader.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

namespace {

using namespace eng;

void startScene(Scene* scene) {
    Director& d = Director::instance();
    d.purge();
    View* view = View::create("bench", Size(480, 800));
    view->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
    d.setView(view);
    d.runWithScene(scene);
}

void stopScene() {
    Director::instance().purge();
    Director::instance().renderer().setDevice(nullptr);
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeAll();
}

// 500 nodes in a small tree, each moving back and forth and turning: actions, timers and the
// tree walk of one frame, without drawing.
void BM_UpdateScene500NodesWithActions(benchmark::State& state) {
    Scene* scene = Scene::create();
    Node* parent = nullptr;
    for (int i = 0; i < 500; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 800));
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
        node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
        if (i % 10 == 0) {
            scene->addChild(node);
            parent = node;
        } else {
            parent->addChild(node);
        }
    }
    startScene(scene);
    for (auto _ : state) Director::instance().mainLoop(1.0f / 60);
    stopScene();
}
BENCHMARK(BM_UpdateScene500NodesWithActions)->Unit(benchmark::kMicrosecond);

// 200 textured sprites of 48 x 48 with an alpha channel over a full-screen background, updated
// and drawn by the SDL software renderer into a 480 x 800 surface; state.range(0) of them turn.
void BM_Frame200SpritesSoftware(benchmark::State& state) {
    const int turning = static_cast<int>(state.range(0));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(image, nullptr, 0xFFE08040);
    SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(image);
    RefPtr<Texture2D> texture(Texture2D::create(48, 48, std::shared_ptr<void>(sdlTexture, [](void* t) {
                                                    SDL_DestroyTexture(static_cast<SDL_Texture*>(t));
                                                })));

    Scene* scene = Scene::create();
    Sprite* background = Sprite::createWithRect(Rect(0, 0, 480, 800));
    background->setPosition(240, 400);
    background->setColor(Color3B(120, 190, 235));
    scene->addChild(background, -1);
    for (int i = 0; i < 200; ++i) {
        Sprite* sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 48, 48)));
        sprite->setPosition(static_cast<float>(24 + (i * 37) % 432), static_cast<float>(24 + (i * 53) % 752));
        // One in ten is tinted and faded, as a dimmed key or a pressed button is.
        if (i % 10 == 0) {
            sprite->setColor(Color3B(255, static_cast<uint8_t>(i), 200));
            sprite->setOpacity(100);
        }
        if (i < turning)
            sprite->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        else
            sprite->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(0.5f, {8, 0}), MoveBy::create(0.5f, {-8, 0})})));
        scene->addChild(sprite);
    }
    startScene(scene);
    SdlRenderDevice device(renderer, Director::instance().getView());
    Director::instance().renderer().setDevice(&device);
    for (auto _ : state) Director::instance().mainLoop(1.0f / 60);
    stopScene();
    texture.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_Frame200SpritesSoftware)->Arg(0)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
