/*
 * Runs started routines by keeping each in a numbered slot and resuming its innermost suspended
 * coroutine when the wait it made comes due. Start runs a routine to its first wait; the Suspend
 * functions then file that wait in the list of its kind, and ResumeFrame, ResumeEndOfFrame and
 * ResumePhysicsStep go through those lists. Routine-phase waits carry a place, a sortable number,
 * and ResumeFrame merges the kinds by it so the order is reproducible. Ending a routine frees its
 * frame but leaves its wait listed, so a wait's slot and generation must be checked before its
 * frame is touched.
 */
#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"

namespace isle {

// Returning normally sends the coroutine on to its final suspend point, so the exception never
// reaches the scheduler. A nested routine that throws therefore still hands control to the routine
// awaiting it, which goes on as if it had returned.
void Routine::promise_type::unhandled_exception() {
    Log::Error("a timed routine threw an exception and was ended");
}

namespace detail {
void SuspendNextFrame(Routine::promise_type& frame) {
    Engine::current().routines().SuspendNextFrame(frame);
}
void SuspendOn(Routine::promise_type& frame, WaitKind kind, double until) {
    Engine::current().routines().Suspend(frame, kind, until);
}
void SuspendUntil(Routine::promise_type& frame, bool (*pred)(void*), void* context) {
    Engine::current().routines().SuspendUntil(frame, pred, context);
}
void SuspendOnRoutine(Routine::promise_type& frame, RoutineHandle target) {
    Engine::current().routines().SuspendOnRoutine(frame, target);
}
// Unlike the suspend functions, this may be asked while no engine is current; the answer is then
// false.
bool IsRunning(RoutineHandle handle) {
    Engine* e = Engine::currentOrNull();
    return e && e->routines().IsRunning(handle);
}
HandleId HandleOf(const Component& component) {
    return component.handle();
}
namespace {
// A destroyed component can still resolve through its handle, so both conditions have to be
// tested.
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
// Checked only where asserts are compiled in. Elsewhere a negative duration is due at the next
// look at the clock, and a NaN one is never due (see TimedList::Add).
void CheckDuration(float seconds) {
    assert(!std::isnan(seconds) && seconds >= 0 && "a wait needs a duration >= 0");
    (void)seconds;
}
}  // namespace detail

// nextFrame_ and walkNext_.waits swap storage every routine phase, so both need the room: the
// short path in SuspendNextFrame is taken only while nextFrame_ has spare capacity.
RoutineScheduler::RoutineScheduler() {
    slots_.reserve(256);
    nextFrame_.reserve(256);
    walkNext_.waits.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active) Free(i);
}

// Takes over the coroutine frame; an empty routine gives the handle that names none. The routine
// runs before this returns, so the handle may already have ended: if it returns without waiting,
// Free moves the slot's generation from, say, 5 to 6, and the handle holding 5 reads false.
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
    // Every suspension finds its slot through the promise; nested routines copy the number from
    // the one awaiting them.
    h.promise().slot = index;
    // Made before Resume, which may grow slots_ and leave `s` dangling, or free the slot and
    // change its generation.
    RoutineHandle handle{index, s.generation};
    Resume(index, h);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.generation == 0 || handle.index >= slots_.size()) return false;
    const Slot& s = slots_[handle.index];
    return s.active && s.generation == handle.generation && !s.stopRequested;
}

// runningNow also holds while a routine is in the middle of starting another, so if A starts B and
// B stops A, A is only marked, and is freed once its own step suspends.
void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots_[handle.index];
    // A routine that stops itself is freed when it next suspends, never mid-step.
    if (s.runningNow)
        s.stopRequested = true;
    else
        Free(handle.index);
}

// The component's count of live routines ends the scan early. A routine that is only marked to
// stop still counts until Free, so the scan then goes on to the last slot.
void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.liveRoutines_ == 0) return;
    HandleId id = owner.handle();
    for (uint32_t i = 0; i < slots_.size() && owner.liveRoutines_ > 0; ++i) {
        Slot& s = slots_[i];
        if (s.active && s.owner == id && !s.stopRequested) Stop({i, s.generation});
    }
}

// All bookkeeping is finished before the frame is destroyed, because destroying it runs the
// destructors of the routine's locals: if they ask about this routine it has already ended, and if
// they start another it can reuse the slot.
void RoutineScheduler::Free(uint32_t index) {
    Slot& s = slots_[index];
    assert(s.active && !s.runningNow);
    s.active = false;
    s.stopRequested = false;
    if (auto* owner = static_cast<Component*>(HandleTable::Resolve(s.owner)))
        --owner->liveRoutines_;
    // Makes all earlier handles and listed waits of this slot stale. On wrapping around, 0 is
    // skipped since it means no routine.
    if (++s.generation == 0) s.generation = 1;
    --running_;
    Routine::Handle root = s.root;
    s.root = {};
    free_.push_back(index);
    // Destroying the outermost frame also destroys every routine it awaits.
    root.destroy();
}

// `leaf` may be nested. When it ends, control passes straight to the routine awaiting it, so one
// call can run through several frames; only the outermost one being done ends the routine.
void RoutineScheduler::Resume(uint32_t index, coro::coroutine_handle<> leaf) {
    slots_[index].runningNow = true;
    leaf.resume();
    Slot& s = slots_[index];  // the vector may have grown while the routine ran
    s.runningNow = false;
    if (s.stopRequested || s.root.done()) Free(index);
}

// Worked out once per wait, as the chain of awaiting frames cannot change while the routine is
// suspended. Waits without the mark skip the component lookups in Abandon.
bool RoutineScheduler::Guarded(const Routine::promise_type& frame, HandleId owner) const {
    // The slot's own component is watched by StopAll; only other owners need a look.
    for (const Routine::promise_type* p = &frame; p; p = p->parent)
        if (p->owner && !(p->owner == owner)) return true;
    return false;
}

void RoutineScheduler::SuspendNextFrame(Routine::promise_type& frame) {
    // The common case in few instructions: an outermost routine of its own component waits
    // again while it is resumed, and takes the place it was resumed from.
    const uint32_t slot = frame.slot;
    const Slot& s = slots_[slot];
    // With no parent and no foreign owner the wait needs no guarding, which is why false is filed
    // below. made_ == 0 means this is the first wait made since the current one was resumed, and
    // the capacity test rules out a reallocation.
    if (inRoutinePhase_ && made_ == 0 && !frame.parent &&
        (!frame.owner || frame.owner == s.owner) && !s.stopRequested &&
        nextFrame_.size() != nextFrame_.capacity()) [[likely]] {
        // The same effect as the first NewPlace call of a resumption.
        made_ = 1;
        lastMade_ = current_;
        nextFrame_.push_back({&frame, current_, slot, s.generation, false});
        return;
    }
    SuspendNextFrameAnyhow(frame);
}

void RoutineScheduler::SuspendNextFrameAnyhow(Routine::promise_type& frame) {
    const uint32_t slot = frame.slot;
    const Slot& s = slots_[slot];
    // No wait is filed: the coroutine suspends all the same, and Resume then sees the request and
    // frees the routine.
    if (s.stopRequested) return;
    nextFrame_.push_back({&frame, NewPlace(), slot, s.generation, Guarded(frame, s.owner)});
}

void RoutineScheduler::Suspend(Routine::promise_type& frame, WaitKind kind, double until) {
    if (kind == WaitKind::NextFrame) return SuspendNextFrame(frame);
    const uint32_t slot = frame.slot;
    const Slot& s = slots_[slot];
    if (s.stopRequested) return;
    const bool guarded = Guarded(frame, s.owner);
    switch (kind) {
        case WaitKind::EndOfFrame:
            // End-of-frame waits run in list order, so they take no place and the 0 is never
            // compared.
            endWaits_.push_back({&frame, 0, slot, s.generation, guarded});
            break;
        case WaitKind::PhysicsStep:
            // Stores the step counter so that ResumePhysicsStep can tell older waits from those
            // made since the last step.
            physicsWaits_.push_back({&frame, physicsStep_, slot, s.generation, guarded});
            break;
        case WaitKind::ScaledTime:
        case WaitKind::RealTime:
            (kind == WaitKind::ScaledTime ? scaled_ : real_)
                .Add({{&frame, NewPlace(), slot, s.generation, guarded}, until});
            break;
        default:
            assert(false && "a wait of this kind has its own entry point");
            break;
    }
}

// `context` is the awaiter inside the suspended coroutine's own frame. It lives exactly as long as
// that frame, so `pred` may be called only after Alive has passed.
void RoutineScheduler::SuspendUntil(Routine::promise_type& frame, bool (*pred)(void*),
                                    void* context) {
    const uint32_t slot = frame.slot;
    const Slot& s = slots_[slot];
    if (s.stopRequested) return;
    until_.push_back(
        {{&frame, NewPlace(), slot, s.generation, Guarded(frame, s.owner)}, pred, context});
}

void RoutineScheduler::SuspendOnRoutine(Routine::promise_type& frame, RoutineHandle target) {
    const uint32_t slot = frame.slot;
    const Slot& s = slots_[slot];
    if (s.stopRequested) return;
    awaiting_.push_back(
        {{&frame, NewPlace(), slot, s.generation, Guarded(frame, s.owner)}, target});
}

// ---------------------------------------------------------------------------------------
// Places

RoutineScheduler::Place RoutineScheduler::NewPlace() {
    // Outside the routine phase, places only grow, with gaps left for later insertions. They must
    // stay below kNoPlace, which marks a walk with nothing left.
    if (!inRoutinePhase_) {
        if (nextPlace_ > kNoPlace - 2 * kSpacing) Renumber();
        Place p = nextPlace_;
        nextPlace_ += kSpacing;
        return p;
    }
    // Made while resuming the wait at current_: the first takes its place, the others follow.
    if (made_++ == 0) return lastMade_ = current_;
    return lastMade_ = PlaceAfterLastMade();
}

RoutineScheduler::Place RoutineScheduler::PlaceAfterLastMade() {
    // Finds the nearest place in use above the last one made and returns the middle of the gap. If
    // the wait at 100 is resumed, makes three waits and the next place in use is 200, they get
    // 100, 150 and 175, all ahead of 200.
    Place next = nextPlace_;
    ForEachPlace([&](Place& p) {
        if (p > lastMade_ && p < next) next = p;
    });
    // With a gap under 2 the middle would equal lastMade_ and two waits would share a place.
    if (next - lastMade_ < 2) {
        Renumber();
        next = lastMade_ + kSpacing;  // renumbered places are kSpacing apart
    }
    return lastMade_ + (next - lastMade_) / 2;
}

template <class Visit>
void RoutineScheduler::ForEachPlace(Visit visit) {
    for (Wait& w : nextFrame_)
        visit(w.place);
    for (UntilWait& w : until_)
        visit(w.place);
    for (RoutineWait& w : awaiting_)
        visit(w.place);
    scaled_.ForEach([&](TimedWait& w) { visit(w.place); });
    real_.ForEach([&](TimedWait& w) { visit(w.place); });
    // Only the part of a walk still ahead counts; waits already passed were resumed, dropped or
    // filed again as copies.
    auto rest = [&](auto& walk) {
        for (size_t i = walk.at; i < walk.waits.size(); ++i)
            visit(walk.waits[i].place);
    };
    rest(walkNext_);
    rest(walkScaled_);
    rest(walkReal_);
    rest(walkUntil_);
    rest(walkAwaiting_);
}

// Spreads all places out to multiples of kSpacing without changing their order, so sorted walks
// stay sorted; the time heaps are ordered by due time and are not disturbed.
void RoutineScheduler::Renumber() {
    std::vector<Place*> places;
    places.reserve(nextFrame_.size() + scaled_.size() + real_.size() + until_.size() +
                   awaiting_.size() + walkNext_.waits.size() + walkScaled_.waits.size() +
                   walkReal_.waits.size() + walkUntil_.waits.size() + walkAwaiting_.waits.size());
    ForEachPlace([&](Place& p) { places.push_back(&p); });
    std::sort(places.begin(), places.end(), [](const Place* a, const Place* b) { return *a < *b; });
    const Place oldLast = lastMade_, oldCurrent = current_, oldMark = frameMark_;
    nextPlace_ = (places.size() + 1) * kSpacing;
    frameMark_ = nextPlace_;
    // Goes from the highest place down, so frameMark_ ends at the lowest place that was at or
    // above the old mark. Old places 3, 4 and 9 with mark 4 become 1, 2 and 3 times kSpacing, with
    // the mark at twice kSpacing. If none reach the mark, it stays at nextPlace_.
    for (size_t i = places.size(); i-- > 0;) {
        const Place old = *places[i], now = (i + 1) * kSpacing;
        if (old == oldLast) lastMade_ = now;
        if (old == oldCurrent) current_ = now;
        if (old >= oldMark) frameMark_ = now;  // the waits made in this frame stay above it
        *places[i] = now;
    }
    // Tells Run that the bound it was given uses old numbers.
    ++renumbered_;
}

// ---------------------------------------------------------------------------------------
// Time waits

namespace {
// Reversed on purpose: the standard heap functions keep the greatest element in front, and this
// puts the earliest due time there.
bool Later(const auto& a, const auto& b) {
    return a.until > b.until;
}
}  // namespace

// Waits arriving in order of due time go to the end of a sorted queue, which is cheap; the others
// go to a heap. Due times 5, 7, 6, 8 put 5, 7 and 8 in the queue and 6 in the heap.
void RoutineScheduler::TimedList::Add(const TimedWait& w) {
    if (head == queue.size()) {
        queue.clear();
        head = 0;
    }
    // NaN compares false with everything and would break the heap's order; infinity sorts last.
    if (std::isnan(w.until)) {  // never due (a bug caught in debug builds)
        TimedWait never = w;
        never.until = std::numeric_limits<double>::infinity();
        heap.push_back(never);
        std::push_heap(heap.begin(), heap.end(), Later<TimedWait, TimedWait>);
    } else if (queue.empty() || w.until >= queue.back().until) {
        queue.push_back(w);
    } else {
        heap.push_back(w);
        std::push_heap(heap.begin(), heap.end(), Later<TimedWait, TimedWait>);
    }
}

void RoutineScheduler::TimedList::TakeDue(double now, std::vector<TimedWait>& due) {
    due.clear();
    while (head < queue.size() && queue[head].until <= now)
        due.push_back(queue[head++]);
    if (head == queue.size()) {
        queue.clear();
        head = 0;
    } else if (head >= 64 && head * 2 >= queue.size()) {
        // The taken front is dropped only once it is at least 64 long and half the queue, so no
        // more waits are moved than were taken.
        queue.erase(queue.begin(), queue.begin() + static_cast<ptrdiff_t>(head));
        head = 0;
    }
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), Later<TimedWait, TimedWait>);
        due.push_back(heap.back());
        heap.pop_back();
    }
    auto byPlace = [](const TimedWait& a, const TimedWait& b) { return a.place < b.place; };
    // Waits come out by due time but must resume by place. With places 100, 200, 300 due at 5, 3,
    // 6, the queue yields 100 and 300, then the heap 200.
    if (!std::is_sorted(due.begin(), due.end(), byPlace))
        std::sort(due.begin(), due.end(), byPlace);
}

template <class Dead>
void RoutineScheduler::TimedList::Prune(Dead dead) {
    // Starts at `head` so the index stays valid. Removal keeps the queue sorted but can break the
    // heap, which is rebuilt.
    queue.erase(std::remove_if(queue.begin() + static_cast<ptrdiff_t>(head), queue.end(), dead),
                queue.end());
    heap.erase(std::remove_if(heap.begin(), heap.end(), dead), heap.end());
    std::make_heap(heap.begin(), heap.end(), Later<TimedWait, TimedWait>);
}

template <class Visit>
void RoutineScheduler::TimedList::ForEach(Visit visit) {
    for (size_t i = head; i < queue.size(); ++i)
        visit(queue[i]);
    for (TimedWait& w : heap)
        visit(w);
}

// ---------------------------------------------------------------------------------------
// Resumption

template <class W>
bool RoutineScheduler::Alive(const W& w) const {
    // The generation tells this wait's routine from a later one in the same slot. `w.frame` may be
    // destroyed when this is false.
    const Slot& s = slots_[w.slot];
    return s.active && s.generation == w.generation && !s.stopRequested;
}

template <class W>
bool RoutineScheduler::Abandon(const W& w) {
    // The outermost frame whose component is gone: everything inside it is abandoned.
    Routine::promise_type* gone = nullptr;
    // Walks from the innermost frame outwards, so the last match is the outermost. If A awaits B
    // and B awaits C, and the components of B and C are gone, B is chosen and A goes on. True
    // means the wait has been dealt with.
    for (Routine::promise_type* p = w.frame; p; p = p->parent)
        if (p->owner && detail::Gone(p->owner)) gone = p;
    if (!gone) return false;
    if (!gone->parent) {
        Free(w.slot);  // the routine itself belonged to it: it ends
    } else {
        // The awaiting frame goes on; its awaited temporary frees the abandoned ones.
        Resume(w.slot, Routine::Handle::from_promise(*gone->parent));
    }
    return true;
}

template <class Ready>
void RoutineScheduler::Drain(std::vector<StepWait>& list, Ready ready) {
    // Waits made while resuming go to `list` again; the ones walked now are in scratch_.
    scratch_.clear();
    // The loop relies on scratch_ staying unchanged, so a routine resumed here must not cause
    // another Drain.
    scratch_.swap(list);
    for (size_t i = 0; i < scratch_.size(); ++i) {
        const StepWait& w = scratch_[i];
        if (!Alive(w)) continue;
        if (w.guarded && Abandon(w)) continue;
        if (ready(w))
            Resume(w.slot, Leaf(w));
        else
            list.push_back(w);
    }
    scratch_.clear();
}

bool RoutineScheduler::Begin(const Wait& w) {
    if (!Alive(w)) return false;
    // Set before Abandon, which may resume an awaiting routine whose new wait should take this
    // place.
    current_ = w.place;
    made_ = 0;
    return !(w.guarded && Abandon(w));
}

template <class W>
void RoutineScheduler::Keep(std::vector<W>& list, W w) {
    // Waits made while it was checked (by a condition) go before it.
    if (made_ > 0) w.place = PlaceAfterLastMade();
    list.push_back(w);
}

void RoutineScheduler::Keep(TimedList& list, TimedWait w) {
    if (made_ > 0) w.place = PlaceAfterLastMade();
    list.Add(w);
}

template <class W, class List, class Ready>
void RoutineScheduler::Run(Walk<W>& walk, Place bound, List& list, Ready ready) {
    // One kind's waits in a row, while they come before every other kind's next one (no two
    // waits share a place; if they did, `<=` would still move on).
    const uint64_t renumbered = renumbered_;
    while (walk.at < walk.waits.size() && walk.waits[walk.at].place <= bound) {
        // Moved past before resuming, so a renumbering meanwhile leaves this wait out.
        const W& w = walk.waits[walk.at++];  // the walked lists stay as they are
        if (!Begin(w)) continue;
        if (ready(w))
            Resume(w.slot, Leaf(w));
        else
            Keep(list, w);
        if (renumbered_ != renumbered) return;  // `bound` is stale
    }
}

void RoutineScheduler::ResumeFrame(double scaledNow, double realNow) {
    // Waits of ended routines stay in the time lists until due; once they outnumber the live
    // ones (a routine has one wait at most), they go.
    if (scaled_.size() + real_.size() > 2 * running_ + 64) {
        auto dead = [&](const TimedWait& w) { return !Alive(w); };
        scaled_.Prune(dead);
        real_.Prune(dead);
    }
    auto take = [](auto& walk, auto& list) {
        walk.waits.clear();
        walk.waits.swap(list);
        walk.at = 0;
    };
    // Each walk must be in ascending place, since only its front is compared. These three lists
    // are filled in that order; TakeDue sorts the timed ones.
    take(walkNext_, nextFrame_);
    take(walkUntil_, until_);
    take(walkAwaiting_, awaiting_);
    walkScaled_.at = walkReal_.at = 0;
    scaled_.TakeDue(scaledNow, walkScaled_.waits);
    real_.TakeDue(realNow, walkReal_.waits);

    // Every kind's waits in one order of place; waits made meanwhile wait for the next frame.
    inRoutinePhase_ = true;
    // Waits at or above the mark are kept for a later frame, even when their time has come.
    auto madeBefore = [&](const Wait& w) { return w.place < frameMark_; };
    for (;;) {
        const Place n = walkNext_.next(), s = walkScaled_.next(), r = walkReal_.next(),
                    u = walkUntil_.next(), a = walkAwaiting_.next();
        // Picks the kind with the lowest place and lets it run up to the lowest of the others.
        // With next-frame waits at 100, 200 and 400 and a timed one at 300, the first two resume,
        // then the timed one, then 400.
        const Place first = std::min({n, s, r, u, a});
        if (first == kNoPlace) break;
        if (first == n) {
            Run(walkNext_, std::min({s, r, u, a}), nextFrame_, madeBefore);
        } else if (first == s) {
            Run(walkScaled_, std::min({n, r, u, a}), scaled_, madeBefore);
        } else if (first == r) {
            Run(walkReal_, std::min({n, s, u, a}), real_, madeBefore);
        } else if (first == u) {
            Run(walkUntil_, std::min({n, s, r, a}), until_,
                [&](const UntilWait& w) { return madeBefore(w) && w.pred(w.context); });
        } else {
            // An ended routine lets its awaiters go on in this phase, even if it ended this
            // frame.
            Run(walkAwaiting_, std::min({n, s, r, u}), awaiting_,
                [&](const RoutineWait& w) { return !IsRunning(w.target); });
        }
    }
    inRoutinePhase_ = false;
    // Clearing keeps the capacity, which goes back to the lists at the next swap.
    walkNext_.waits.clear();
    walkScaled_.waits.clear();
    walkReal_.waits.clear();
    walkUntil_.waits.clear();
    walkAwaiting_.waits.clear();
}

void RoutineScheduler::ResumeEndOfFrame() {
    // A routine that waits for the end of frame again lands in the fresh list and resumes at the
    // next call, not in this one.
    Drain(endWaits_, [](const StepWait&) { return true; });
}

void RoutineScheduler::ResumePhysicsStep() {
    // A wait made when the counter was 7 stays listed while it is still 7 and resumes once it
    // reaches 8.
    Drain(physicsWaits_, [&](const StepWait& w) { return w.madeAt < physicsStep_; });
}

}  // namespace isle
