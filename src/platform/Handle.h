#pragma once
// Handles that never dangle: every scene object and component owns a slot in one
// table; destroying it bumps the slot's generation, so old handles read as dead.
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace tt {

class SlotTable {
 public:
  struct Slot {
    void* ptr = nullptr;
    uint32_t gen = 1;
    uint32_t nextFree = 0;
  };
  static SlotTable& Get();
  uint32_t Acquire(void* p);
  void Release(uint32_t index);
  bool Alive(uint32_t index, uint32_t gen) const {
    return index < slots_.size() && slots_[index].gen == gen && slots_[index].ptr != nullptr;
  }
  uint32_t Gen(uint32_t index) const { return slots_[index].gen; }
  // Slots in use: every live object and component (the soak watches it stay flat).
  size_t liveCount() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.ptr != nullptr;
    return n;
  }

 private:
  std::vector<Slot> slots_;
  uint32_t freeHead_ = UINT32_MAX;
};

// Base of everything a handle can point at.
class Trackable {
 public:
  Trackable() : slot_(SlotTable::Get().Acquire(this)), gen_(SlotTable::Get().Gen(slot_)) {}
  // A copy is a new thing with a slot of its own.
  Trackable(const Trackable&) : Trackable() {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() { Kill(); }
  bool IsAlive() const { return SlotTable::Get().Alive(slot_, gen_); }
  uint32_t slotIndex() const { return slot_; }
  uint32_t slotGen() const { return gen_; }

 protected:
  // Makes every handle to this object read as dead; memory stays valid until deleted.
  void Kill() {
    if (IsAlive()) SlotTable::Get().Release(slot_);
  }

 private:
  uint32_t slot_;
  uint32_t gen_;
};

// Thrown when code dereferences a handle whose object is gone; the engine catches it
// around every hook and routine, logs one line and goes on.
struct DeadHandle : std::runtime_error {
  DeadHandle() : std::runtime_error("use of a destroyed object") {}
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Reset(o.get());
  }
  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }
  T* get() const { return p_ && SlotTable::Get().Alive(slot_, gen_) ? p_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* q = get();
    if (!q) throw DeadHandle();
    return q;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  void Reset(T* p) {
    p_ = p;
    if (p) {
      slot_ = p->slotIndex();
      gen_ = p->slotGen();
    }
  }
  T* p_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace tt
