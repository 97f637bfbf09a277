// SdlAudioBackend.h: effects on SDL2_mixer, with a silent recording fallback when no audio
// device opens (headless machines, a window run without sound hardware).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"

struct Mix_Chunk;

namespace eng {

// The device opens on the first effect, not at start-up. Effects are decoded once (Ogg Vorbis,
// WAV) and cached by path. Pitch is ignored: SDL_mixer cannot resample a playing chunk. Pan uses
// SDL_mixer's stereo panning; gain and the effects volume scale the channel volume.
class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;
    void stopBackgroundMusic() override;
    void stopAllEffects() override;

    // Opens the device now if it has not been tried yet; false when effects go to the fallback.
    bool openDevice();
    // What was "played" while no device was available.
    const RecordingAudioBackend& fallback() const { return fallback_; }

private:
    enum class State { Untried, Open, Failed };
    Mix_Chunk* chunkFor(const std::string& path);
    int freeChannel();
    void applyChannelVolume(int channel);

    State state_ = State::Untried;
    RecordingAudioBackend fallback_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null for files that would not decode
    std::vector<float> channelGain_;
    float effectsVolume_ = 1, musicVolume_ = 1;
    unsigned lastId_ = 0;
};

}  // namespace eng
