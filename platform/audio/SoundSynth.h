#pragma once
// The game's sounds, synthesised in code so the game needs no audio files. Every clip starts
// and ends at silence (no click at either end); the music is built on a circular buffer, so
// its end runs into its start without a seam when it loops.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace isle {

class SoundSynth {
  public:
    // Clip names, as scenes write them in audio sources' `clip` fields.
    static constexpr std::string_view Button = "button";    // soft tap of a UI button
    static constexpr std::string_view Box = "box";          // an unlock box popping open
    static constexpr std::string_view Bubble = "bubble";    // an order bubble appearing
    static constexpr std::string_view Money = "money";      // coins paid or picked up
    static constexpr std::string_view Upgrade = "upgrade";  // rising chime of a purchase
    static constexpr std::string_view Star = "star";        // sparkle of a star or reward
    static constexpr std::string_view Whoosh = "whoosh";    // something flying past
    static constexpr std::string_view MissionCompleted = "missionCompleted";  // short fanfare
    static constexpr std::string_view Music = "music";  // cheerful 16 s tune made to loop

    static std::vector<std::string_view> Names();  // all of the above
    // The clip of that name, or nullptr when there is none. Each clip is built on its first
    // request (safe from any thread; the music takes a few tens of milliseconds) and shared
    // after that.
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    // A silent clip of that name and length (no samples are made), or nullptr.
    static std::shared_ptr<const AudioClip> Silent(std::string_view name);
    // Every clip, building those not built yet.
    static std::vector<std::shared_ptr<const AudioClip>> All();
};

}  // namespace isle
