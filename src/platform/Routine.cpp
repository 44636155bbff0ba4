#include "platform/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/Log.h"
#include "platform/Object.h"

namespace tt {

namespace {
// Clock sums drift by rounding; a wait is due within this much of its time.
constexpr double kEps = 1e-6;

bool TimerLater(const auto& a, const auto& b) { return a.wake != b.wake ? a.wake > b.wake : a.seq > b.seq; }
}  // namespace

// ---- RoutineHandle ----

bool RoutineHandle::IsRunning() const { return Scheduler::Get().IsRunning(slot, gen); }
void RoutineHandle::Stop() const { Scheduler::Get().Stop(slot, gen); }

// ---- Routine ----

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("routine stopped after an error: ") + e.what());
  } catch (...) {
    LogError("routine stopped after an unknown error");
  }
}

Routine::promise_type::~promise_type() { Scheduler::Get().OnPromiseGone(slot, gen); }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  Scheduler& s = Scheduler::Get();
  s.RegisterChild(h_, parent);
  // Finished without waiting: the parent simply goes on.
  return !h_.promise().done;
}

// ---- awaitables ----

void Wait::await_suspend(Routine::Handle h) const {
  Scheduler& s = Scheduler::Get();
  s.AddTimer(h, s.now() + std::max(seconds, 0.0));
}
void NextFrame::await_suspend(Routine::Handle h) const { Scheduler::Get().AddNextFrame(h); }
void EndOfFrame::await_suspend(Routine::Handle h) const { Scheduler::Get().AddEndOfFrame(h); }
void detail::AddPredicateWait(Routine::Handle h, PredicateFn fn, void* self) {
  Scheduler::Get().AddPredicate(h, fn, self);
}

// ---- Scheduler ----

Scheduler& Scheduler::Get() {
  static Scheduler s;
  return s;
}

uint32_t Scheduler::AcquireSlot(Routine::Handle h) {
  uint32_t i;
  if (freeHead_ != kNoRoutine) {
    i = freeHead_;
    freeHead_ = slots_[i].nextFree;
  } else {
    i = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[i];
  s.h = h;
  s.live = true;
  s.owner = nullptr;
  s.topLevel = false;
  s.parentSlot = kNoRoutine;
  s.waiters.clear();
  h.promise().slot = i;
  h.promise().gen = s.gen;
  return i;
}

void Scheduler::ReleaseSlot(uint32_t i) {
  Slot& s = slots_[i];
  s.live = false;
  ++s.gen;
  s.h = {};
  s.owner = nullptr;
  s.waiters.clear();
  s.nextFree = freeHead_;
  freeHead_ = i;
}

bool Scheduler::IsRunning(uint32_t slot, uint32_t gen) const { return Live(slot, gen); }

RoutineHandle Scheduler::Start(Component* owner, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return {};
  uint32_t i = AcquireSlot(h);
  slots_[i].owner = owner;
  slots_[i].topLevel = true;
  RoutineHandle handle{i, slots_[i].gen};
  owner->NoteRoutine(i, handle.gen);
  Resume(i);
  if (depth_ == 0) Reap();
  return handle;
}

uint32_t Scheduler::RegisterChild(Routine::Handle child, Routine::Handle parent) {
  uint32_t i = AcquireSlot(child);
  uint32_t ps = parent.promise().slot;
  slots_[i].owner = ps < slots_.size() ? slots_[ps].owner : nullptr;
  // No parent link yet: a child that finishes during this first run must not wake
  // its parent, which has not suspended.
  slots_[i].parentSlot = kNoRoutine;
  Resume(i);
  if (Live(i, child.promise().gen) && !child.promise().done) {
    slots_[i].parentSlot = ps;
    slots_[i].parentGen = parent.promise().gen;
  }
  return i;
}

void Scheduler::ChildDone(Routine::Handle child) {
  uint32_t i = child.promise().slot;
  if (!Live(i, child.promise().gen)) return;
  Slot& s = slots_[i];
  if (!s.topLevel && s.parentSlot != kNoRoutine) ready_.push_back({s.parentSlot, s.parentGen});
}

void Scheduler::OnPromiseGone(uint32_t slot, uint32_t gen) {
  if (Live(slot, gen)) ReleaseSlot(slot);
}

void Scheduler::Resume(uint32_t i) {
  Routine::Handle h = slots_[i].h;
  uint32_t gen = slots_[i].gen;
  ++depth_;
  h.resume();
  --depth_;
  if (Live(i, gen) && slots_[i].topLevel && h.promise().done) Finish(i);
}

void Scheduler::WakeWaiters(Slot& s) {
  for (auto [slot, gen] : s.waiters) ready_.push_back({slot, gen});
  s.waiters.clear();
}

void Scheduler::Finish(uint32_t i) {
  Routine::Handle h = slots_[i].h;
  WakeWaiters(slots_[i]);
  ReleaseSlot(i);
  reap_.push_back(h);
}

void Scheduler::Stop(uint32_t slot, uint32_t gen) {
  if (!Live(slot, gen)) return;
  Slot& s = slots_[slot];
  if (!s.topLevel) return;
  Routine::Handle h = s.h;
  // Waiters of a stopped routine go on at the next routine step.
  for (auto [ws, wg] : s.waiters) nextFrame_.push_back({ws, wg});
  s.waiters.clear();
  ReleaseSlot(slot);
  reap_.push_back(h);
  if (depth_ == 0) Reap();
}

void Scheduler::StopAllOf(Component* owner) {
  auto list = owner->TakeRoutines();
  for (auto [slot, gen] : list) Stop(slot, gen);
}

void Scheduler::Reap() {
  if (depth_ > 0) return;
  // Destroying a frame can destroy child frames, which may add more entries.
  for (size_t i = 0; i < reap_.size(); ++i) {
    Routine::Handle h = reap_[i];
    try {
      h.destroy();
    } catch (...) {
      // Stopping never fails the caller.
    }
  }
  reap_.clear();
}

void Scheduler::DrainReady() {
  for (size_t i = 0; i < ready_.size(); ++i) {
    Ref r = ready_[i];
    if (Live(r.slot, r.gen)) Resume(r.slot);
  }
  ready_.clear();
  Reap();
}

void Scheduler::AddTimer(Routine::Handle h, double wake) {
  timers_.push_back({wake, seq_++, h.promise().slot, h.promise().gen});
  std::push_heap(timers_.begin(), timers_.end(),
                 [](const Timer& a, const Timer& b) { return TimerLater(a, b); });
}
void Scheduler::AddNextFrame(Routine::Handle h) { nextFrame_.push_back({h.promise().slot, h.promise().gen}); }
void Scheduler::AddEndOfFrame(Routine::Handle h) {
  endOfFrame_.push_back({h.promise().slot, h.promise().gen});
}
void Scheduler::AddPredicate(Routine::Handle h, detail::PredicateFn fn, void* self) {
  predicates_.push_back({h.promise().slot, h.promise().gen, fn, self});
}
void Scheduler::AddWaiter(uint32_t targetSlot, uint32_t targetGen, Routine::Handle waiter) {
  Ref w{waiter.promise().slot, waiter.promise().gen};
  if (!Live(targetSlot, targetGen)) {
    nextFrame_.push_back(w);
    return;
  }
  slots_[targetSlot].waiters.push_back({w.slot, w.gen});
}

void Scheduler::Schedule(Component* owner, double wakeTime, std::function<void()> fn) {
  scheduled_.push_back({wakeTime, seq_++, owner, owner->slotIndex(), owner->slotGen(), std::move(fn)});
  std::push_heap(scheduled_.begin(), scheduled_.end(),
                 [](const Scheduled& a, const Scheduled& b) { return TimerLater(a, b); });
}

void Scheduler::DropSchedulesOf(Component* owner) {
  // Entries of a dead owner are skipped when due; clearing the function frees its captures now.
  for (Scheduled& s : scheduled_) {
    if (s.owner == owner && s.ownerSlot == owner->slotIndex()) s.fn = nullptr;
  }
}

void Scheduler::RunDue(double now) {
  now_ = now;
  const uint64_t stepSeq = seq_;
  // Frame and condition waits that begin during this step belong to the next frame.
  std::swap(nextFrame_, nextFrameRun_);
  std::swap(predicates_, predicatesRun_);
  auto later = [](const Timer& a, const Timer& b) { return TimerLater(a, b); };
  // A wait started during this step resumes at the earliest in the next frame.
  while (!timers_.empty() && timers_.front().wake <= now + kEps) {
    std::pop_heap(timers_.begin(), timers_.end(), later);
    Timer t = timers_.back();
    timers_.pop_back();
    if (t.seq >= stepSeq) {
      deferred_.push_back(t);
      continue;
    }
    if (Live(t.slot, t.gen)) Resume(t.slot);
    DrainReady();
  }
  for (const Timer& t : deferred_) {
    timers_.push_back(t);
    std::push_heap(timers_.begin(), timers_.end(), later);
  }
  deferred_.clear();

  for (Ref r : nextFrameRun_) {
    if (Live(r.slot, r.gen)) Resume(r.slot);
    DrainReady();
  }
  nextFrameRun_.clear();

  for (const Predicate& p : predicatesRun_) {
    if (!Live(p.slot, p.gen)) continue;
    bool keepWaiting = false;
    try {
      keepWaiting = p.fn(p.self);
    } catch (const std::exception& e) {
      LogError(std::string("routine wait failed: ") + e.what());
      uint32_t top = p.slot;
      while (top < slots_.size() && !slots_[top].topLevel && slots_[top].parentSlot != kNoRoutine)
        top = slots_[top].parentSlot;
      if (top < slots_.size()) Stop(top, slots_[top].gen);
      continue;
    }
    if (keepWaiting) {
      predicates_.push_back(p);
    } else {
      Resume(p.slot);
      DrainReady();
    }
  }
  predicatesRun_.clear();

  auto laterS = [](const Scheduled& a, const Scheduled& b) { return TimerLater(a, b); };
  while (!scheduled_.empty() && scheduled_.front().wake <= now + kEps && scheduled_.front().seq < stepSeq) {
    std::pop_heap(scheduled_.begin(), scheduled_.end(), laterS);
    Scheduled s = std::move(scheduled_.back());
    scheduled_.pop_back();
    if (!s.fn || !SlotTable::Get().Alive(s.ownerSlot, s.ownerGen)) continue;
    try {
      s.fn();
    } catch (const std::exception& e) {
      LogError(std::string("scheduled call failed: ") + e.what());
    }
    DrainReady();
  }
}

void Scheduler::RunEndOfFrame() {
  std::swap(endOfFrame_, endOfFrameRun_);
  for (Ref r : endOfFrameRun_) {
    if (Live(r.slot, r.gen)) Resume(r.slot);
    DrainReady();
  }
  endOfFrameRun_.clear();
}

size_t Scheduler::RunningCount() const {
  size_t n = 0;
  for (const Slot& s : slots_) n += s.live && s.topLevel;
  return n;
}

void Scheduler::Reset() {
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live && slots_[i].topLevel) {
      reap_.push_back(slots_[i].h);
      ReleaseSlot(i);
    }
  }
  depth_ = 0;
  Reap();
  timers_.clear();
  nextFrame_.clear();
  endOfFrame_.clear();
  predicates_.clear();
  ready_.clear();
  scheduled_.clear();
  now_ = 0;
}

}  // namespace tt
