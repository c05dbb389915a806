#pragma once
// The motion a figure's clip stands for, as the drawer shows it: the scenes' animators name
// clips ("worker_walk", "customer_b_carryidle", "boat_a_idle", "cow_walk") that have no frames of
// their own, so each is drawn as a pose of the figure's sprites, computed from the clip's
// family (the name before the action), its action (the last word) and how far it has played.
//
// A pose moves the whole figure about its feet (lift, squash, a lean), the hand apart from the
// body (raised under a load, swung in a throw, chopping), and the load (what the figure holds
// above its head) along the throw's wind-up. Walking clips bob only as fast as the figure moves,
// so a walker that stands stays put and one that sets off eases into its stride; an idle clip on
// a figure that moves is drawn walking (customers leave in their carrying pose). Boats ride a
// swell that depends on game time and place only, never on a frame's length.
//
// Units: world units (a figure is about 2 tall), radians; "forward" is the side the figure faces.

#include <string_view>

#include "platform/base/Math.h"

namespace isle {

class Animator;

enum class MotionFamily { Person, Boat, Cow };
enum class MotionAction {
    None,  // a clip this drawer does not know: drawn still
    Idle,
    StandIdle,
    Walk,
    CarryIdle,
    CarryWalk,
    CrazyWalk,
    Throw,
    Handling,
    Mining,
};

struct ClipMotion {
    MotionFamily family = MotionFamily::Person;
    MotionAction action = MotionAction::None;
    float stepsPerPass = 2;  // footfalls in one pass of the clip
    bool overhead = false;   // carries its load on its head (workers do; customers hug theirs)
    // Parses "family_action" ("worker_carrywalk", "customer_a_idle"); unknown actions are None.
    static ClipMotion Of(std::string_view clip);
};

struct FigurePose {
    float lift = 0;                  // the figure rises, world units
    float squashX = 1, squashY = 1;  // about the feet
    float lean = 0;                  // radians about the feet, positive toward forward
    Vector2 hand;                    // the hand's offset from its rest: x forward, y up
    float handTurn = 0;              // radians, positive toward forward
    Vector2 load;                    // a held load's offset from where the game holds it
    float shadow = 1;                // the shadow's size under a lifted figure

    bool still() const;
    static FigurePose Mix(const FigurePose& a, const FigurePose& b, float t);  // t = 0: a
};

struct MotionInput {
    float phase = 0;     // passes of the clip since it began (normalized time)
    float speed = 0;     // how fast the figure moves over the ground, units per second
    double seconds = 0;  // game time, for the swell
    float place = 0;     // the figure's x, so that boats side by side ride different waves
};

// The pose of one clip.
FigurePose PoseOf(const ClipMotion& clip, const MotionInput& in);

// The pose an animator shows: its clip's, eased in from the clip it left over the first
// kEaseSeconds of the new one. `phase` replaces the animator's normalized time (for drawing
// between two steps); a negative value takes the animator's own.
constexpr float kEaseSeconds = 0.15f;
FigurePose PoseOf(const Animator& animator, float speed, double seconds, float place,
                  float phase = -1);

// How far a load swings on the thrower's arm, world units from the arm's turning point.
constexpr float kArmReach = 0.6f;
// How much higher than the game holds it a load carried on the head is drawn, so that it sits
// on the head instead of in it; nothing by the throw's release, where the game's flight begins.
constexpr float kLoadRaise = 0.1f;

}  // namespace isle
