#pragma once
// What the comparing signs mean, told before the first comparing question of a run:
// "<" and then ">" pulse while the voice says that the open side faces
// the bigger number, "=" while it says that equals means both are the same. It is an
// instruction: it waits for silence, anything else said cuts it, and a child's
// press on the scene ends it. Sits on the comparing controller's object.
#include <array>
#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class SignsExplanation : public Component {
 public:
  Ref<SceneObject> lesser, equal, greater;

  // Tells it, unless it was heard to its end before in this run or stillWanted is
  // false once the narrator is silent; the handle runs until it is over.
  RoutineHandle Begin(std::function<bool()> stillWanted);
  bool explaining() const { return line_.IsRunning(); }
  // Begun and ended before its end (a press, a number touched, an answer): the child
  // is at it, and what to do is not said after it either.
  bool cutShort() const { return begun_ && !explaining() && !heard_; }

  void Update() override;
  void OnDestroy() override;

 private:
  Routine Explain(std::function<bool()> stillWanted);
  void OnPart(const std::string& part);
  void Pulse(size_t sign);
  // The signs back at their rest scale once it is over, whenever it ends.
  void Settle();
  std::array<SceneObject*, 3> Signs() const { return {lesser.get(), equal.get(), greater.get()}; }
  RoutineHandle line_;
  std::array<Vec3, 3> rest_{};
  bool pulsed_ = false;
  bool begun_ = false, heard_ = false;
  double greaterAt_ = -1;  // when ">" pulses, halfway through the open side's sentence
};

}  // namespace tt
