#pragma once
// Optional emoji timer for crowd customers: pops unhappy emojis at random intervals until a
// happy one ends it.

#include "platform/core/Component.h"

namespace isle {

class CustomerManager;

class RandomEmoji : public Component {
  public:
    Ref<GameObject> emojiTransform;  // taken from the CustomerControl on the first frame
    float emojiHappyChance = 0.4f;
    float emojiBadChance = 0.4f;     // chance of an unhappy emoji per tick
    float badMin = 1;                // seconds
    float badMax = 10;               // seconds
    bool shouldShowBadEmoji = true;  // the timer runs while true
    Ref<GameObject> currentEmoji;
    bool startWithBadEmo = false;          // set in the scene
    Ref<CustomerManager> customerManager;  // source of the emoji templates

    void Start() override;
    void ShowGoodEmoji();

  private:
    Routine BadEmojiCoro();
    void ShowBadEmoji();
};

}  // namespace isle
