#include "platform/routines/RoutineScheduler.h"

#include <cassert>
#include <cmath>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"

namespace isle {

void Routine::promise_type::unhandled_exception() {
    Log::Error("a timed routine threw an exception and was ended");
}

namespace detail {
void SuspendOn(Routine::promise_type& frame, std::coroutine_handle<> leaf, WaitKind kind,
               double until, bool (*pred)(void*), void* predContext, RoutineHandle target) {
    Engine::current().routines().Suspend(frame, leaf, kind, until, pred, predContext, target);
}
bool IsRunning(RoutineHandle handle) {
    Engine* e = Engine::currentOrNull();
    return e && e->routines().IsRunning(handle);
}
HandleId HandleOf(const Component& component) {
    return component.handle();
}
namespace {
bool Gone(HandleId component) {
    auto* c = static_cast<Component*>(HandleTable::Resolve(component));
    return !c || c->isDestroyed();
}
}  // namespace
double ScaledNow() {
    return Engine::current().time().time;
}
double RealNow() {
    return Engine::current().time().realtimeSinceStartup;
}
void CheckDuration(float seconds) {
    assert(!std::isnan(seconds) && seconds >= 0 && "a wait needs a duration >= 0");
    (void)seconds;
}
}  // namespace detail

RoutineScheduler::RoutineScheduler() {
    slots_.reserve(256);
    frameWaits_.reserve(256);
    scratch_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active) Free(i);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.root = h;
    s.owner = owner.handle();
    s.active = true;
    s.stopRequested = false;
    ++owner.liveRoutines_;
    ++running_;
    h.promise().slot = index;
    RoutineHandle handle{index, s.generation};
    Resume(index, h);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.generation == 0 || handle.index >= slots_.size()) return false;
    const Slot& s = slots_[handle.index];
    return s.active && s.generation == handle.generation && !s.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots_[handle.index];
    // A routine that stops itself is freed when it next suspends, never mid-step.
    if (s.runningNow)
        s.stopRequested = true;
    else
        Free(handle.index);
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.liveRoutines_ == 0) return;
    HandleId id = owner.handle();
    for (uint32_t i = 0; i < slots_.size() && owner.liveRoutines_ > 0; ++i) {
        Slot& s = slots_[i];
        if (s.active && s.owner == id && !s.stopRequested) Stop({i, s.generation});
    }
}

void RoutineScheduler::Free(uint32_t index) {
    Slot& s = slots_[index];
    assert(s.active && !s.runningNow);
    s.active = false;
    s.stopRequested = false;
    if (auto* owner = static_cast<Component*>(HandleTable::Resolve(s.owner)))
        --owner->liveRoutines_;
    if (++s.generation == 0) s.generation = 1;
    --running_;
    Routine::Handle root = s.root;
    s.root = {};
    free_.push_back(index);
    // Destroying the outermost frame also destroys every routine it awaits.
    root.destroy();
}

void RoutineScheduler::Resume(uint32_t index, std::coroutine_handle<> leaf) {
    slots_[index].runningNow = true;
    leaf.resume();
    Slot& s = slots_[index];  // the vector may have grown while the routine ran
    s.runningNow = false;
    if (s.stopRequested || s.root.done()) Free(index);
}

void RoutineScheduler::Suspend(Routine::promise_type& frame, std::coroutine_handle<> leaf,
                               WaitKind kind, double until, bool (*pred)(void*), void* predContext,
                               RoutineHandle target) {
    const uint32_t slot = frame.slot;
    Slot& s = slots_[slot];
    if (s.stopRequested) return;
    uint64_t madeAt = kind == WaitKind::PhysicsStep ? physicsStep_ : frame_;
    // The slot's own component is watched by StopAll; only other owners need a look.
    bool guarded = false;
    for (const Routine::promise_type* p = &frame; p && !guarded; p = p->parent)
        guarded = p->owner && !(p->owner == s.owner);
    Wait w{slot,  s.generation, leaf,        kind,   guarded, madeAt,
           until, pred,         predContext, &frame, target};
    switch (kind) {
        case WaitKind::EndOfFrame:
            endWaits_.push_back(w);
            break;
        case WaitKind::PhysicsStep:
            physicsWaits_.push_back(w);
            break;
        default:
            frameWaits_.push_back(w);
            break;
    }
}

bool RoutineScheduler::Alive(const Wait& w) const {
    const Slot& s = slots_[w.slot];
    return s.active && s.generation == w.generation && !s.stopRequested;
}

bool RoutineScheduler::Abandon(const Wait& w) {
    // The outermost frame whose component is gone: everything inside it is abandoned.
    Routine::promise_type* gone = nullptr;
    for (Routine::promise_type* p = w.frame; p; p = p->parent)
        if (p->owner && detail::Gone(p->owner)) gone = p;
    if (!gone) return false;
    if (!gone->parent) {
        Free(w.slot);  // the routine itself belonged to it: it ends
    } else {
        // The awaiting frame goes on; its awaited temporary frees the abandoned ones.
        Resume(w.slot, gone->continuation);
    }
    return true;
}

template <class Ready>
void RoutineScheduler::Drain(std::vector<Wait>& list, Ready ready) {
    // Waits made while resuming go to `list` again; the ones walked now are in scratch_.
    scratch_.clear();
    scratch_.swap(list);
    for (size_t i = 0; i < scratch_.size(); ++i) {
        Wait w = scratch_[i];
        if (!Alive(w)) continue;
        if (w.guarded && Abandon(w)) continue;
        if (ready(w))
            Resume(w.slot, w.leaf);
        else
            list.push_back(w);
    }
    scratch_.clear();
}

void RoutineScheduler::ResumeFrame(double scaledNow, double realNow) {
    Drain(frameWaits_, [&](const Wait& w) {
        // An ended routine lets its awaiters go on in this phase, even if it ended this frame.
        if (w.kind == WaitKind::Routine) return !IsRunning(w.target);
        if (w.madeAt >= frame_) return false;  // made during this frame: not before the next
        switch (w.kind) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::ScaledTime:
                return scaledNow >= w.until;
            case WaitKind::RealTime:
                return realNow >= w.until;
            case WaitKind::Until:
                return w.pred(w.predContext);
            default:
                return true;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    Drain(endWaits_, [](const Wait&) { return true; });
}

void RoutineScheduler::ResumePhysicsStep() {
    Drain(physicsWaits_, [&](const Wait& w) { return w.madeAt < physicsStep_; });
}

}  // namespace isle
