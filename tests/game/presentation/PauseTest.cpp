// Which presentation effects keep moving while the game is paused (global time scale 0): the
// ones on real time do, the ones on game time freeze where they are.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/presentation/AppearScript.h"
#include "Scripts/presentation/BiggerAndSmaller.h"
#include "Scripts/presentation/ButtonPressEffect.h"
#include "Scripts/presentation/CowMovement.h"
#include "Scripts/presentation/FadeInControl.h"
#include "Scripts/presentation/Rotate.h"
#include "Scripts/presentation/SasimiChoppingEffectScript.h"
#include "Scripts/presentation/TreeBendEffectScript.h"
#include "Scripts/presentation/UIAppearScript.h"
#include "Scripts/presentation/UIBoune.h"
#include "Scripts/presentation/UIPopUpEffect.h"
#include "Scripts/presentation/UIShaker.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace isle {
namespace {

using Probe = std::function<float()>;

// Each case sets up one effect on `go` (active, in a running engine) and returns what to watch.
struct Case {
    // Serves twice: it names the object created for the case and opens the failure messages, since
    // one test runs the whole table.
    const char* name;
    // Selects the check made during the pause: true expects the watched value to differ after six
    // paused frames, false expects it to be bit-for-bit the same.
    bool keepsMoving;
    // The returned Probe holds references to the object or its components, so it may only be
    // called while that case's engine is alive.
    std::function<Probe(Engine&, GameObject&)> setUp;
};

// Captures the object by reference and reads the scale at the time of the call, so one probe can
// be sampled before, during and after the pause.
Probe ScaleY(GameObject& go) {
    return [&go] { return go.transform().localScale.y; };
}

template <class T>
T& Add(GameObject& go) {
    return go.AddComponent<T>();
}

// Rows that must set fields before the effect starts switch the object off, add and configure the
// component, then switch it on. The others add it to the active object and work from there.
const Case kCases[] = {
    {"UIBoune entrance", true,
     [](Engine&, GameObject& go) { return Add<UIBoune>(go), ScaleY(go); }},
    {"UIBoune keep bounce", true,
     [](Engine&, GameObject& go) {
         // The bounce picks its loop when it is enabled, so keepBounding has to be set while the
         // object is still inactive.
         go.SetActive(false);
         Add<UIBoune>(go).keepBounding = true;
         go.SetActive(true);
         return ScaleY(go);
     }},
    {"UIBoune interval bounce", true,
     [](Engine&, GameObject& go) {
         go.SetActive(false);
         auto& b = Add<UIBoune>(go);
         b.intervalBouncing = true;
         // Without a wait between bounces the scale is under way within the three warm-up frames.
         // UIBouneTest shows the unset interval still waiting at rest after half a second, far
         // longer than the 15 frames of a case.
         b.interval = 0;
         go.SetActive(true);
         return ScaleY(go);
     }},
    {"UIBoune breathing", false,
     [](Engine&, GameObject& go) {
         go.SetActive(false);
         Add<UIBoune>(go).stableBiggerSmaller = true;
         go.SetActive(true);
         return ScaleY(go);
     }},
    {"UIPopUpEffect", true,
     [](Engine&, GameObject& go) {
         Add<UIPopUpEffect>(go).effectSpeed = 1;
         return ScaleY(go);
     }},
    {"FadeInControl", true,
     [](Engine&, GameObject& go) {
         go.SetActive(false);
         auto& image = Add<Image>(go);
         // The fade starts from the opacity it finds, so starting at 0 gives the alpha a distance
         // to cover.
         image.color.a = 0;
         auto& fade = Add<FadeInControl>(go);
         fade.fadeInImage = &image;
         fade.speed = 1;
         go.SetActive(true);
         return Probe([&image] { return image.color.a; });
     }},
    {"UIAppearScript", false,
     [](Engine&, GameObject& go) {
         Add<UIAppearScript>(go);
         return ScaleY(go);
     }},
    {"ButtonPressEffect", false,
     [](Engine&, GameObject& go) {
         // Adding the component is not enough for this one: the squash runs when a press is
         // started.
         Add<ButtonPressEffect>(go).StartPressedEffect();
         return ScaleY(go);
     }},
    {"UIShaker", false,
     [](Engine&, GameObject& go) {
         auto& shaker = Add<UIShaker>(go);
         shaker.Amplitude = 10;
         shaker.Frequency = 5;
         // Five seconds outlast the whole case: 3 + 6 + 6 frames of 1/60 s are a quarter of a
         // second, so the shake cannot end by itself while it is watched.
         shaker.StartCoroutine(shaker.Shake(5));
         return Probe([&go] { return go.transform().localPosition.x; });
     }},
    {"AppearScript", false,
     [](Engine&, GameObject& go) {
         Add<AppearScript>(go).speed = 1;
         return ScaleY(go);
     }},
    {"BiggerAndSmaller", false,
     [](Engine&, GameObject& go) {
         Add<BiggerAndSmaller>(go);
         return ScaleY(go);
     }},
    {"SasimiChoppingEffectScript", false,
     [](Engine& e, GameObject& go) {
         go.SetActive(false);
         GameObject& knife = e.CreateObject("Knife", &go.transform());
         GameObject& fish = e.CreateObject("Fish", &go.transform());
         auto& chop = Add<SasimiChoppingEffectScript>(go);
         // Knife and fish are handed over while the object is inactive, because enabling the
         // script starts the chopping with them.
         chop.knifeObj = &knife;
         chop.fishObj = &fish;
         go.SetActive(true);
         // The knife first travels sideways to its place beside the fish, so x is what changes in
         // these early frames; the stroke itself runs along z.
         return Probe([&knife] { return knife.transform().localPosition.x; });
     }},
    {"TreeBendEffectScript fade", false,
     [](Engine&, GameObject& go) {
         auto& sprite = Add<SpriteRenderer>(go);
         // The sprite is added first because the script looks for it when it is added. Disabling
         // then starts the watched fade, which takes about half a second, twice the length of the
         // case.
         Add<TreeBendEffectScript>(go).SetEnabled(false);
         return Probe([&sprite] { return sprite.GetFloat("_BendAmount"); });
     }},
    {"Rotate on real time", true,
     [](Engine&, GameObject& go) {
         auto& r = Add<Rotate>(go);
         r.speed = 1;
         r.eulerAngles = {0, 90, 0};
         // This flag is the one setting that differs from the game-time row below, so the two rows
         // together pin the choice of clock.
         r.isUnscaledDeltaTime = true;
         return Probe([&go] { return go.transform().localRotation.y; });
     }},
    {"Rotate on game time", false,
     [](Engine&, GameObject& go) {
         auto& r = Add<Rotate>(go);
         r.speed = 1;
         r.eulerAngles = {0, 90, 0};
         return Probe([&go] { return go.transform().localRotation.y; });
     }},
    {"CowMovement", false,
     [](Engine&, GameObject& go) {
         auto& cow = Add<CowMovement>(go);
         // With no standing time the cow can set off during the warm-up frames instead of waiting
         // in place.
         cow.standTime = 0;
         // Adding x and z lets one number follow a walk along either ground axis.
         return Probe([&go] { return go.transform().position().x + go.transform().position().z; });
     }},
};

// Samples the probe three times: after the warm-up, after six paused frames and after six resumed
// ones. The first pair tests the pause, the second the recovery.
TEST(PauseTest, RealTimeEffectsKeepMovingAtTimeScaleZeroAndGameTimeEffectsStop) {
    for (const Case& c : kCases) {
        // Built inside the loop, so each case's engine is destroyed before the next one is made
        // and no routine carries over.
        Engine engine;
        GameObject& go = engine.CreateObject(c.name);
        Probe probe = c.setUp(engine, go);
        engine.RunFrames(3);  // under way
        Time::SetTimeScale(0);
        const float before = probe();
        engine.RunFrames(6);
        const float paused = probe();
        if (c.keepsMoving)
            EXPECT_NE(paused, before) << c.name << " should keep moving";
        else
            EXPECT_EQ(paused, before) << c.name << " should stop";
        Time::SetTimeScale(1);
        engine.RunFrames(6);
        // Guards the frozen rows against passing for the wrong reason: an effect that had simply
        // finished, or had not started, would also hold still during the pause.
        EXPECT_NE(probe(), paused) << c.name << " moves again when the game resumes";
    }
}

}  // namespace
}  // namespace isle
