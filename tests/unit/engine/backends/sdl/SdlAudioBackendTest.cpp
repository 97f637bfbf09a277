// SdlAudioBackendTest.cpp: effects through SDL_mixer on the dummy audio driver, and the silent
// fallback when no device opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../platform/TempDir.h"
#include "engine/backends/sdl/SdlAudioBackend.h"

namespace eng {
namespace {

// Drives the audio back end twice through its public calls. With SDL's dummy driver, effects are
// decoded and played without sound hardware; with a driver name SDL does not know, the calls end
// up in a recording that the test can read. The environment variable picks the driver, so each
// test sets it before its backend exists, and TearDown clears it again.
const std::string kBeep = DRELVAN_FIXTURES "/platform/beep.ogg";

class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL's audio state belongs to the whole process. If it were already open, the check after
        // the first test's inner scope could not tell who left it open.
        if (SDL_WasInit(SDL_INIT_AUDIO))
            GTEST_SKIP() << "audio already opened by someone else in this process";
    }
    void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioBackendTest, PlaysOggEffectsOnAnOpenDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir dir;
    std::string notSound = dir.write("fake.ogg", "not a sound file");
    {
        // The inner scope destroys the backend before SDL_WasInit is asked below.
        SdlAudioBackend audio;
        audio.setEffectsVolume(0.5f);
        ASSERT_TRUE(audio.openDevice());
        unsigned first = audio.playEffect(kBeep, false, 2.0f, -1, 1);
        unsigned second = audio.playEffect(kBeep, true, 1, 0.5f, 0.25f);
        EXPECT_GT(first, 0u);
        EXPECT_GT(second, first);
        EXPECT_EQ(audio.playEffect(notSound, false, 1, 0, 1), 0u);
        EXPECT_EQ(audio.playEffect(notSound, false, 1, 0, 1), 0u)
            << "a file that would not decode stays refused";
        EXPECT_EQ(audio.playEffect(dir.file("missing.ogg"), false, 1, 0, 1), 0u);
        // More effects at once than there are channels: the oldest gives way.
        for (int i = 0; i < 40; ++i) EXPECT_GT(audio.playEffect(kBeep, true, 1, 0, 1), 0u);
        audio.setEffectsVolume(0);
        audio.setMusicVolume(0);
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
        // The device was open, so nothing may land in the recording, not even the refused files.
        EXPECT_TRUE(audio.fallback().played.empty());
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "the back end closes what it opened";
}

TEST_F(SdlAudioBackendTest, FallsBackToRecordingWhenNoDeviceOpens) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioBackend audio;
    audio.setEffectsVolume(0.75f);
    // Played before openDevice is called, this effect still counts: it becomes the one recorded
    // entry, with the 0.75 volume set before it.
    EXPECT_GT(audio.playEffect(kBeep, false, 1, 0.5f, 1), 0u);
    EXPECT_FALSE(audio.openDevice());
    audio.setMusicVolume(0.25f);
    audio.stopBackgroundMusic();

    const RecordingAudioBackend& fallback = audio.fallback();
    ASSERT_EQ(fallback.played.size(), 1u);
    EXPECT_EQ(fallback.played[0].file, kBeep);
    EXPECT_EQ(fallback.played[0].pan, 0.5f);
    EXPECT_EQ(fallback.played[0].effectsVolume, 0.75f);
    EXPECT_EQ(fallback.musicVolume, 0.25f);
    EXPECT_EQ(fallback.musicStops, 1);
}

}  // namespace
}  // namespace eng
