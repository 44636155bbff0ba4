#pragma once
// An empty scene with a main camera, on which a test puts the objects it needs.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Graphic.h"
#include "platform/Render.h"
#include "support/GameHarness.h"

namespace tt::test {

// A test-name part made of a name's letters ("Title " is "Title_").
inline std::string Identifier(const std::string& name) {
  std::string out;
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

class EffectsHarness : public GameHarness {
 protected:
  void Boot() {
    SceneManager::Register("effects", [] {
      NewObject("Main Camera")->AddComponent<Camera>()->gameObject()->localPosition = {0, 0, -10};
    });
    ASSERT_TRUE(Engine::Get().Boot("effects"));
    Step();
  }
  // The alphas g shows at the end of each frame for the given time, repeats dropped.
  std::vector<float> AlphaSteps(const Graphic* g, double seconds) {
    std::vector<float> seen;
    double end = Engine::Get().unscaledNow + seconds - 1e-9;
    while (Engine::Get().unscaledNow < end) {
      Step();
      if (seen.empty() || seen.back() != g->color.a) seen.push_back(g->color.a);
    }
    return seen;
  }
};

}  // namespace tt::test
