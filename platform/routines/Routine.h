#pragma once
// Timed routines as C++20 coroutines. A routine is started by a component
// (`StartCoroutine(FillCircleCoro())`), runs at once up to its first wait, and is resumed by
// the engine's routine scheduler at the point of the frame its wait names. A routine ends when
// it returns, when its component stops it, or when its component's object is deactivated or
// destroyed; a stopped routine's frame (and every routine it awaits) is freed at once, or at
// its next wait if it stopped itself while running.
//
// Waits, and the clock each one runs on:
//   co_await Seconds(s)       scaled game time; frozen while the global time scale is 0
//   co_await RealSeconds(s)   unscaled real time; runs on while the game is paused
//   co_await NextFrame()      the routine phase of the next frame (after the per-frame calls)
//   co_await EndOfFrame()     the end of this frame, after the late per-frame calls
//   co_await NextPhysicsStep() after the next fixed physics step
//   co_await Until(pred)      the first routine phase (from the next frame on) where pred() holds
//   co_await OtherCoro()      runs the other routine to its end, then goes on in the same frame
//   co_await handle           the routine phase in which the started routine `handle` has ended
//                             (returned, stopped, or its component destroyed or deactivated)
//
// A member coroutine of a component knows that component (so does a coroutine whose first
// parameter is a component: the language cannot tell the two apart): if it is destroyed while
// the routine is suspended inside that coroutine, the coroutine is abandoned (never resumed)
// and the routine that awaited it goes on; if it was the outermost one, the routine ends.

#include <cstdint>
#include <utility>

#include "platform/core/Handle.h"
#include "platform/routines/Coroutine.h"

namespace isle {

class Component;
class RoutineScheduler;

struct RoutineHandle;
namespace detail {
bool IsRunning(RoutineHandle handle);  // on the current engine's scheduler
HandleId HandleOf(const Component& component);
}  // namespace detail

// Names a started routine. Reads true while the routine runs and false once it has ended,
// however it ended; `co_await handle` waits for that end.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no routine
    explicit operator bool() const { return generation != 0 && detail::IsRunning(*this); }
    bool operator==(const RoutineHandle&) const = default;

    struct Awaiter;
    Awaiter operator co_await() const;
};

class Routine {
  public:
    struct promise_type {
        promise_type() = default;
        // A member coroutine of a component (or one whose first parameter is a component)
        // remembers that component, so it is never resumed once the component is gone.
        // (Tested by the conversion, which also holds off a lambda's still incomplete type.)
        template <class Self, class... Args>
        requires requires(Self& self) { detail::HandleOf(self); }
        explicit promise_type(Self& self, Args&...) : owner(detail::HandleOf(self)) {}

        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(
                coro::coroutine_handle<promise_type> h) noexcept {
                // A nested routine hands control back to the routine that awaited it.
                if (promise_type* p = h.promise().parent)
                    return coro::coroutine_handle<promise_type>::from_promise(*p);
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Kept small: the promise lives in every routine's frame, which a frame's walk touches.
        promise_type* parent = nullptr;  // the awaiting routine's, when nested (resumed at the end)
        HandleId owner;                  // the component this coroutine is a member of
        uint32_t slot = 0;               // the scheduler slot of the outermost routine
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it nested inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept {
        h_.promise().parent = &parent.promise();
        h_.promise().slot = parent.promise().slot;
        return h_;
    }
    void await_resume() const noexcept {}

  private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// What a suspended routine waits for. Each kind has a list of its own in the scheduler; the
// waits of the routine phase (all but end of frame and physics step) resume in one order that
// is reproducible (see RoutineScheduler.h).
enum class WaitKind : uint8_t {
    NextFrame,
    EndOfFrame,
    PhysicsStep,
    ScaledTime,
    RealTime,
    Until,
    Routine
};

namespace detail {
// Register the suspended coroutine `frame` (the leaf of its routine) with the current engine's
// scheduler. `until` is the clock value to reach, for the time waits.
void SuspendNextFrame(Routine::promise_type& frame);
void SuspendOn(Routine::promise_type& frame, WaitKind kind, double until);
void SuspendUntil(Routine::promise_type& frame, bool (*pred)(void*), void* context);
void SuspendOnRoutine(Routine::promise_type& frame, RoutineHandle target);
double ScaledNow();
double RealNow();
void CheckDuration(float seconds);
}  // namespace detail

struct WaitAwaiter {
    WaitKind kind;
    double until = 0;  // the clock value to reach, for the time waits
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendOn(h.promise(), kind, until); }
    void await_resume() const noexcept {}
};
// The most common wait, by a short way. It holds nothing, so it adds nothing to the frame of
// a routine that waits on it (an awaiter lives in the frame across the wait).
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendNextFrame(h.promise()); }
    void await_resume() const noexcept {}
};

// Scaled game time; frozen while the time scale is 0. A negative or NaN duration is a bug.
inline WaitAwaiter Seconds(float s) {
    detail::CheckDuration(s);
    return {WaitKind::ScaledTime, detail::ScaledNow() + s};
}
// Unscaled real time; ignores the time scale.
inline WaitAwaiter RealSeconds(float s) {
    detail::CheckDuration(s);
    return {WaitKind::RealTime, detail::RealNow() + s};
}
inline NextFrameAwaiter NextFrame() {
    return {};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame};
}
inline WaitAwaiter NextPhysicsStep() {
    return {WaitKind::PhysicsStep};
}

template <class Pred>
struct UntilAwaiter {
    Pred pred;
    bool await_ready() { return false; }
    void await_suspend(Routine::Handle h) {
        detail::SuspendUntil(
            h.promise(),
            [](void* self) -> bool {
                return static_cast<bool>(static_cast<UntilAwaiter*>(self)->pred());
            },
            this);
    }
    void await_resume() const noexcept {}
};
// Checked once a frame in the routine phase, from the next frame on.
template <class Pred>
UntilAwaiter<Pred> Until(Pred pred) {
    return {std::move(pred)};
}

// Waits for a started routine to end; ready at once if it already has (or never started).
struct RoutineHandle::Awaiter {
    RoutineHandle target;
    bool await_ready() const { return !target; }
    void await_suspend(Routine::Handle h) { detail::SuspendOnRoutine(h.promise(), target); }
    void await_resume() const noexcept {}
};
inline RoutineHandle::Awaiter RoutineHandle::operator co_await() const {
    return {*this};
}

}  // namespace isle
