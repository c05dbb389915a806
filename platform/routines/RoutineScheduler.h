#pragma once
// Owns every running routine and resumes each at the point of the frame its wait names.
// Waits live in plain vectors that keep their capacity, so a steady frame allocates nothing.
//
// Each kind of wait has a list of its own, and a frame touches only what may be due: every
// next-frame, condition and routine wait, but of the time waits only those whose time has come
// (they are kept by deadline). The routine phase still resumes its waits of every kind in one
// order, the order of their places: a wait made while another one is being resumed takes that
// one's place (the second and later such waits come right after it), and a wait made anywhere
// else goes last. So a routine keeps its place from wait to wait, a routine started by another
// one goes just before it, and a routine that passed through the end of the frame or a physics
// step goes last. A place is a number; places are renumbered when two run out of room between.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/routines/Coroutine.h"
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

    // Called by the waits (see Routine.h). `until` is the clock value a time wait reaches.
    void SuspendNextFrame(Routine::promise_type& frame);
    void Suspend(Routine::promise_type& frame, WaitKind kind, double until);
    void SuspendUntil(Routine::promise_type& frame, bool (*pred)(void*), void* context);
    void SuspendOnRoutine(Routine::promise_type& frame, RoutineHandle target);

    // Frame phases. A wait resumes no earlier than the frame (or physics step) after the one
    // in which it was made, except end-of-frame waits, which resume at the end of this frame,
    // and routine waits, which resume in the routine phase in which their routine has ended.
    // Waits made from here on count as made in this frame (told by their places).
    void BeginFrame() { frameMark_ = nextPlace_; }
    void BeginPhysicsStep(uint64_t step) { physicsStep_ = step; }
    void ResumeFrame(double scaledNow, double realNow);
    void ResumeEndOfFrame();
    void ResumePhysicsStep();

  private:
    using Place = uint64_t;  // the order of resumption in the routine phase (see above)
    static constexpr Place kNoPlace = std::numeric_limits<Place>::max();
    static constexpr Place kSpacing = Place{1} << 32;  // between places handed out afresh

    struct Slot {
        Routine::Handle root;
        HandleId owner;
        uint32_t generation = 1;
        bool active = false;
        bool runningNow = false;
        bool stopRequested = false;
    };
    // A pending wait of the routine phase; its leaf (the coroutine to resume) is `frame`'s own.
    // Its place also tells whether it was made in this frame (see frameMark_).
    struct Wait {
        Routine::promise_type* frame;  // the suspended (innermost) coroutine's promise
        Place place;
        uint32_t slot;
        uint32_t generation;
        bool guarded;  // some frame of the chain belongs to another component than the slot's
    };
    // An end-of-frame or physics-step wait.
    struct StepWait {
        Routine::promise_type* frame;
        uint64_t madeAt;  // the physics step in which a physics wait was made
        uint32_t slot;
        uint32_t generation;
        bool guarded;
    };
    struct TimedWait : Wait {
        double until;  // the clock value to reach
    };
    struct UntilWait : Wait {
        bool (*pred)(void*);
        void* context;
    };
    struct RoutineWait : Wait {
        RoutineHandle target;
    };
    // Time waits by deadline: those made in deadline order (waits of one duration, the usual
    // case) in a queue, the others in a min-heap.
    struct TimedList {
        std::vector<TimedWait> queue;
        size_t head = 0;  // queue[head..] are pending
        std::vector<TimedWait> heap;
        void Add(const TimedWait& w);
        // Moves the waits due at `now` to `due`, in order of place.
        void TakeDue(double now, std::vector<TimedWait>& due);
        size_t size() const { return queue.size() - head + heap.size(); }
        template <class Dead>
        void Prune(Dead dead);
        template <class Visit>
        void ForEach(Visit visit);
    };
    // The waits a routine phase walks, each list in order of place, and how far it got.
    template <class W>
    struct Walk {
        std::vector<W> waits;
        size_t at = 0;
        Place next() const { return at < waits.size() ? waits[at].place : kNoPlace; }
    };

    bool Guarded(const Routine::promise_type& frame, HandleId owner) const;
    [[gnu::noinline]] void SuspendNextFrameAnyhow(Routine::promise_type& frame);
    Place NewPlace();
    Place PlaceAfterLastMade();  // a free place between the last one made and the next taken
    void Renumber();
    // Starts resuming `w` in the routine phase: false if the wait is over without a resumption.
    bool Begin(const Wait& w);
    template <class W, class List, class Ready>
    void Run(Walk<W>& walk, Place bound, List& list, Ready ready);
    template <class W>
    void Keep(std::vector<W>& list, W w);
    void Keep(TimedList& list, TimedWait w);
    template <class Visit>
    void ForEachPlace(Visit visit);

    template <class W>
    bool Alive(const W& w) const;
    // Resumes where the chain may safely go on when a frame's component is gone; true if so.
    template <class W>
    bool Abandon(const W& w);
    void Resume(uint32_t slot, coro::coroutine_handle<> leaf);
    template <class W>
    static coro::coroutine_handle<> Leaf(const W& w) {
        return Routine::Handle::from_promise(*w.frame);
    }
    void Free(uint32_t slot);
    template <class Ready>
    void Drain(std::vector<StepWait>& list, Ready ready);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    // Routine-phase waits by kind.
    std::vector<Wait> nextFrame_;
    TimedList scaled_, real_;
    std::vector<UntilWait> until_;
    std::vector<RoutineWait> awaiting_;
    // What the routine phase in progress walks.
    Walk<Wait> walkNext_;
    Walk<TimedWait> walkScaled_, walkReal_;
    Walk<UntilWait> walkUntil_;
    Walk<RoutineWait> walkAwaiting_;
    bool inRoutinePhase_ = false;
    Place current_ = 0;        // the place of the wait being resumed
    int made_ = 0;             // the routine-phase waits made while resuming it
    Place lastMade_ = 0;       // the place of the last of them
    uint64_t renumbered_ = 0;  // how often places were renumbered
    Place nextPlace_ = kSpacing;
    Place frameMark_ = kSpacing;  // the first place handed out in this frame
    // The other phases' waits, in the order they were made.
    std::vector<StepWait> endWaits_, physicsWaits_, scratch_;
    uint64_t physicsStep_ = 0;
    size_t running_ = 0;
};

}  // namespace isle
