// ScreenTestEnv.h: a clean game with the real sprite sheets for testing whole screens: saved data,
// recording host and frozen clock from DataTestEnv, a fresh director whose draw commands are
// recorded, and input injected through the director as the window would.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/DataTestEnv.h"
#include "engine/backends/sdl/SdlTextureLoader.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "support/EngineTestSupport.h"

class ScreenTestEnv : public DataTestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    void frames(int n, float dt = 1.0f / 60);
    // Runs the scene as the first one and plays one frame.
    void show(eng::Scene* scene);
    void tap(eng::Vec2 point);
    void backKey();

    // The layer of the running scene (through a fade, of the scene coming in), if it is a T.
    template <typename T>
    T* showing() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) scene = fade->incoming();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().at(0));
    }
    bool fading() const {
        return dynamic_cast<eng::TransitionFade*>(eng::Director::instance().getRunningScene());
    }

    // The children of a node that are T, in drawing order.
    template <typename T>
    static std::vector<T*> childrenOf(const eng::Node* node) {
        std::vector<T*> found;
        for (eng::Node* child : node->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }
    // Whether a sprite shows the named sheet frame, or the whole image of the named file.
    static bool showsFrame(const eng::Sprite* sprite, const std::string& frame);
    static bool showsFile(const eng::Sprite* sprite, const std::string& file);

    // Effects played since the test began, by file name.
    std::vector<std::string> sounds() const;
    int soundCount(const std::string& file) const;
    // (a, b) of every host message with the code.
    std::vector<std::vector<int>> messages(int code) const { return hostMessages(code); }
    // Every host message code, in the order sent.
    std::vector<int> messageCodes() const;

    eng::test::RecordingDevice device;
    // The software renderer's target, 480 x 800, for tests that look at pixels.
    SDL_Surface* pixels() const { return surface_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::SdlTextureLoader> loader_;
};
