#pragma once
// What the engine asks of a backend: screen size, pointer events, drawing a frame.
#include <vector>

#include "platform/Input.h"
#include "platform/Render.h"

namespace tt {

class Backend {
 public:
  virtual ~Backend() = default;
  // Pointer events since the last frame; called at the start of every frame.
  virtual void TakeEvents(std::vector<PointerEvent>& out) = 0;
  // Whether Present wants a draw list this frame.
  virtual bool wantsDrawList() const { return false; }
  virtual void Present(const DrawList&) {}
};

// Installs the backend and the engine systems that use it (input, physics,
// presses, particles, drawing); nullptr uninstalls.
void InstallBackend(Backend* b);

}  // namespace tt
