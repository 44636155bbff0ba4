#pragma once
// Fits a background picture to the camera's view, on start and again whenever the
// screen changes shape: stretched to fill it, each axis on its own, or (cover) in
// its own proportions, wide enough for wideAspect at the camera's own height and
// covering the view at every shape.
#include <cstdint>

#include "platform/Camera.h"
#include "platform/Handle.h"
#include "platform/Object.h"

namespace tt {

class BackgroundResize : public Component {
 public:
  TT_COPYABLE(BackgroundResize)
  Ref<Camera> cam;  // the main camera, from start
  bool cover = false;
  float wideAspect = 21.f / 9.f;

  void Start() override;
  void Update() override;
  void Resize();

 private:
  uint64_t fittedAt_ = 0;  // Screen::changes() when last fitted
};

}  // namespace tt
