#pragma once
// A full-screen overlay drawn in the immediate-mode pass whose opacity moves
// toward clear or opaque at fadeSpeed per second. It starts opaque and clears.
#include "platform/Assets.h"
#include "platform/Object.h"

namespace tt {

class Fading : public Component {
 public:
  TT_COPYABLE(Fading)
  const Sprite* fadeOutTexture = nullptr;  // stretched over the whole screen
  float fadeSpeed = 0.8f;                  // opacity per second
  int drawDepth = -1000;                   // in front of other immediate-mode drawing
  float alpha = 1;                         // kept within [0, 1]
  int fadeDir = -1;                        // -1 toward clear, 1 toward opaque

  // Sets the direction (-1 or 1); returns how fast it will get there.
  float BeginFade(int direction);
  void OnLevelEnded();

  void OnGUI() override;
};

}  // namespace tt
