#pragma once
// Owns every running routine and resumes each at the point of the frame its wait names.
// Waits live in plain vectors that keep their capacity, so a steady frame allocates nothing.

#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/routines/Routine.h"

namespace isle {

class Component;

class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. The handle reads as stopped once it ends.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return running_; }

    // Called by the waits (see Routine.h).
    void Suspend(Routine::promise_type& frame, std::coroutine_handle<> leaf, WaitKind kind,
                 double until, bool (*pred)(void*), void* predContext, RoutineHandle target);

    // Frame phases. A wait resumes no earlier than the frame (or physics step) after the one
    // in which it was made, except end-of-frame waits, which resume at the end of this frame.
    void BeginFrame(uint64_t frame) { frame_ = frame; }
    void BeginPhysicsStep(uint64_t step) { physicsStep_ = step; }
    void ResumeFrame(double scaledNow, double realNow);
    void ResumeEndOfFrame();
    void ResumePhysicsStep();

  private:
    struct Slot {
        Routine::Handle root;
        HandleId owner;
        uint32_t generation = 1;
        bool active = false;
        bool runningNow = false;
        bool stopRequested = false;
    };
    struct Wait {
        uint32_t slot;
        uint32_t generation;
        std::coroutine_handle<> leaf;
        WaitKind kind;
        bool guarded;     // some frame of the chain belongs to another component than the slot's
        uint64_t madeAt;  // frame (or physics step) in which the wait was made
        double until;
        bool (*pred)(void*);
        void* predContext;
        Routine::promise_type* frame;  // the suspended (innermost) coroutine's promise
        RoutineHandle target;          // for routine waits
    };

    bool Alive(const Wait& w) const;
    // Resumes where the chain may safely go on when a frame's component is gone; true if so.
    bool Abandon(const Wait& w);
    void Resume(uint32_t slot, std::coroutine_handle<> leaf);
    void Free(uint32_t slot);
    template <class Ready>
    void Drain(std::vector<Wait>& list, Ready ready);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Wait> frameWaits_, endWaits_, physicsWaits_, scratch_;
    uint64_t frame_ = 0;
    uint64_t physicsStep_ = 0;
    size_t running_ = 0;
};

}  // namespace isle
