#pragma once
// Base of everything drawn with a colour: sprites, texts, UI images.
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

class Graphic : public Component {
 public:
  Graphic() { SetReceivesFrames(false); }
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;  // draw order: higher is drawn in front
};

}  // namespace tt
