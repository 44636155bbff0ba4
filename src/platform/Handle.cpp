#include "platform/Handle.h"

namespace tt {

SlotTable& SlotTable::Get() {
  static SlotTable table;
  return table;
}

uint32_t SlotTable::Acquire(void* p) {
  uint32_t index;
  if (freeHead_ != UINT32_MAX) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].ptr = p;
  return index;
}

void SlotTable::Release(uint32_t index) {
  Slot& s = slots_[index];
  s.ptr = nullptr;
  ++s.gen;
  s.nextFree = freeHead_;
  freeHead_ = index;
}

}  // namespace tt
