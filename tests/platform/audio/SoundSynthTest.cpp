#include "platform/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace isle {
namespace {

float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += double{v} * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(SoundSynthTest, EveryNamedClipExists) {
    for (std::string_view name :
         {SoundSynth::Button, SoundSynth::Box, SoundSynth::Bubble, SoundSynth::Money,
          SoundSynth::Upgrade, SoundSynth::Star, SoundSynth::Whoosh, SoundSynth::MissionCompleted,
          SoundSynth::Music}) {
        auto clip = SoundSynth::Find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
    }
    EXPECT_EQ(SoundSynth::Find("nothing"), nullptr);
}

TEST(SoundSynthTest, EffectsAreAudibleAndStartAndEndInSilence) {
    for (const auto& clip : SoundSynth::All()) {
        if (clip->name() == SoundSynth::Music) continue;
        SCOPED_TRACE(clip->name());
        const std::vector<float>& s = clip->samples();
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 2.0f) << "an effect is short";
        EXPECT_GT(Rms(s), 0.03f);
        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 1.0f);
        // Silence at both ends, reached smoothly: the first and last millisecond stay quiet.
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        EXPECT_LT(std::fabs(s[1]), 0.01f);
        EXPECT_LT(std::fabs(s[s.size() - 2]), 0.01f);
        for (size_t i = 0; i < 44; ++i)
            ASSERT_LT(std::fabs(s[s.size() - 1 - i]), 0.05f) << i;
    }
}

TEST(SoundSynthTest, TuneLoopsWithoutAJump) {
    auto music = SoundSynth::Find(SoundSynth::Music);
    const std::vector<float>& s = music->samples();
    EXPECT_FLOAT_EQ(music->length(), 16.0f);
    EXPECT_GT(Rms(s), 0.05f);

    // The step from the last sample back to the first is no bigger than the steps inside the
    // tune: a note's tail cut at the loop point would show as a jump here.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    float typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(s.front() - s.back()), typical);
}

// Headless runs play silent clips: they must last exactly as long as the real ones, or a
// one-shot's "is playing" (and whatever waits on it) would end at another frame.
TEST(SoundSynthTest, SilentClipsLastAsLongAsTheBuiltOnes) {
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(name);
        auto silent = SoundSynth::Silent(name);
        ASSERT_NE(silent, nullptr);
        EXPECT_EQ(silent->name(), name);
        EXPECT_TRUE(silent->silent());
        EXPECT_TRUE(silent->samples().empty());
        EXPECT_EQ(silent->sampleCount(), SoundSynth::Find(name)->sampleCount());
    }
    EXPECT_EQ(SoundSynth::Silent("nothing"), nullptr);
}

}  // namespace
}  // namespace isle
