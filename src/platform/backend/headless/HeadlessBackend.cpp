#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/Camera.h"

namespace tt {

HeadlessBackend::HeadlessBackend() {
  Screen::SetSize(1920, 1080);
  Screen::SetPixelsPerInch(0);  // a density only when a test or --ppi gives one
}

void HeadlessBackend::SetScreenSize(int w, int h) { Screen::SetSize(w, h); }
void HeadlessBackend::SetPixelsPerInch(float ppi) { Screen::SetPixelsPerInch(ppi); }

void HeadlessBackend::TakeEvents(std::vector<PointerEvent>& out) {
  out.insert(out.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

}  // namespace tt
