#pragma once
// What the marketing-scene directors share: reading their keys, the touch hand that follows the
// pointer, the store wipe, the island steps their presets and beats are made of, and the two
// shapes of timed tween their camera and object moves take.
//
// Keys: each director tests its keys in a fixed order every frame (several in one frame run in
// that order), then updates the hand. Only the main-row digits and letters are read; the window
// never turns number-pad keys into digits.

#include <functional>
#include <initializer_list>
#include <vector>

#include "Scripts/presentation/ScaleTween.h"
#include "platform/base/Math.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/routines/Routine.h"

namespace isle {

class Canvas;
class CustomerManager;
class CustomerPoint;
class GameObject;
class ProductionUpgrade;
class UnlockWorkerBox;

namespace creative {

// The main-row digit key 0..9.
KeyCode Digit(int digit);
// Whether `key` went down this frame.
bool Pressed(KeyCode key);

// The touch hand: the toggle flips its active state; the update (run after the keys) plays
// "Ani_CreativeHand_Touch" on a press and "Ani_CreativeHand_TouchFinish" on a release, and puts
// the hand where the pointer is on `canvas` (through the canvas's camera). An inactive hand
// neither plays nor moves.
void FlipHand(GameObject* hand);
void UpdateHand(GameObject* hand, Canvas* canvas);

// Deletes every key of the run's store (the marketing scenes run on a store of their own);
// `save` flushes the deletion at once.
void WipeStore(bool save);
// Writes `level` under the station menu's key, where the menu reads its level when created.
void StoreLevel(const ProductionUpgrade& menu, int level);

// Opens a customer point: one that is still closed is marked open, the board's list of open
// points is rebuilt and a customer is sent to it at once. An open point is left alone.
void OpenCustomerPoint(CustomerManager& manager, CustomerPoint& point);
// Shows worker boxes: all are activated first, then all unlocked, in the order given. Empty
// entries are passed over.
void ShowWorkerBoxes(std::initializer_list<UnlockWorkerBox*> boxes);

// Tweens on `clock` (Scripts/presentation/ScaleTween.h). t = clamp(elapsed / duration, 0, 1);
// `apply(t)` shows the value at t.
// Pattern A: while elapsed < duration { elapsed += dt; apply(t); next frame }; then apply(1),
// the end value exactly.
Routine PatternA(float duration, std::function<void(float)> apply,
                 TweenClock clock = TweenClock::Scaled);
// Pattern B: loop { if elapsed >= duration leave; apply(t); elapsed += dt; next frame }. Its
// first frame shows the start value; with `snap` it applies t = 1 when it leaves, without it
// the last value shown falls short by up to one frame's step.
Routine PatternB(float duration, bool snap, std::function<void(float)> apply,
                 TweenClock clock = TweenClock::Scaled);

// Interpolation that gives exactly `a` at t = 0 and exactly `b` at t = 1.
float Mix(float a, float b, float t);
Vector3 Mix(Vector3 a, Vector3 b, float t);
// 3t² − 2t³.
float Smoothstep(float t);

}  // namespace creative
}  // namespace isle

namespace isle {

class Animator;
class CustomerControl;
class OrderBubble;
class Transform;

namespace creative {

// A staged customer of the V scenes: a copy of a uniformly drawn template that belongs to
// `manager`, wants `amount` coconuts and walks at `speed`; its emoji timer reports to the
// manager too. The caller places it, enables its agent and sends it.
CustomerControl* CopyStagedCustomer(const std::vector<Ref<CustomerControl>>& templates,
                                    CustomerManager& manager, float speed, int amount);
// Whether a staged customer's walk has ended: no path pending, within its stopping distance,
// and no path left or standing still.
bool HasArrived(const CustomerControl& customer);
// Binds `customer` to the manager's first customer point with `bubble` as its order bubble,
// then posts `orders` delivery tasks for it.
void HandOverOrder(CustomerControl& customer, CustomerManager& manager, OrderBubble& bubble,
                   int orders);
// The figure an animator belongs to: the nearest object at or above it with a navigation
// agent, else the animator's parent, else its own object.
Transform& FigureOf(Animator& animator);

}  // namespace creative
}  // namespace isle
