#include "app/StepLoop.h"

#include "platform/Engine.h"

namespace isle {

int RunDueSteps(Engine& engine, FixedSteps& steps, double realSeconds, InputScript& script,
                const StepHooks& hooks) {
    const int due = steps.Advance(realSeconds);
    for (int i = 0; i < due; ++i) {
        if (i == due - 1 && hooks.beforeLastStep) hooks.beforeLastStep();
        // Run time, not scaled game time: a script can still press through a paused panel.
        script.Feed(engine.input(), engine.time().unscaledTime, engine.input().screenSize.y);
        if (hooks.beforeStep) hooks.beforeStep();
        engine.Step(steps.step());
        if (hooks.afterStep) hooks.afterStep();
    }
    return due;
}

}  // namespace isle
