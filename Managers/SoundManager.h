#pragma once
// The game's one audio and haptics front: the music that runs across scene loads, one effect
// source for one-shots, the named effect clips and three strengths of vibration. Every other
// component plays sounds only through SoundManager::instance.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace isle {

class AudioSource;

class SoundManager : public Component {
  public:
    // The live instance; null until the first copy is created, cleared when it is destroyed.
    static SoundManager* instance;

    Ref<AudioSource> efxSource;    // plays every effect as a one-shot
    Ref<AudioSource> musicSource;  // the music; clip, looping and volume from the scene
    float lowPitchRange = 0.95f;   // pitch bounds of RandomizeSfx
    float highPitchRange = 1.05f;
    bool m_sfx_isOff = true;  // muted until the instance copies the saved setting
    bool m_music_isOff = true;
    // Effect clips, by name in the audio library; empty plays nothing.
    std::string audio_button;
    std::string audio_box;
    std::string audio_missionCompleted;
    std::string audio_bubble;
    std::string audio_money;
    std::string audio_upgrade;

    void Awake() override;
    void OnDestroy() override;

    // One-shot at a random volume scale in [0.2, 0.4].
    void PlaySingle(const std::string& clip);
    // One of `clips` at a random pitch (which stays on the source), full volume scale.
    void RandomizeSfx(const std::vector<std::string>& clips);
    void PlaybuttonSound();
    void PlayBoxSound();
    void PlayMissionCompletedSound();
    void PlayBubbleSound();
    void PlayMoneySound();
    void PlayUpgradeSound();
    void PlayVibrationLight();
    void PlayVibrationMedium();
    void PlayVibrationHeavy();
    void PlayMusic();
    void PauseMusic();
    void ResumeMusic();
    void StopSfx();
    void UpdateSfxSetting();
    void UpdateMusicSetting();
};

}  // namespace isle
