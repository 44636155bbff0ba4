#pragma once
// Stretches a background picture to fill the camera's view, each axis on its own,
// once on start.
#include "platform/Camera.h"
#include "platform/Handle.h"
#include "platform/Object.h"

namespace tt {

class BackgroundResize : public Component {
 public:
  TT_COPYABLE(BackgroundResize)
  Ref<Camera> cam;  // the main camera, from start

  void Start() override;
  void Resize();
};

}  // namespace tt
