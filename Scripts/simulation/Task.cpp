/*
 * Lets the field table print tasks but not load them. Describe builds one line from the task's
 * type, product, customer and taken flag, while Load reports an error and leaves its output
 * untouched.
 */
#include "Scripts/simulation/Task.h"

#include "Scripts/simulation/CustomerControl.h"
#include "platform/core/GameObject.h"

namespace isle {

void FieldCodec<std::shared_ptr<Task>>::Load(const DataNode&, std::shared_ptr<Task>&,
                                             LoadContext& ctx) {
    ctx.Error("tasks are posted while the game runs and cannot be set in a scene");
}

std::string FieldCodec<std::shared_ptr<Task>>::Describe(const std::shared_ptr<Task>& t) {
    if (!t) return "none";
    std::string s = FieldCodec<TaskType>::Describe(t->Tasktype) + " " +
                    FieldCodec<ProductType>::Describe(t->productType) + " for ";
    // The customer may be gone while the task still exists.
    s += t->Customer ? t->Customer->gameObject().name : std::string("none");
    if (t->isTaken) s += " (taken)";
    return s;
}

}  // namespace isle
