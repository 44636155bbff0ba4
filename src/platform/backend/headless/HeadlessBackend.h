#pragma once
// No window, no sound card: the backend of tests, benchmarks and --headless.
// Pointer events are injected; clips "play" for their length on the engine's clock.
#include <vector>

#include "platform/Backend.h"

namespace tt {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  void SetScreenSize(int w, int h);
  // The screen's pixels to the inch (0: not known, as by default).
  void SetPixelsPerInch(float ppi);
  void Inject(PointerEvent e) { queue_.push_back(e); }
  void TakeEvents(std::vector<PointerEvent>& out) override;
  // Tests may ask for the draw list of each frame.
  bool wantsDrawList() const override { return keepDrawList; }
  void Present(const DrawList& list) override { last = list; }
  bool keepDrawList = false;
  DrawList last;

 private:
  std::vector<PointerEvent> queue_;
};

}  // namespace tt
