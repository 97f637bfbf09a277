// AudioEngine.cpp: resolves effect names, keeps the volumes and traces what played.
#include "engine/platform/AudioEngine.h"

#include <cmath>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Trace.h"

namespace eng {
namespace {

// Passes sound requests to a replaceable back end after resolving file names and limiting pan,
// gain and volumes to their ranges. The engine keeps its own copy of both volumes, so they outlast
// a change of back end. Played effects and volume settings are also written to the trace.
float clampTo(float value, float low, float high, float fallback) {
    // NaN fails both comparisons below and would pass through unchanged, so it is replaced first.
    if (std::isnan(value)) return fallback;
    return value < low ? low : value > high ? high : value;
}

}  // namespace

unsigned RecordingAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                           float gain) {
    // Drops the oldest entry once 256 are held. The 257th effect therefore returns id 257 while
    // the list still holds 256.
    if (played.size() == kKeptEffects) played.erase(played.begin());
    played.push_back({fullPath, loop, pitch, pan, gain, effectsVolume});
    return ++playedCount;
}

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // backend_ is never left null, which lets the other methods call it without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) return 0;
    // A NaN pan becomes centre and a NaN gain becomes full; pitch is passed on as given.
    unsigned id = backend_->playEffect(path, loop, pitch, clampTo(pan, -1, 1, 0), clampTo(gain, 0, 1, 1));
    if (id != 0) Trace::instance().event("sound", {{"file", Trace::str(file)}});
    return id;
}

namespace {
// Volumes reach the trace in per cent, so a black-box test can read the sound setting.
void traceVolume(const char* which, float volume) {
    Trace::instance().event("volume",
                            {{"of", Trace::str(which)}, {"percent", Trace::num(std::lround(volume * 100))}});
}
}  // namespace

void AudioEngine::setEffectsVolume(float volume) {
    // The limited value is what gets stored, sent and traced: 1.4 becomes 1 and is traced as 100
    // per cent. NaN also gives full volume.
    effectsVolume_ = clampTo(volume, 0, 1, 1);
    backend_->setEffectsVolume(effectsVolume_);
    traceVolume("effects", effectsVolume_);
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampTo(volume, 0, 1, 1);
    backend_->setMusicVolume(musicVolume_);
    traceVolume("music", musicVolume_);
}

void AudioEngine::stopBackgroundMusic() { backend_->stopBackgroundMusic(); }

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

}  // namespace eng
