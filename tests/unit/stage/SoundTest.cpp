// SoundTest.cpp: effects play only while the sound setting is on.
#include <memory>

#include "../data/DataTestEnv.h"
#include "data/dDataManager.h"
#include "engine/platform/AudioEngine.h"
#include "stage/dSound.h"

namespace {

// Each test drives dSound and reads the outcome from a recording audio backend, so nothing has to
// be heard. The data environment comes up first and supplies the settings and the asset root, then
// the button effect is written there and the backend is installed. Teardown runs the other way
// round.
class Sound : public DataTestEnv {
protected:
    void SetUp() override {
        DataTestEnv::SetUp();
        writeFile(makeListRoot("assets") + "sound_and/button.ogg", "effect");
        auto recorder = std::make_unique<eng::RecordingAudioBackend>();
        // The raw pointer is taken before the move, because the engine owns the backend
        // afterwards. It is good only until TearDown replaces the backend.
        audio = recorder.get();
        eng::AudioEngine::instance().setBackend(std::move(recorder));
        // The engine is a shared instance and a test with the setting off leaves its effects
        // volume at 0, so every test starts from full volume.
        eng::AudioEngine::instance().setEffectsVolume(1.0f);
    }
    void TearDown() override {
        eng::AudioEngine::instance().setBackend(nullptr);
        DataTestEnv::TearDown();
    }
    eng::RecordingAudioBackend* audio = nullptr;
};

}  // namespace

TEST_F(Sound, WithTheSettingOffNothingPlaysAndEffectsAreMuted) {
    dDataManager::SharedInstance()->saveBaseData(DATA_SOUND, false);
    dSound::SharedInstance()->Sound_Etc("sound_and/button.ogg");
    EXPECT_TRUE(audio->played.empty());
    // Being off does more than skip the effect: the volume is 0 in the backend and in the engine's
    // own record.
    EXPECT_EQ(audio->effectsVolume, 0.0f);
    EXPECT_EQ(eng::AudioEngine::instance().effectsVolume(), 0.0f);
    EXPECT_TRUE(traced("sound").empty());
}

TEST_F(Sound, WithTheSettingOnAnEffectPlaysOnceAtFullGain) {
    dSound::SharedInstance()->Sound_Etc("sound_and/button.ogg");
    ASSERT_EQ(audio->played.size(), 1u);
    const eng::PlayedEffect& effect = audio->played[0];
    EXPECT_NE(effect.file.find("sound_and/button.ogg"), std::string::npos);
    EXPECT_FALSE(effect.loop);
    EXPECT_EQ(effect.pitch, 1.0f);
    EXPECT_EQ(effect.pan, 0.0f);
    EXPECT_EQ(effect.gain, 1.0f);
    std::vector<Json::Value> sounds = traced("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["file"].asString(), "sound_and/button.ogg");
}

TEST_F(Sound, TurningTheSettingOnMakesTheNextEffectAudible) {
    dDataManager* data = dDataManager::SharedInstance();
    data->saveBaseData(DATA_SOUND, false);
    dSound::SharedInstance()->Sound_Etc("sound_and/button.ogg");
    data->saveBaseData(DATA_SOUND, true);
    // The volume went to 0 while the setting was off, so it is raised by hand before the second
    // effect.
    eng::AudioEngine::instance().setEffectsVolume(1.0f);
    eng::AudioEngine::instance().setMusicVolume(1.0f);
    dSound::SharedInstance()->Sound_Etc("sound_and/button.ogg");
    // One entry for two calls: the effect asked for while the setting was off was dropped, not
    // kept for later.
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_EQ(audio->effectsVolume, 1.0f);
}

TEST_F(Sound, AMissingEffectFileIsSilentlySkipped) {
    dSound::SharedInstance()->Sound_Etc("sound_and/none.ogg");
    EXPECT_TRUE(audio->played.empty());
}

TEST_F(Sound, StoppingTheBackgroundMusicReachesTheAudioEngine) {
    dSound::SharedInstance()->Sound_StopBg();
    EXPECT_EQ(audio->musicStops, 1);
}
