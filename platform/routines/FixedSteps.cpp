#include "platform/routines/FixedSteps.h"

#include <algorithm>
#include <cmath>

namespace isle {

int FixedSteps::Advance(double realSeconds) {
    if (!(realSeconds > 0)) return 0;  // a clock that stood still or ran back, or NaN
    left_ += realSeconds;
    // A hair of slack: sixty frames of 1/60 s add up to a little under one second in floating
    // point, which must still make sixty steps and not fifty-nine.
    const double slack = 1e-9;
    double due = std::floor((left_ + slack) / step_);
    if (due > maxSteps_) {
        left_ = 0;
        return maxSteps_;
    }
    left_ = std::max(0.0, left_ - due * step_);
    return static_cast<int>(due);
}

}  // namespace isle
