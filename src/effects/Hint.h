#pragma once
// The small shows that go with a question said again to a child left alone: where
// to look, quiet and about a second long, made of the tweens every effect uses.
#include <vector>

#include "platform/Graphic.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt::hint {

// Grows by `grow` (0.15: 15 %) and back to the scale it has now, over `time`,
// beginning after `delay`.
void Pulse(SceneObject* o, float grow = 0.15f, float time = 0.5f, float delay = 0);
// One pulse each, in turn: the last begins `span` seconds after the first.
void PulseInTurn(const std::vector<SceneObject*>& objects, float grow, float span);
// Tints towards `to` and back to its colour now, over `time`.
void Glow(Graphic* g, Color to, float time = 1.0f);

}  // namespace tt::hint
