// PlayTestEnv.h: a clean game with a running director for the play screens: the shipped sprite
// sheets, the shipped sounds, a recording renderer and audio back end, and
// word lists that hold exactly the words a test names.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "../data/DataTestEnv.h"
#include "engine/backends/sdl/SdlTextureLoader.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioEngine.h"
#include "support/EngineTestSupport.h"

class PlayTestEnv : public DataTestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every list of every category holds just this word, and the next draws take it.
    void useWord(const std::string& word);
    // A classic game of the category at the given difficulty (1: fixed list with 80 % shown,
    // most frequent first; 10: nothing shown).
    void classicGame(int category, int difficulty);

    // Runs a new scene and one frame; returns the scene's layer.
    template <typename Screen>
    Screen* run(eng::Scene* scene) {
        eng::Director::instance().runWithScene(scene);
        frames(1);
        return dynamic_cast<Screen*>(scene->getChildren().at(0));
    }
    // The layer of the running scene, as the given class, or null.
    template <typename Screen>
    Screen* running() const {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().at(0));
    }
    void frames(int n, float dt = 1.0f / 60);
    void tap(eng::Vec2 point);
    void key(eng::KeyCode code);
    // The sound files played since the last call, as the game named them.
    std::vector<std::string> takeSounds();

    eng::test::RecordingDevice device;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<eng::SdlTextureLoader> loader;
    eng::RecordingAudioBackend* audio = nullptr;
    std::string wordRoot;

private:
    std::size_t soundsSeen = 0;
};
