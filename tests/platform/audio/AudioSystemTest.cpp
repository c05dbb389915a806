#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/Log.h"

namespace isle {
namespace {

// A tenth of a second of constant level: output samples read directly as gains.
std::shared_ptr<const AudioClip> Level(float level = 0.5f, std::string name = "level") {
    return std::make_shared<const AudioClip>(std::move(name),
                                             std::vector<float>(AudioClip::SampleRate / 10, level));
}

// A ramp 0, 1, 2 ... scaled down: the output sample tells how far the voice has read.
std::shared_ptr<const AudioClip> Ramp(int samples) {
    std::vector<float> s(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(i) / samples;
    return std::make_shared<const AudioClip>("ramp", std::move(s));
}

// Left channel of `frames` mixed frames.
std::vector<float> MixLeft(AudioSystem& audio, int frames) {
    std::vector<float> stereo(2 * static_cast<size_t>(frames));
    audio.Mix(stereo.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        left[static_cast<size_t>(i)] = stereo[2 * static_cast<size_t>(i)];
    return left;
}

TEST(AudioSystemTest, OneShotStopsPlayingAfterItsLength) {
    AudioSystem audio;
    auto id = audio.Play(Level());
    audio.Advance(0.095f);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Advance(0.01f);  // crossing 0.1 s here
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_EQ(audio.voiceCount(), 0);

    // The same when a device pulls the samples instead.
    id = audio.Play(Level());
    std::vector<float> out = MixLeft(audio, 4400);
    EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_FLOAT_EQ(out.back(), 0.5f);
    out = MixLeft(audio, 20);
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_FLOAT_EQ(out[9], 0.5f);
    EXPECT_EQ(out[10], 0.0f) << "nothing after the clip's 4410th sample";
}

TEST(AudioSystemTest, LoopingVoiceKeepsPlaying) {
    AudioSystem audio;
    auto id = audio.Play(Level(), {.loop = true});
    audio.Advance(10.0f);
    EXPECT_TRUE(audio.IsPlaying(id));
    std::vector<float> out = MixLeft(audio, 9000);  // two passes over the loop point
    for (float v : out)
        ASSERT_FLOAT_EQ(v, 0.5f);
    audio.SetLoop(id, false);
    audio.Advance(0.2f);
    EXPECT_FALSE(audio.IsPlaying(id));
}

TEST(AudioSystemTest, VolumesScaleAndVoicesAdd) {
    AudioSystem audio;
    audio.Play(Level(0.5f), {.volume = 0.25f});
    audio.Play(Level(0.5f), {.volume = 0.5f});
    EXPECT_FLOAT_EQ(MixLeft(audio, 10)[5], 0.5f * 0.25f + 0.5f * 0.5f);
    audio.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(MixLeft(audio, 10)[5], (0.5f * 0.25f + 0.5f * 0.5f) * 0.5f);

    AudioSystem loud;
    for (int i = 0; i < 4; ++i)
        loud.Play(Level(0.5f));
    EXPECT_FLOAT_EQ(MixLeft(loud, 10)[5], 1.0f) << "the sum is held to full scale";
}

TEST(AudioSystemTest, PitchChangesHowFastTheClipIsRead) {
    AudioSystem audio;
    auto clip = Ramp(1000);
    audio.Play(clip, {.pitch = 2.0f});
    std::vector<float> out = MixLeft(audio, 200);
    EXPECT_NEAR(out[100], 200.0f / 1000, 1e-5f);

    // At double speed a one-shot ends in half its length.
    auto a = audio.Play(Level(), {.pitch = 2.0f});
    auto b = audio.Play(Level(), {.pitch = 1.0f});
    audio.Advance(0.06f);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));

    // A device at another rate reads the clip at the clip's own rate.
    AudioSystem slow(22050);
    auto c = slow.Play(Level());
    MixLeft(slow, 2200);
    EXPECT_TRUE(slow.IsPlaying(c));
    MixLeft(slow, 10);
    EXPECT_FALSE(slow.IsPlaying(c));
}

TEST(AudioSystemTest, PauseHoldsThePlaceAndStopEndsAtOnce) {
    AudioSystem audio;
    auto id = audio.Play(Level(), {.loop = false});
    audio.Advance(0.05f);
    audio.Pause(id);
    EXPECT_EQ(audio.State(id), AudioSystem::VoiceState::Paused);
    EXPECT_FALSE(audio.IsPlaying(id));
    audio.Advance(5.0f);
    EXPECT_EQ(audio.State(id), AudioSystem::VoiceState::Paused) << "paused time does not count";
    audio.Resume(id);
    audio.Advance(0.04f);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Advance(0.02f);
    EXPECT_FALSE(audio.IsPlaying(id));

    // Mixed: a pause or stop fades within a few milliseconds instead of cutting (no click).
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "pause");
        auto v = audio.Play(Level(), {.loop = true});
        MixLeft(audio, 100);
        stop ? audio.Stop(v) : audio.Pause(v);
        EXPECT_FALSE(audio.IsPlaying(v)) << "reads as not playing at once";
        std::vector<float> fade = MixLeft(audio, 400);
        EXPECT_GT(fade[0], 0.4f);
        for (size_t i = 1; i < fade.size(); ++i)
            ASSERT_LE(std::fabs(fade[i] - fade[i - 1]), 0.01f);
        EXPECT_EQ(fade.back(), 0.0f);
        EXPECT_EQ(MixLeft(audio, 100)[50], 0.0f);
        EXPECT_EQ(audio.voiceCount(), stop ? 0 : 1);
        if (!stop) audio.Stop(v);
    }
}

TEST(AudioSystemTest, AdvanceIsIgnoredWhileADevicePulls) {
    AudioSystem audio;
    audio.SetDevicePulls(true);
    auto id = audio.Play(Level());
    audio.Advance(1.0f);
    EXPECT_TRUE(audio.IsPlaying(id));
}

TEST(AudioSystemTest, RecordsPlaysAndReportsUnknownClipsOnce) {
    AudioSystem audio;
    audio.Play(audio.FindClip("money"), {.volume = 0.3f, .pitch = 1.05f});
    audio.Play(audio.FindClip("music"), {.loop = true});
    auto played = audio.played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].clip, "money");
    EXPECT_FLOAT_EQ(played[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.05f);
    EXPECT_TRUE(played[1].loop);

    LogCapture log;
    EXPECT_EQ(audio.FindClip("trumpet"), nullptr);
    EXPECT_EQ(audio.FindClip("trumpet"), nullptr);
    EXPECT_EQ(audio.Play(nullptr), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"trumpet\""));
}

// Without synthesis (headless) the game's clips are silent stand-ins that play, loop and end
// on the same clock as the real ones, and mix to silence.
TEST(AudioSystemTest, WithoutSynthesisClipsAreSilentAndKeepTheirLength) {
    AudioSystem audio;
    audio.SetSynthesis(false);
    auto money = audio.FindClip("money");
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(money->silent());
    EXPECT_FLOAT_EQ(money->length(), 0.5f);
    auto id = audio.Play(money);
    auto music = audio.Play(audio.FindClip("music"), {.loop = true});
    audio.Advance(0.49f);
    EXPECT_TRUE(audio.IsPlaying(id));
    audio.Advance(0.02f);  // crossing 0.5 s here
    EXPECT_FALSE(audio.IsPlaying(id));
    for (float v : MixLeft(audio, 44100))
        ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_EQ(audio.FindClip("trumpet"), nullptr) << "unknown names stay unknown";
}

}  // namespace
}  // namespace isle
