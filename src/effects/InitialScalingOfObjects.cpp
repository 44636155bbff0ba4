#include "effects/InitialScalingOfObjects.h"

#include "platform/Tween.h"

namespace tt {

void InitialScalingOfObjects::Start() { Tween::ScaleFrom(gameObject(), Vec3::Zero(), 0.5f, Ease::OutExpo); }

}  // namespace tt
