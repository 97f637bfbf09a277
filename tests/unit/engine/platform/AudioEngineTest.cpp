// AudioEngineTest.cpp: effect names resolve through the search paths, reach the back end with
// their settings and leave one trace line each.
#include <gtest/gtest.h>

#include <cmath>

#include "TempDir.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Trace.h"

namespace eng {
namespace {

// Plays effects against a recording back end and a temporary asset directory, then checks what the
// back end was told and what the trace file holds. An effect's name is resolved through the search
// paths, the full path goes to the back end and the name as given goes to the trace. The engine,
// the file utilities and the trace are shared by the whole process, so TearDown puts each back.
// recorder_ only looks into a back end that the engine owns.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPaths_ = FileUtils::instance().searchPaths();
        assets_.write("sound_and/button.ogg", "ogg");
        assets_.write("sound_and/hint.ogg", "ogg");
        FileUtils::instance().setSearchPaths({assets_.path()});
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Taken before the move, since backend is null afterwards.
        recorder_ = backend.get();
        audio().setEffectsVolume(1);
        audio().setMusicVolume(1);
        audio().setBackend(std::move(backend));
        // Opened last: volume changes leave trace lines too, and the tests compare the whole text.
        ASSERT_TRUE(Trace::instance().open(trace_.file("trace.jsonl")));
    }
    void TearDown() override {
        // Closed first, so that the resets below aren't written to it.
        Trace::instance().close();
        audio().setBackend(nullptr);
        audio().setEffectsVolume(1);
        audio().setMusicVolume(1);
        FileUtils::instance().setSearchPaths(savedPaths_);
    }
    static AudioEngine& audio() { return AudioEngine::instance(); }
    std::string traceText() const { return test::readFile(trace_.file("trace.jsonl")); }

    test::TempDir assets_, trace_;
    std::vector<std::string> savedPaths_;
    RecordingAudioBackend* recorder_ = nullptr;
};

TEST_F(AudioEngineTest, PlaysResolvedEffectsAndTracesTheNameAsGiven) {
    EXPECT_GT(audio().playEffect("sound_and/button.ogg"), 0u);
    EXPECT_GT(audio().playEffect("sound_and/hint.ogg", true, 1.5f, -0.5f, 0.25f), 0u);

    ASSERT_EQ(recorder_->played.size(), 2u);
    EXPECT_EQ(recorder_->played[0].file, assets_.file("sound_and/button.ogg"));
    EXPECT_FALSE(recorder_->played[0].loop);
    EXPECT_EQ(recorder_->played[0].pitch, 1.0f);
    EXPECT_EQ(recorder_->played[0].pan, 0.0f);
    EXPECT_EQ(recorder_->played[0].gain, 1.0f);
    const PlayedEffect& hint = recorder_->played[1];
    EXPECT_TRUE(hint.loop);
    EXPECT_EQ(hint.pitch, 1.5f);
    EXPECT_EQ(hint.pan, -0.5f);
    EXPECT_EQ(hint.gain, 0.25f);
    EXPECT_EQ(traceText(),
              "{\"frame\":0,\"ev\":\"sound\",\"file\":\"sound_and/button.ogg\"}\n"
              "{\"frame\":0,\"ev\":\"sound\",\"file\":\"sound_and/hint.ogg\"}\n");
}

TEST_F(AudioEngineTest, AMissingFilePlaysNothingAndLeavesNoTrace) {
    for (const char* name : {"sound_and/none.ogg", "../sound_and/button.ogg", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(audio().playEffect(name), 0u);
    }
    EXPECT_TRUE(recorder_->played.empty());
    EXPECT_EQ(traceText(), "");
}

TEST_F(AudioEngineTest, AnEffectAtVolumeZeroStillCountsAsPlayed) {
    audio().setEffectsVolume(0);
    EXPECT_GT(audio().playEffect("sound_and/button.ogg"), 0u);
    ASSERT_EQ(recorder_->played.size(), 1u);
    EXPECT_EQ(recorder_->played[0].effectsVolume, 0.0f);
    audio().setEffectsVolume(1);
    audio().playEffect("sound_and/button.ogg");
    EXPECT_EQ(recorder_->played[1].effectsVolume, 1.0f)
        << "the next effect after turning sound on is audible";
    std::string line = "{\"frame\":0,\"ev\":\"sound\",\"file\":\"sound_and/button.ogg\"}\n";
    auto volume = [](int percent) {
        return "{\"frame\":0,\"ev\":\"volume\",\"of\":\"effects\",\"percent\":" + std::to_string(percent) +
               "}\n";
    };
    // Both plays are traced, the silent one too, and each volume change has its own line before
    // the play it affects.
    EXPECT_EQ(traceText(), volume(0) + line + volume(100) + line);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndHandedToEveryNewBackend) {
    // NaN is neither below 0 nor above 1, so a plain range check would let it through; here it
    // ends as full volume.
    struct Case {
        float requested, expected;
    } cases[] = {{0.5f, 0.5f}, {-1, 0}, {3, 1}, {NAN, 1}, {0, 0}};
    for (const Case& c : cases) {
        audio().setEffectsVolume(c.requested);
        audio().setMusicVolume(c.requested);
        EXPECT_EQ(audio().effectsVolume(), c.expected);
        EXPECT_EQ(recorder_->effectsVolume, c.expected);
        EXPECT_EQ(recorder_->musicVolume, c.expected);
    }
    audio().setEffectsVolume(0);
    audio().setMusicVolume(0.25f);
    auto fresh = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* next = fresh.get();
    // The old back end may be gone after this, so recorder_ must not be used again in this test.
    audio().setBackend(std::move(fresh));
    // The new back end learns both volumes from the hand-over alone, as no setter is called in
    // between.
    EXPECT_EQ(next->effectsVolume, 0.0f);
    EXPECT_EQ(next->musicVolume, 0.25f);

    audio().stopBackgroundMusic();
    audio().stopAllEffects();
    EXPECT_EQ(next->musicStops, 1);
    EXPECT_EQ(next->effectStops, 1);
}

TEST_F(AudioEngineTest, PanAndGainOutOfRangeAreClamped) {
    // Pan is held to -1..1 and gain to 0..1, so 5 becomes 1 and -2 becomes 0; a NaN gain becomes
    // 1.
    audio().playEffect("sound_and/button.ogg", false, 1, 5, -2);
    audio().playEffect("sound_and/button.ogg", false, 1, -5, NAN);
    ASSERT_EQ(recorder_->played.size(), 2u);
    EXPECT_EQ(recorder_->played[0].pan, 1.0f);
    EXPECT_EQ(recorder_->played[0].gain, 0.0f);
    EXPECT_EQ(recorder_->played[1].pan, -1.0f);
    EXPECT_EQ(recorder_->played[1].gain, 1.0f);
}

TEST_F(AudioEngineTest, ARecordingOfAnyLengthKeepsOnlyTheLatestEffects) {
    // A soak plays effects for hours: the recording must not grow with them.
    constexpr unsigned kPlays = 3 * RecordingAudioBackend::kKeptEffects + 7;
    unsigned lastId = 0;
    for (unsigned i = 1; i <= kPlays; ++i) {
        // Called on the recorder directly, so no file is needed; the pitch carries the number of
        // the play.
        const unsigned id = recorder_->playEffect("effect", false, static_cast<float>(i), 0, 1);
        ASSERT_GT(id, lastId) << "sound ids keep counting";
        lastId = id;
    }
    EXPECT_EQ(lastId, kPlays);
    ASSERT_EQ(recorder_->played.size(), RecordingAudioBackend::kKeptEffects);
    // The oldest kept play follows from the limit: if it were 100, 307 plays would leave numbers
    // 208 to 307.
    EXPECT_EQ(recorder_->played.front().pitch,
              static_cast<float>(kPlays - RecordingAudioBackend::kKeptEffects + 1));
    EXPECT_EQ(recorder_->played.back().pitch, static_cast<float>(kPlays));
    EXPECT_EQ(recorder_->playedCount, kPlays);
}

}  // namespace
}  // namespace eng
