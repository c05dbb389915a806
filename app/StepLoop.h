#pragma once
// The game's steps after one shown frame, as the window runs them: whole fixed 1/60 s steps
// (platform/routines/FixedSteps.h), each fed the scripted input due by its game time first. The
// headless run takes one step a frame the same way; the tests run this at any screen's pace to
// show the game does not depend on it.

#include <functional>

#include "platform/core/InputScript.h"
#include "platform/routines/FixedSteps.h"

namespace isle {

class Engine;

struct StepHooks {
    std::function<void()> beforeLastStep;  // e.g. remembering poses to draw between two steps
    std::function<void()> beforeStep;      // e.g. a player that acts on the state it sees
    std::function<void()> afterStep;       // e.g. a report that follows every step
};

// Runs the steps due after a shown frame of `realSeconds`; returns how many ran.
int RunDueSteps(Engine& engine, FixedSteps& steps, double realSeconds, InputScript& script,
                const StepHooks& hooks = {});

}  // namespace isle
