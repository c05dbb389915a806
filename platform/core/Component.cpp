/*
 * Connects a component to its object and to the engine: routines, delayed calls and the enabled
 * switch are passed to the current engine with this component as their owner. Activity is worked
 * out here from the component's own flags and its object, and named operations are looked up in
 * its class information. SetEnabled copes without a current engine, while the routine and
 * delayed-call methods go through Engine::current().
 */
#include "platform/core/Component.h"

#include "platform/Engine.h"
#include "platform/core/ComponentIndex.h"

namespace isle {

namespace {
struct OneField : Component {
    int field;
};
// Breaks the build when a new member of Component pushes a one-int component past 64 bytes.
static_assert(sizeof(OneField) <= 64, "a component of one field fits 64 bytes");
}  // namespace

Component::~Component() {
    // The index holds bare pointers, so a component must leave its list before its memory goes.
    ComponentIndex::Remove(*this);
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool on) {
    if (auto* e = Engine::currentOrNull())
        e->SetComponentEnabled(*this, on);
    else
        enabled_ = on;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // A component that is not active cannot run routines, as on mainstream engines.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return {};
    return Engine::current().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& routine) {
    Engine::current().routines().Stop(routine);
    routine = {};
}

void Component::StopAllCoroutines() {
    Engine::current().routines().StopAll(*this);
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    Engine::current().AddInvoke(*this, method, delaySeconds, 0);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    Engine::current().AddInvoke(*this, method, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() {
    Engine::current().CancelInvokes(*this, "");
}
void Component::CancelInvoke(std::string_view method) {
    Engine::current().CancelInvokes(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
    return Engine::current().IsInvoking(*this, method);
}

bool Component::CallMethod(std::string_view method, const MethodArg& arg) {
    // A component attached without class information has no named operations, so the call reports
    // false.
    const MethodInfo* m = class_ ? class_->FindMethod(method) : nullptr;
    if (!m) return false;
    m->call(*this, arg);
    return true;
}

}  // namespace isle
