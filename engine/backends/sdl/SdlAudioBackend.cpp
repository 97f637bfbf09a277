// SdlAudioBackend.cpp: SDL2_mixer channels, chunk cache and the fallback to silence.
#include "engine/backends/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace eng {
namespace {

// Plays sound effects through SDL2_mixer and hands them to a recording fallback when the device
// will not open. state_ leaves Untried once, for Open or Failed, and decides which side the other
// methods use. Volumes set before the device opens are stored and take effect later. An effect
// passes from the chunk cache to a channel, gets its volume and panning there, and then starts.
const char kLogTag[] = "audio";
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kMixChannels = 16;
constexpr int kAllChannels = -1;

// A level of 0.5 gives 64 of MIX_MAX_VOLUME's 128; levels outside 0 to 1 are clamped first.
int mixerVolume(float level) {
    return static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Uint8 panLevel(float level) { return static_cast<Uint8>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255)); }

}  // namespace

SdlAudioBackend::SdlAudioBackend() = default;

SdlAudioBackend::~SdlAudioBackend() {
    // Only the Open state holds anything to release, since openDevice undoes its own
    // initialisation when it fails.
    if (state_ != State::Open) return;
    // Channels stop before their chunks are freed because a playing channel still reads the
    // chunk's samples; the chunks go while the mixer is still open.
    Mix_HaltChannel(kAllChannels);
    for (auto& entry : chunks_) {
        if (entry.second) Mix_FreeChunk(entry.second);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::openDevice() {
    if (state_ != State::Untried) return state_ == State::Open;
    // Set ahead of the attempts so that each early return leaves Failed behind, and later calls
    // neither retry the device nor repeat the warning.
    state_ = State::Failed;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(kLogTag, "no audio (%s); effects stay silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        logWarning(kLogTag, "no audio device (%s); effects stay silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Sized by the number of channels the mixer reports, not the number asked for; playEffect
    // checks its channel against this size.
    channelGain_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kMixChannels)), 1.0f);
    // A music volume set before opening could only be stored, so it is applied here. The effects
    // volume needs no such step, as playEffect applies it to each channel.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    state_ = State::Open;
    return true;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) logWarning(kLogTag, "cannot decode %s (%s)", path.c_str(), Mix_GetError());
    // A failed load is cached as null too, so a bad file is read and warned about once rather than
    // at each play.
    chunks_.emplace(path, chunk);
    return chunk;
}

// A free channel, or the one playing longest: a new effect matters more than an old one's tail.
int SdlAudioBackend::freeChannel() {
    int channel = Mix_GroupAvailable(kAllChannels);
    if (channel >= 0) return channel;
    channel = Mix_GroupOldest(kAllChannels);
    if (channel >= 0) Mix_HaltChannel(channel);
    return channel;
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    // The two levels multiply: effects volume 0.5 with gain 0.5 gives 0.25, a mixer volume of 32.
    Mix_Volume(channel, mixerVolume(effectsVolume_ * channelGain_[static_cast<std::size_t>(channel)]));
}

unsigned SdlAudioBackend::playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                     float gain) {
    if (!openDevice()) return fallback_.playEffect(fullPath, loop, pitch, pan, gain);
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return 0;
    int channel = freeChannel();
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelGain_.size()) return 0;
    // Volume and panning go on before the sound starts, so no sample plays at the old settings.
    channelGain_[static_cast<std::size_t>(channel)] = std::clamp(gain, 0.0f, 1.0f);
    applyChannelVolume(channel);
    float balance = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side. Pan 0 gives 255 on both sides; pan 0.5 gives 128 on the
    // left, while the right's 1.5 is clamped to 255.
    Mix_SetPanning(channel, panLevel(1 - balance), panLevel(1 + balance));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    // Ids start at 1 because 0 is what the failing paths above return.
    return ++lastId_;
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    // The fallback is told in every state, since before the first effect it is not yet known which
    // side will play.
    fallback_.setEffectsVolume(volume);
    if (state_ != State::Open) return;
    // Keeping each channel's gain lets sounds already playing follow the new volume without losing
    // their own level.
    for (std::size_t channel = 0; channel < channelGain_.size(); ++channel)
        applyChannelVolume(static_cast<int>(channel));
}

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    fallback_.setMusicVolume(volume);
    if (state_ == State::Open) Mix_VolumeMusic(mixerVolume(volume));
}

void SdlAudioBackend::stopBackgroundMusic() {
    if (state_ == State::Open) {
        Mix_HaltMusic();
    } else {
        fallback_.stopBackgroundMusic();
    }
}

void SdlAudioBackend::stopAllEffects() {
    if (state_ == State::Open) {
        Mix_HaltChannel(kAllChannels);
    } else {
        fallback_.stopAllEffects();
    }
}

}  // namespace eng
