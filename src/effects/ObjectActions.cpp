#include "effects/ObjectActions.h"

#include "platform/Tween.h"

namespace tt {

void ObjectActions::OnMouseDown() { Tween::ShakePosition(gameObject(), {0.1f, 0.1f, 0.1f}, 0.3f); }

}  // namespace tt
