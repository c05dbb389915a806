/*
 * Checks how a sound source on a game object drives the engine's audio system. Clips are started,
 * paused, stopped or changed through the source, frames are run to move the audio clock, and the
 * result is read from the source's playing state, the count of live voices and the list of plays
 * so far.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/base/Log.h"

namespace isle {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
  protected:
    // The engine member is built before this body runs, so the clip can be registered here and
    // every test can play it by name.
    AudioSourceTest() {
        // A tenth of a second: ends during the 6th frame at 1/60 s.
        engine.audio().AddClip(std::make_shared<const AudioClip>(
            "tenth", std::vector<float>(AudioClip::SampleRate / 10, 0.5f)));
    }
    AudioSource& MakeSource(bool active = true) {
        GameObject& o = engine.CreateObject("speaker");
        // Set before the component is added, so that a source made inactive can be configured
        // before it first wakes.
        o.SetActive(active);
        return o.AddComponent<AudioSource>();
    }
    Engine engine;
};

TEST_F(AudioSourceTest, OneShotPlaysItsLengthOnRealTime) {
    AudioSource& source = MakeSource();
    engine.time().timeScale = 0;  // a paused game still hears its buttons
    source.PlayOneShot("tenth");
    // Five frames come to 0.083 s, short of the clip's 0.1 s. Time scale is 0, so only unscaled
    // time can end it.
    engine.RunFrames(5, kFrame);
    EXPECT_TRUE(source.isPlaying());
    engine.RunFrames(1, kFrame);  // crossing 0.1 s here
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAtTheSourceVolumeTimesTheirScale) {
    AudioSource& source = MakeSource();
    source.volume = 0.5f;
    source.PlayOneShot("tenth", 0.4f);
    source.PlayOneShot(engine.audio().FindClip("tenth"), 0.2f);
    source.mute = true;
    source.PlayOneShot("tenth");
    auto played = engine.audio().played();
    ASSERT_EQ(played.size(), 3u);
    // Source volume times the scale of the call: 0.5 * 0.4 = 0.2, then 0.5 * 0.2 = 0.1. No frame
    // has run, so all three voices are still alive when counted.
    EXPECT_FLOAT_EQ(played[0].volume, 0.2f);
    EXPECT_FLOAT_EQ(played[1].volume, 0.1f);
    EXPECT_FLOAT_EQ(played[2].volume, 0.0f) << "muted plays on silently";
    EXPECT_EQ(engine.audio().voiceCount(), 3);
}

TEST_F(AudioSourceTest, PitchChangedDuringPlayTakesEffect) {
    AudioSource& source = MakeSource();
    source.PlayOneShot("tenth");
    engine.RunFrames(1, kFrame);
    source.pitch = 2;  // picked up in this frame's late calls
    // At pitch 1 the four frames would read only 0.067 s and the clip would still be playing.
    engine.RunFrames(3, kFrame);
    EXPECT_FALSE(source.isPlaying()) << "1/60 s at pitch 1, then 3/60 s at pitch 2 read 0.117 s";
}

TEST_F(AudioSourceTest, MusicPausesResumesAndStops) {
    AudioSource& music = MakeSource();
    music.clip = "music";
    music.loop = true;
    music.Play();
    engine.RunSeconds(20.0f);
    EXPECT_TRUE(music.isPlaying()) << "a looping clip plays past its 16 s";

    music.Pause();
    EXPECT_FALSE(music.isPlaying());
    music.Play();  // resumes rather than starting a second voice
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(engine.audio().voiceCount(), 1);
    // Resuming is not recorded as a new play, so the list still holds just the first one.
    EXPECT_EQ(engine.audio().played().size(), 1u);

    music.Pause();
    music.UnPause();
    EXPECT_TRUE(music.isPlaying());
    music.PlayOneShot("tenth");
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(engine.audio().voiceCount(), 0) << "stop ends the one-shots too";

    music.Play();
    music.Play();  // a playing source starts over, still with one voice
    EXPECT_EQ(engine.audio().voiceCount(), 1);
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsActivation) {
    // The object starts inactive because playOnAwake acts on activation, and the clip and flags
    // must be in place by then.
    AudioSource& source = MakeSource(/*active=*/false);
    source.clip = "music";
    source.loop = true;
    source.playOnAwake = true;
    EXPECT_FALSE(source.isPlaying());
    source.gameObject().SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(engine.audio().voiceCount(), 0);
}

TEST_F(AudioSourceTest, UnknownOrEmptyClipPlaysNothing) {
    AudioSource& source = MakeSource();
    source.Play();
    // Capturing starts after the play with no clip set, so the logged line can only come from the
    // unknown name.
    LogCapture log;
    source.clip = "nope";
    source.Play();
    source.PlayOneShot("nope");
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.Contains("\"nope\""));
}

}  // namespace
}  // namespace isle
