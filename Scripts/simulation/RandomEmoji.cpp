/*
 * Shows random emojis over a customer, using the template lists of the CustomerManager. Start
 * picks the anchor and, if startWithBadEmo is set, launches a timer that rolls for an unhappy
 * emoji after each random wait. ShowGoodEmoji rolls for a happy one and clears the flag that keeps
 * the timer going.
 */
#include "Scripts/simulation/RandomEmoji.h"

#include "Managers/CustomerManager.h"
#include "Scripts/simulation/CustomerControl.h"
#include "platform/Engine.h"
#include "platform/base/Random.h"

namespace isle {

ISLE_COMPONENT(RandomEmoji) {
    c.Field("emojiTransform", &RandomEmoji::emojiTransform);
    c.Field("emojiHappyChance", &RandomEmoji::emojiHappyChance);
    c.Field("emojiBadChance", &RandomEmoji::emojiBadChance);
    c.Field("badMin", &RandomEmoji::badMin);
    c.Field("badMax", &RandomEmoji::badMax);
    c.Field("shouldShowBadEmoji", &RandomEmoji::shouldShowBadEmoji);
    c.Field("currentEmoji", &RandomEmoji::currentEmoji);
    c.Field("startWithBadEmo", &RandomEmoji::startWithBadEmo);
    c.Field("customerManager", &RandomEmoji::customerManager);
    c.Method("ShowGoodEmoji", &RandomEmoji::ShowGoodEmoji);
}

namespace {

// nullptr when there is nothing to show (no templates, or an empty entry).
GameObject* ShowEmoji(const std::vector<Ref<GameObject>>& templates, Transform& anchor) {
    // Checked before the draw, as an empty list has no valid index.
    if (templates.empty()) return nullptr;
    const int i = Random::Range(0, static_cast<int>(templates.size()));
    const GameObject* original = templates[static_cast<size_t>(i)].get();
    if (!original) return nullptr;
    GameObject& emoji = Instantiate(*original, &anchor);
    emoji.transform().localPosition = Vector3::zero();
    // Removal is scheduled at creation, so neither caller has to clean up.
    Destroy(emoji, 5);
    return &emoji;
}

}  // namespace

void RandomEmoji::Start() {
    if (auto* customer = GetComponent<CustomerControl>()) emojiTransform = customer->emojiTransform;
    if (startWithBadEmo) StartCoroutine(BadEmojiCoro());
}

Routine RandomEmoji::BadEmojiCoro() {
    // Waits before the first roll, so no unhappy emoji shows the moment the customer appears.
    co_await Seconds(Random::Range(badMin, badMax));
    for (;;) {
        // At the default chance of 0.4 and waits of 1 to 10 s, 5.5 s on average, an unhappy emoji
        // comes about every 14 s.
        if (Random::value() <= emojiBadChance) ShowBadEmoji();
        const float wait = Random::Range(badMin, badMax);
        if (!shouldShowBadEmoji) co_return;
        co_await Seconds(wait);
    }
}

void RandomEmoji::ShowBadEmoji() {
    if (!customerManager) return;
    // Falls back to this object's own transform when the customer gave no anchor.
    Transform& anchor = emojiTransform ? emojiTransform->transform() : transform();
    currentEmoji = ShowEmoji(customerManager->badEmojis, anchor);
}

void RandomEmoji::ShowGoodEmoji() {
    // Cleared before the roll, so the timer is told to end even when no happy emoji is shown.
    shouldShowBadEmoji = false;  // the timer ends at its next tick
    if (Random::value() <= emojiHappyChance && customerManager) {
        Transform& anchor = emojiTransform ? emojiTransform->transform() : transform();
        currentEmoji = ShowEmoji(customerManager->goodEmojis, anchor);
    }
}

}  // namespace isle
