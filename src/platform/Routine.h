#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the
// engine's scheduler. Rules that keep them portable: the scheduler resumes every
// routine itself (no symmetric transfer), parameters are taken by value, and no
// capturing lambda is itself a routine.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Coro.h"

namespace tt {

class Component;
class Routine;

inline constexpr uint32_t kNoRoutine = UINT32_MAX;

// A started routine, as seen from outside: can be tested, stopped and awaited.
struct RoutineHandle {
  uint32_t slot = kNoRoutine;
  uint32_t gen = 0;
  bool IsRunning() const;
  void Stop() const;
  explicit operator bool() const { return IsRunning(); }

  // Awaiting a handle waits until that routine ends (or is stopped).
  bool await_ready() const { return !IsRunning(); }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) const;
  void await_resume() const {}
};

class Routine {
 public:
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) noexcept;
    void await_resume() const noexcept {}
  };
  struct promise_type {
    uint32_t slot = kNoRoutine;
    uint32_t gen = 0;
    bool done = false;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it as a child of the awaiting one, to its end.
  bool await_ready() const { return !h_ || h_.done(); }
  bool await_suspend(Handle parent);
  void await_resume() const {}

  Handle Release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// ---- awaitables ----------------------------------------------------------

// Waits the given number of scaled seconds (at least until the next frame).
struct Wait {
  double seconds;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

// Resumes in the next frame's routine step.
struct NextFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

// Resumes after this frame has been drawn.
struct EndOfFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

namespace detail {
using PredicateFn = bool (*)(void*);
void AddPredicateWait(Routine::Handle h, PredicateFn fn, void* self);
}  // namespace detail

// Waits, checking once a frame, while the predicate holds; no wait if it does not.
template <class F>
struct WaitWhile {
  F pred;
  explicit WaitWhile(F f) : pred(std::move(f)) {}
  bool await_ready() { return !pred(); }
  void await_suspend(Routine::Handle h) {
    detail::AddPredicateWait(
        h, [](void* self) { return static_cast<WaitWhile*>(self)->pred(); }, this);
  }
  void await_resume() const {}
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

template <class F>
struct WaitUntil {
  F pred;
  explicit WaitUntil(F f) : pred(std::move(f)) {}
  bool await_ready() { return pred(); }
  void await_suspend(Routine::Handle h) {
    detail::AddPredicateWait(
        h, [](void* self) { return !static_cast<WaitUntil*>(self)->pred(); }, this);
  }
  void await_resume() const {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// ---- the scheduler ---------------------------------------------------------

class Scheduler {
 public:
  static Scheduler& Get();

  RoutineHandle Start(Component* owner, Routine r);
  void Stop(uint32_t slot, uint32_t gen);
  void StopAllOf(Component* owner);

  // Frame steps.
  void RunDue(double now);  // timers, next-frame waits, predicates, scheduled calls
  void RunEndOfFrame();
  void Schedule(Component* owner, double wakeTime, std::function<void()> fn);
  void DropSchedulesOf(Component* owner);

  void Reset();  // drops everything (engine shutdown)
  size_t RunningCount() const;

  // Used by the awaitables.
  void AddTimer(Routine::Handle h, double wake);
  void AddNextFrame(Routine::Handle h);
  void AddEndOfFrame(Routine::Handle h);
  void AddPredicate(Routine::Handle h, detail::PredicateFn fn, void* self);
  void AddWaiter(uint32_t targetSlot, uint32_t targetGen, Routine::Handle waiter);
  bool IsRunning(uint32_t slot, uint32_t gen) const;
  uint32_t RegisterChild(Routine::Handle child, Routine::Handle parent);
  void ChildDone(Routine::Handle child);
  void OnPromiseGone(uint32_t slot, uint32_t gen);
  double now() const { return now_; }

 private:
  struct Slot {
    Routine::Handle h;
    uint32_t gen = 1;
    uint32_t nextFree = kNoRoutine;
    Component* owner = nullptr;
    bool topLevel = false;
    bool live = false;
    uint32_t parentSlot = kNoRoutine;
    uint32_t parentGen = 0;
    std::vector<std::pair<uint32_t, uint32_t>> waiters;
  };
  struct Ref {
    uint32_t slot;
    uint32_t gen;
  };
  struct Timer {
    double wake;
    uint64_t seq;
    uint32_t slot;
    uint32_t gen;
  };
  struct Predicate {
    uint32_t slot;
    uint32_t gen;
    detail::PredicateFn fn;
    void* self;
  };
  struct Scheduled {
    double wake;
    uint64_t seq;
    Component* owner;
    uint32_t ownerSlot;
    uint32_t ownerGen;
    std::function<void()> fn;
  };

  uint32_t AcquireSlot(Routine::Handle h);
  void ReleaseSlot(uint32_t slot);
  void Finish(uint32_t slot);
  void Resume(uint32_t slot);
  void DrainReady();
  void Reap();
  void WakeWaiters(Slot& s);
  bool Live(uint32_t slot, uint32_t gen) const {
    return slot < slots_.size() && slots_[slot].live && slots_[slot].gen == gen;
  }

  std::vector<Slot> slots_;
  uint32_t freeHead_ = kNoRoutine;
  std::vector<Timer> timers_;  // a heap
  std::vector<Timer> deferred_;
  std::vector<Ref> nextFrame_, nextFrameRun_;
  std::vector<Ref> endOfFrame_, endOfFrameRun_;
  std::vector<Predicate> predicates_, predicatesRun_;
  std::vector<Ref> ready_;
  std::vector<Routine::Handle> reap_;
  std::vector<Scheduled> scheduled_;  // a heap
  uint64_t seq_ = 0;
  int depth_ = 0;
  double now_ = 0;
};

template <class P>
void RoutineHandle::await_suspend(coro::coroutine_handle<P> h) const {
  Scheduler::Get().AddWaiter(slot, gen, Routine::Handle::from_address(h.address()));
}

template <class P>
void Routine::FinalAwaiter::await_suspend(coro::coroutine_handle<P> h) noexcept {
  h.promise().done = true;
  Scheduler::Get().ChildDone(Routine::Handle::from_address(h.address()));
}

}  // namespace tt
