/*
 * Plays effects and music through two separate sources and survives scene loads as a single
 * instance. It works from its own copies of the off flags, taken from DataManager in Awake, so a
 * changed setting has no effect until the matching update method is called. Effects test their
 * flag at the moment of playing, while music is paused or resumed when its setting is updated.
 */
#include "Managers/SoundManager.h"

#include "Managers/DataManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Haptics.h"
#include "platform/base/Random.h"

namespace isle {

ISLE_COMPONENT(SoundManager) {
    c.Field("efxSource", &SoundManager::efxSource);
    c.Field("musicSource", &SoundManager::musicSource);
    c.Field("lowPitchRange", &SoundManager::lowPitchRange);
    c.Field("highPitchRange", &SoundManager::highPitchRange);
    c.Field("m_sfx_isOff", &SoundManager::m_sfx_isOff);
    c.Field("m_music_isOff", &SoundManager::m_music_isOff);
    c.Field("audio_button", &SoundManager::audio_button);
    c.Field("audio_box", &SoundManager::audio_box);
    c.Field("audio_missionCompleted", &SoundManager::audio_missionCompleted);
    c.Field("audio_bubble", &SoundManager::audio_bubble);
    c.Field("audio_money", &SoundManager::audio_money);
    c.Field("audio_upgrade", &SoundManager::audio_upgrade);
    c.Method("PlaybuttonSound", &SoundManager::PlaybuttonSound);
    c.Method("PlayBoxSound", &SoundManager::PlayBoxSound);
    c.Method("PlayMissionCompletedSound", &SoundManager::PlayMissionCompletedSound);
    c.Method("PlayBubbleSound", &SoundManager::PlayBubbleSound);
    c.Method("PlayMoneySound", &SoundManager::PlayMoneySound);
    c.Method("PlayUpgradeSound", &SoundManager::PlayUpgradeSound);
    c.Method("PlayVibrationLight", &SoundManager::PlayVibrationLight);
    c.Method("PlayVibrationMedium", &SoundManager::PlayVibrationMedium);
    c.Method("PlayVibrationHeavy", &SoundManager::PlayVibrationHeavy);
    c.Method("PlayMusic", &SoundManager::PlayMusic);
    c.Method("PauseMusic", &SoundManager::PauseMusic);
    c.Method("ResumeMusic", &SoundManager::ResumeMusic);
    c.Method("StopSfx", &SoundManager::StopSfx);
    c.Method("UpdateSfxSetting", &SoundManager::UpdateSfxSetting);
    c.Method("UpdateMusicSetting", &SoundManager::UpdateMusicSetting);
}

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Awake() {
    if (!instance) {
        DontDestroyOnLoad(gameObject());
        instance = this;
        // The saved data is created first; without it the sound stays muted.
        if (DataManager* data = DataManager::instance) {
            // The flags must be copied before PlayMusic below, which tests the music flag to
            // decide whether to start.
            m_sfx_isOff = data->m_isSfxOff;
            m_music_isOff = data->m_isMusicOff;
        }
        PlayMusic();
    } else if (instance != this) {
        Destroy(gameObject());
    }
}

void SoundManager::OnDestroy() {
    // A duplicate being destroyed leaves the live instance in place.
    if (instance == this) instance = nullptr;
}

void SoundManager::PlaySingle(const std::string& clip) {
    // A muted game, a clip name left empty or a missing source ends the call quietly, so callers
    // need no checks of their own.
    if (m_sfx_isOff || clip.empty() || !efxSource) return;
    efxSource->PlayOneShot(clip, Random::Range(0.2f, 0.4f));
}

void SoundManager::RandomizeSfx(const std::vector<std::string>& clips) {
    // The empty list is refused before the draw, as there would be no valid index to pick.
    if (m_sfx_isOff || clips.empty() || !efxSource) return;
    int index = Random::Range(0, static_cast<int>(clips.size()));
    float pitch = Random::Range(lowPitchRange, highPitchRange);
    // The pitch is a property of the source, not an argument of PlayOneShot, so it has to be set
    // before the clip is played.
    efxSource->pitch = pitch;
    efxSource->PlayOneShot(clips[static_cast<size_t>(index)], 1.0f);
}

void SoundManager::PlaybuttonSound() {
    PlaySingle(audio_button);
}
void SoundManager::PlayBoxSound() {
    PlaySingle(audio_box);
}
void SoundManager::PlayMissionCompletedSound() {
    PlaySingle(audio_missionCompleted);
}
void SoundManager::PlayBubbleSound() {
    PlaySingle(audio_bubble);
}
void SoundManager::PlayMoneySound() {
    PlaySingle(audio_money);
}
void SoundManager::PlayUpgradeSound() {
    PlaySingle(audio_upgrade);
}

// The three vibration methods go straight to Haptics; neither the sound flag nor the music flag
// affects them.
void SoundManager::PlayVibrationLight() {
    Haptics::Light();
}
void SoundManager::PlayVibrationMedium() {
    Haptics::Medium();
}
void SoundManager::PlayVibrationHeavy() {
    Haptics::Heavy();
}

void SoundManager::PlayMusic() {
    // The isPlaying test makes repeated calls harmless: music that is already running is not
    // started again.
    if (!m_music_isOff && musicSource && !musicSource->isPlaying()) musicSource->Play();
}

void SoundManager::PauseMusic() {
    // Does not look at the music flag, so it works both for switching music off and for a pause
    // while music is allowed.
    if (musicSource && musicSource->isPlaying()) musicSource->Pause();
}

void SoundManager::ResumeMusic() {
    // Tests the flag again, so music the player has switched off stays silent when some other code
    // asks to resume.
    if (!m_music_isOff && musicSource && !musicSource->isPlaying()) musicSource->Play();
}

void SoundManager::StopSfx() {
    if (efxSource && efxSource->isPlaying()) efxSource->Stop();
}

void SoundManager::UpdateSfxSetting() {
    // Affects effects started from now on; one that is already sounding runs on unless StopSfx is
    // called. Without DataManager the present flag is kept.
    if (DataManager* data = DataManager::instance) m_sfx_isOff = data->m_isSfxOff;
}

void SoundManager::UpdateMusicSetting() {
    // The setting must already be changed in DataManager when this is called. The copy comes first
    // because ResumeMusic tests m_music_isOff and would refuse to play on the old value.
    if (DataManager* data = DataManager::instance) m_music_isOff = data->m_isMusicOff;
    if (m_music_isOff)
        PauseMusic();
    else
        ResumeMusic();
}

}  // namespace isle
