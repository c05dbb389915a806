/*
 * Builds small object trees for test scenes to place where they need them. Each function returns
 * one Node whose component fields name its own parts through Here, so the references are worked
 * out from wherever the piece ends up. The worker's customerManager is the exception: it is a
 * fixed Path, so a scene with a worker needs its "Board" at the root.
 */
#include "tests/kit/StallPieces.h"

namespace isle::kit {
Node ProgressCircle(Fields extra) {
    return Node("Circle")
        .Inactive()
        .With("ProgressCircle", Fields{{"doneCircle", Here("Arc")}} + extra)
        .Child(Node("Arc").With("SpriteRenderer"));
}

Node OrderBubble(Fields extra, Fields icon) {
    return Node("Bubble")
        .With("OrderBubble", std::move(extra) + Fields{{"spriteRenderer", Here("Frame/Icon")},
                                                       {"orderText", Here("Frame/Count")},
                                                       {"bubbleObj", Here("Frame")}})
        .Child(Node("Frame")
                   .Inactive()
                   .Child(Node("Icon").With("SpriteRenderer", std::move(icon)))
                   .Child(Node("Count").With("TextMesh")));
}

Node Worker(const std::string& name, bool body) {
    Fields control{{"agent", Here()},
                   {"customerManager", Path("Board")},
                   {"animator", Here()},
                   {"stackingPoint", Here("Hands")}};
    // SpriteBody and the Body child added below hang on the same flag. Keep them together, or the
    // field would name an object that isn't there.
    if (body) control.push_back({"SpriteBody", Here("Body")});
    control.push_back({"SpriteHead", Here("Head")});
    control.push_back({"SpriteRightHand", Here("Hand")});
    Node worker(name);
    worker.With("NavMeshAgent", {{"speed", 6}, {"stoppingDistance", 0.3f}, {"radius", 0.3f}})
        .With("Animator")
        .With("PlayerControl", std::move(control))
        .Child(Node("Hands").At(0, 1, 0));
    if (body) worker.Child(Node("Body").Scaled(1.5f, 1, 1));
    return worker.Child(Node("Head")).Child(Node("Hand").With("SpriteRenderer"));
}

Node Customer(const std::string& name, Vector3 emojiAt, Fields extra) {
    Node emoji("Emoji");
    // At is skipped for a zero offset, which leaves Emoji at the node's default position.
    if (emojiAt != Vector3::zero()) emoji.At(emojiAt);
    return Node(name)
        .WithDisabled("NavMeshAgent", {{"stoppingDistance", 0.1f}, {"radius", 0.3f}})
        .With("Animator")
        .With("CustomerControl", Fields{{"agent", Here()},
                                        {"animator", Here()},
                                        {"stackingPoint", Here("Stack")},
                                        {"emojiTransform", Here("Emoji")}} +
                                     extra)
        .Child(Node("Stack").At(0, 1, 0))
        .Child(std::move(emoji));
}

}  // namespace isle::kit
