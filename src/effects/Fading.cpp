#include "effects/Fading.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Motion.h"
#include "platform/Render.h"

namespace tt {

float Fading::BeginFade(int direction) {
  fadeDir = direction;
  return fadeSpeed;
}

void Fading::OnLevelEnded() { fadeDir = 1; }

void Fading::OnGUI() {
  // Calm: a cut, not a fade.
  const float step = Motion::Calm() ? 1.f : fadeSpeed * Time::deltaTime();
  alpha = std::clamp(alpha + step * static_cast<float>(fadeDir), 0.f, 1.f);
  GUI::color = {GUI::color.r, GUI::color.g, GUI::color.b, alpha};
  GUI::depth = drawDepth;
  GUI::DrawTexture({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                   fadeOutTexture);
}

}  // namespace tt
