// dSound.cpp: effects through the engine's audio, gated by the saved sound setting.
#include "stage/dSound.h"

#include "data/dDataManager.h"
#include "engine/platform/AudioEngine.h"

namespace {

// Plays sound effects through one shared object that reads the saved sound setting on every call,
// so a changed setting counts from the next effect.
dSound* g_instance = nullptr;

constexpr float kPitch = 1.0f;
constexpr float kPan = 0.0f;
constexpr float kGain = 1.0f;
constexpr float kSilent = 0.0f;

}  // namespace

dSound* dSound::SharedInstance() {
    if (!g_instance) g_instance = new dSound();
    return g_instance;
}

void dSound::resetSharedInstance() {
    // Gives up this reference with release() instead of deleting the object directly.
    if (g_instance) g_instance->release();
    g_instance = nullptr;
}

void dSound::Sound_Etc(std::string file) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    if (dDataManager::SharedInstance()->sound) {
        // The false argument plays the effect once, without looping.
        audio.playEffect(file, false, kPitch, kPan, kGain);
    } else {
        audio.setEffectsVolume(kSilent);
    }
}

void dSound::Sound_StopBg() { eng::AudioEngine::instance().stopBackgroundMusic(); }
