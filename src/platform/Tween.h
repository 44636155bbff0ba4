#pragma once
// Tweens: move, scale, rotate, shake and colour fades over scaled time.
// A new move or scale tween on an object takes over from the running one of the
// same kind (the older one ends without its completion call). Shakes add a dying
// random offset on top of whatever else moves the value and leave it exactly where
// it was. A tween whose object is destroyed ends silently. Tweens made during a
// frame start counting from the next frame.
#include <cstdint>
#include <functional>

#include "platform/Easing.h"
#include "platform/Graphic.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

enum class LoopType { Restart, PingPong };

// Chainable settings of a tween just made, and a handle to it afterwards.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(uint32_t index, uint32_t gen) : index_(index), gen_(gen) {}
  TweenRef& SetEase(Ease e);
  TweenRef& SetDelay(float seconds);
  TweenRef& OnComplete(std::function<void()> fn);
  // count < 0 loops for ever; count n plays n more times after the first.
  TweenRef& SetLoops(int count, LoopType type = LoopType::Restart);
  bool IsRunning() const;
  void Kill() const;

 private:
  friend struct TweenAccess;
  uint32_t index_ = UINT32_MAX;
  uint32_t gen_ = 0;
};

namespace Tween {
// Where no ease is given a tween eases out exponentially.
TweenRef MoveTo(SceneObject* o, Vec3 world, float time, Ease ease = Ease::OutExpo);
TweenRef MoveLocalTo(SceneObject* o, Vec3 local, float time, Ease ease = Ease::OutExpo);
// Jumps to the given world position and returns to where the object is now.
TweenRef MoveFrom(SceneObject* o, Vec3 world, float time, Ease ease = Ease::OutExpo);
TweenRef ScaleTo(SceneObject* o, Vec3 scale, float time, Ease ease = Ease::OutExpo);
// Jumps to the given scale and returns to the scale the object has now.
TweenRef ScaleFrom(SceneObject* o, Vec3 scale, float time, Ease ease = Ease::OutExpo);
TweenRef RotateTo(SceneObject* o, float zDegrees, float time, Ease ease = Ease::OutExpo);
TweenRef RotateBy(SceneObject* o, float zDegrees, float time, Ease ease = Ease::OutExpo);
// Random offsets within ±amount on each axis, dying away over time (rotation: z, degrees);
// none at all while motion is calm (Motion.h).
TweenRef ShakePosition(SceneObject* o, Vec3 amount, float time);
TweenRef ShakeRotation(SceneObject* o, Vec3 amount, float time);
TweenRef ShakeScale(SceneObject* o, Vec3 amount, float time);
TweenRef ColorTo(Graphic* g, Color c, float time, Ease ease = Ease::OutExpo);
TweenRef AlphaTo(Graphic* g, float alpha, float time, Ease ease = Ease::OutExpo);
// A plain value; it lives as long as owner.
TweenRef Value(SceneObject* owner, float from, float to, float time, std::function<void(float)> onUpdate,
               Ease ease = Ease::OutExpo);

// Running tweens on an object (shakes and value tweens included).
int Count(const SceneObject* o);
void KillAll(const SceneObject* o);

void Update(float dt);  // the engine's tween step
void Reset();
}  // namespace Tween

}  // namespace tt
