// AudioEngine.h: sound effects and music volume. A back end plays them; the recording back end
// remembers them for tests and headless runs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Returns a sound id (> 0) or 0 when the effect could not be played. Volumes and gain are 0..1,
    // pan -1 (left) .. 1 (right).
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void stopAllEffects() = 0;
};

struct PlayedEffect {
    std::string file;  // the full path the engine resolved
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    float effectsVolume = 1;  // the effects volume when it played
};

// Plays every effect it is given, silently, and remembers the latest kKeptEffects of them: a
// headless run may last for hours.
class RecordingAudioBackend : public AudioBackend {
public:
    static constexpr std::size_t kKeptEffects = 256;

    // The sound id counts every effect played, the forgotten ones too.
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override { effectsVolume = volume; }
    void setMusicVolume(float volume) override { musicVolume = volume; }
    void stopBackgroundMusic() override { ++musicStops; }
    void stopAllEffects() override { ++effectStops; }

    std::vector<PlayedEffect> played;  // oldest first
    unsigned playedCount = 0;
    float effectsVolume = 1, musicVolume = 1;
    int musicStops = 0, effectStops = 0;
};

class AudioEngine {
public:
    static AudioEngine& instance();
    // Takes ownership and hands it the current volumes; null puts a fresh recording back end in
    // place (do that before shutting the audio library down). A recording back end is used until
    // one is set.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // The asset name is resolved through FileUtils; a name that resolves to no file plays nothing.
    // The trace gets {"ev":"sound","file":<name as given>} for every effect the back end played.
    // Effects still play while the effects volume is 0 (silently, and traced): whether to ask at
    // all is the caller's decision.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    // Volumes are clamped to 0..1.
    void setEffectsVolume(float volume);
    void setMusicVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }
    void stopBackgroundMusic();
    void stopAllEffects();

private:
    AudioEngine();
    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

}  // namespace eng
