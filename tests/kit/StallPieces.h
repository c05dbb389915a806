#pragma once
// Pieces of the service loop that every small test island builds the same way. Each is a
// subtree with its references pointing inside it (and at the task board, "Board"), so it can be
// placed anywhere; the caller sets the position and adds what its island needs beyond these.

#include <string>

#include "tests/kit/SceneBuilder.h"

namespace isle::kit {

// "Circle", hidden: a progress circle sweeping its "Arc" sprite, with `extra` fields.
Node ProgressCircle(Fields extra = {});

// "Bubble": an order bubble showing its hidden "Frame" with an "Icon" sprite (`icon`'s fields)
// and a "Count" text, with `extra` fields.
Node OrderBubble(Fields extra = {}, Fields icon = {});

// A worker figure: an agent (speed 6, stopping at 0.3, radius 0.3), an animator and its
// PlayerControl, carrying on "Hands" one unit up, with a "Head" and a "Hand" sprite; with
// `body`, a "Body" as wide as 1.5 that turns to face the way.
Node Worker(const std::string& name, bool body = false);

// A customer template: an agent left off until it is placed (stopping at 0.1, radius 0.3), an
// animator and its CustomerControl stacking on "Stack" one unit up and showing emojis on
// "Emoji" (at `emojiAt`), with `extra` fields.
Node Customer(const std::string& name, Vector3 emojiAt, Fields extra = {});

}  // namespace isle::kit
