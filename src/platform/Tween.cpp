/*
 * Moves the live tweens on by one step at a time and writes the result onto scene objects,
 * graphics or a callback. Records sit in one shared pool under an index and a generation, so a
 * TweenRef to an ended tween finds nothing. The makers go through Make, which first ends rivals on
 * the same object, and then fill in start and target. Update takes the last shake offsets off,
 * advances the records, and runs completion calls at the end.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Motion.h"
#include "platform/Random.h"

namespace tt {

namespace {

enum class Kind { Move, MoveLocal, Scale, Rotate, ShakePos, ShakeRot, ShakeScale, Color, Value };

// Kinds that take over from each other on one object.
int Group(Kind k) {
  switch (k) {
    case Kind::Move:
    case Kind::MoveLocal:
      // World and local moves both write the object's place, so one has to end the other.
      return 1;
    case Kind::Scale:
      return 2;
    default:
      // 0 means no takeover: rotations, shakes, colours and values can run side by side on one
      // object.
      return 0;
  }
}

bool IsShake(Kind k) { return k == Kind::ShakePos || k == Kind::ShakeRot || k == Kind::ShakeScale; }

struct Rec {
  uint32_t gen = 1;
  bool live = false;
  bool fromPending = false;  // "to" tweens read their start when they begin
  bool fromTween = false;    // made by a "from": it ends at the value the object had
  Kind kind = Kind::Move;
  Ref<SceneObject> obj;
  Ref<Graphic> graphic;
  Vec3 from, to, offset;
  Vec3 before, after;  // the shaken value without and with its offset
  Color cfrom, cto;
  float duration = 1, elapsed = 0, delay = 0;
  uint64_t madeInFrame = 0;
  Ease ease = Ease::OutExpo;
  int loops = 0;
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  std::function<void(float)> onUpdate;
};

struct Pool {
  std::vector<Rec> recs;
  std::vector<uint32_t> free;
  std::vector<std::function<void()>> callbacks;
};

Pool& P() {
  static Pool p;
  return p;
}

// Null for an empty ref, a released record or a slot since reused: a ref made with generation 1 no
// longer matches once the slot has moved to 2.
Rec* Lookup(uint32_t index, uint32_t gen) {
  auto& r = P().recs;
  if (index >= r.size() || r[index].gen != gen || !r[index].live) return nullptr;
  return &r[index];
}

// Raising the generation cuts off the old refs. Both functions are dropped uncalled, and whatever
// they captured is let go now rather than when the slot is reused.
void Release(uint32_t index) {
  Rec& r = P().recs[index];
  r.live = false;
  ++r.gen;
  r.obj = nullptr;
  r.graphic = nullptr;
  r.onComplete = nullptr;
  r.onUpdate = nullptr;
  P().free.push_back(index);
}

Vec3 Read(const Rec& r, SceneObject* o) {
  switch (r.kind) {
    case Kind::Move:
      return o->position();
    case Kind::MoveLocal:
      return o->localPosition;
    case Kind::Scale:
      return o->localScale;
    case Kind::Rotate:
      return {0, 0, o->localRotation};
    default:
      return {};
  }
}

void Write(const Rec& r, SceneObject* o, Vec3 v) {
  switch (r.kind) {
    case Kind::Move:
      o->SetPosition(v);
      break;
    case Kind::MoveLocal:
      o->localPosition = v;
      break;
    case Kind::Scale:
      o->localScale = v;
      break;
    case Kind::Rotate:
      o->localRotation = v.z;
      break;
    default:
      break;
  }
}

// Position and scale come back as references into the object. Rotation is a single float, so it is
// copied into the caller's rot, and the caller must write z back.
Vec3& Shaken(const Rec& r, SceneObject* o, Vec3& rot) {
  if (r.kind == Kind::ShakePos) return o->localPosition;
  if (r.kind == Kind::ShakeScale) return o->localScale;
  rot = {0, 0, o->localRotation};
  return rot;
}

void ApplyShake(Rec& r, SceneObject* o, Vec3 offset) {
  Vec3 rot;
  Vec3& v = Shaken(r, o, rot);
  // Both values are kept because adding and then subtracting a float offset may not give back the
  // same number.
  r.before = v;
  v += offset;
  r.after = v;
  r.offset = offset;
  if (r.kind == Kind::ShakeRot) o->localRotation = v.z;
}

// Takes the offset off again; exact when nothing else touched the value meanwhile.
void UndoShake(Rec& r, SceneObject* o) {
  Vec3 rot;
  Vec3& v = Shaken(r, o, rot);
  // With rest 2 and offset 0.3 the value is 2.3: found unchanged, it returns to the stored 2;
  // found at 5.3, it becomes 5. A shake not yet applied has a zero offset and changes nothing.
  v = v == r.after ? r.before : v - r.offset;
  r.offset = {};
  r.before = r.after = v;
  if (r.kind == Kind::ShakeRot) o->localRotation = v.z;
}

// Adding a slot may move the whole vector, so a Rec& taken before this call must not be used after
// it.
TweenRef Make(Kind kind, SceneObject* o, float time, Ease ease) {
  Pool& p = P();
  if (o) {
    int g = Group(kind);
    if (g != 0) {
      for (uint32_t i = 0; i < p.recs.size(); ++i) {
        Rec& r = p.recs[i];
        if (r.live && Group(r.kind) == g && r.obj.get() == o) Release(i);
      }
    }
  }
  uint32_t index;
  if (!p.free.empty()) {
    index = p.free.back();
    p.free.pop_back();
  } else {
    index = static_cast<uint32_t>(p.recs.size());
    p.recs.emplace_back();
  }
  Rec& r = p.recs[index];
  // Carried over the wipe below, which would set it back to 1 and let an old ref match again.
  uint32_t gen = r.gen;
  r = Rec{};
  r.gen = gen;
  r.live = true;
  r.kind = kind;
  r.obj = o;
  r.duration = std::max(time, 0.f);
  r.ease = ease;
  r.madeInFrame = Engine::Get().frames;
  return TweenRef(index, gen);
}

// For refs fresh from Make only, as null is not checked. The body comes later because it needs
// TweenAccess, which must stand in tt itself to be the friend TweenRef names.
Rec& At(const TweenRef& t);

TweenRef MakeTo(Kind kind, SceneObject* o, Vec3 target, float time, Ease ease) {
  if (!o) return {};
  TweenRef t = Make(kind, o, time, ease);
  Rec& r = At(t);
  r.to = target;
  // Provisional: Update reads the start again once the delay is over, when the object may have
  // moved.
  r.from = Read(r, o);
  r.fromPending = true;
  return t;
}

// The value a running "from" tween of this kind was bringing the object back to.
std::optional<Vec3> GoingTo(Kind kind, const SceneObject* o) {
  for (const Rec& r : P().recs) {
    if (r.live && r.fromTween && r.kind == kind && r.obj.get() == o) return r.to;
  }
  return std::nullopt;
}

TweenRef MakeFrom(Kind kind, SceneObject* o, Vec3 start, float time, Ease ease) {
  if (!o) return {};
  // Started again while the last one runs (a dialog opened twice in a blink): it
  // still ends where that one was going, never at the value it had reached.
  const std::optional<Vec3> going = GoingTo(kind, o);
  // GoingTo had to look first, since Make may release the older tween along with its target. A
  // scale from 0 to 1 restarted at 0.4 still ends at 1.
  TweenRef t = Make(kind, o, time, ease);
  Rec& r = At(t);
  r.to = going ? *going : Read(r, o);
  r.fromTween = true;
  r.from = start;
  // The jump happens now, not in the first step, so the object waits at its start during a delay.
  Write(r, o, start);
  return t;
}

TweenRef MakeShake(Kind kind, SceneObject* o, Vec3 amount, float time) {
  // Calm: the value stays where it is, as it would once the shake died away.
  if (!o || Motion::Calm()) return {};
  TweenRef t = Make(kind, o, time, Ease::Linear);
  At(t).to = amount;
  return t;
}

}  // namespace

// TweenRef keeps the index and generation private; this reaches them.
struct TweenAccess {
  static Rec* Get(const TweenRef& t) { return Lookup(t.index_, t.gen_); }
};

namespace {
Rec& At(const TweenRef& t) { return *TweenAccess::Get(t); }
}  // namespace

TweenRef& TweenRef::SetEase(Ease e) {
  // Like the other setters, this does nothing on an ended tween or on the empty ref a maker
  // returns for a null object.
  if (Rec* r = TweenAccess::Get(*this)) r->ease = e;
  return *this;
}
TweenRef& TweenRef::SetDelay(float s) {
  if (Rec* r = TweenAccess::Get(*this)) r->delay = std::max(s, 0.f);
  return *this;
}
TweenRef& TweenRef::OnComplete(std::function<void()> fn) {
  if (Rec* r = TweenAccess::Get(*this)) r->onComplete = std::move(fn);
  return *this;
}
TweenRef& TweenRef::SetLoops(int count, LoopType type) {
  if (Rec* r = TweenAccess::Get(*this)) {
    r->loops = count;
    r->loopType = type;
  }
  return *this;
}
bool TweenRef::IsRunning() const { return TweenAccess::Get(*this) != nullptr; }
void TweenRef::Kill() const {
  if (TweenAccess::Get(*this)) Release(index_);
}

namespace Tween {

TweenRef MoveTo(SceneObject* o, Vec3 w, float time, Ease e) { return MakeTo(Kind::Move, o, w, time, e); }
TweenRef MoveLocalTo(SceneObject* o, Vec3 l, float time, Ease e) {
  return MakeTo(Kind::MoveLocal, o, l, time, e);
}
TweenRef MoveFrom(SceneObject* o, Vec3 w, float time, Ease e) { return MakeFrom(Kind::Move, o, w, time, e); }
TweenRef ScaleTo(SceneObject* o, Vec3 s, float time, Ease e) { return MakeTo(Kind::Scale, o, s, time, e); }
TweenRef ScaleFrom(SceneObject* o, Vec3 s, float time, Ease e) {
  return MakeFrom(Kind::Scale, o, s, time, e);
}
TweenRef RotateTo(SceneObject* o, float z, float time, Ease e) {
  return MakeTo(Kind::Rotate, o, {0, 0, z}, time, e);
}
TweenRef RotateBy(SceneObject* o, float z, float time, Ease e) {
  if (!o) return {};
  // The target is fixed at the call: at 30, turning by 90 aims for 120, whatever the rotation is
  // when a delay ends.
  return MakeTo(Kind::Rotate, o, {0, 0, o->localRotation + z}, time, e);
}
TweenRef ShakePosition(SceneObject* o, Vec3 a, float time) { return MakeShake(Kind::ShakePos, o, a, time); }
TweenRef ShakeRotation(SceneObject* o, Vec3 a, float time) { return MakeShake(Kind::ShakeRot, o, a, time); }
TweenRef ShakeScale(SceneObject* o, Vec3 a, float time) { return MakeShake(Kind::ShakeScale, o, a, time); }

TweenRef ColorTo(Graphic* g, Color c, float time, Ease e) {
  if (!g || !g->gameObject()) return {};
  TweenRef t = Make(Kind::Color, g->gameObject(), time, e);
  Rec& r = At(t);
  r.graphic = g;
  r.cfrom = g->color;
  r.cto = c;
  r.fromPending = true;
  return t;
}

TweenRef AlphaTo(Graphic* g, float alpha, float time, Ease e) {
  if (!g) return {};
  return ColorTo(g, g->color.WithAlpha(alpha), time, e);
}

TweenRef Value(SceneObject* owner, float from, float to, float time, std::function<void(float)> onUpdate,
               Ease e) {
  if (!owner) return {};
  TweenRef t = Make(Kind::Value, owner, time, e);
  Rec& r = At(t);
  r.from = {from, 0, 0};
  r.to = {to, 0, 0};
  r.onUpdate = std::move(onUpdate);
  return t;
}

int Count(const SceneObject* o) {
  int n = 0;
  for (const Rec& r : P().recs) n += r.live && r.obj.get() == o;
  return n;
}

void KillAll(const SceneObject* o) {
  auto& recs = P().recs;
  for (uint32_t i = 0; i < recs.size(); ++i) {
    if (recs[i].live && recs[i].obj.get() == o) Release(i);
  }
}

void Update(float dt) {
  Pool& p = P();
  const uint64_t frame = Engine::Get().frames;
  // Taken before the loops, so records added at the pool's end during this step wait for the next
  // one.
  const size_t n = p.recs.size();
  // Shakes step off the value first (last applied first), so other tweens write
  // the value at rest.
  for (size_t i = n; i-- > 0;) {
    // Shakes on one value nest: rest 2, then 2.3, then 2.4. Going backwards, each finds its own
    // after value and can restore before.
    Rec& r = p.recs[i];
    if (!r.live || !IsShake(r.kind)) continue;
    if (SceneObject* o = r.obj.get()) UndoShake(r, o);
  }
  for (size_t i = 0; i < n; ++i) {
    Rec& r = p.recs[i];
    if (!r.live) continue;
    SceneObject* o = r.obj.get();
    if (!o || (r.kind == Kind::Color && !r.graphic)) {
      Release(static_cast<uint32_t>(i));
      continue;
    }
    if (r.madeInFrame == frame) continue;
    if (r.delay > 0) {
      // The step that ends the delay counts in full: with 0.05 left and a dt of 0.1, elapsed grows
      // by 0.1.
      r.delay -= dt;
      if (r.delay > 0) continue;
      r.delay = 0;
    }
    if (r.fromPending) {
      r.fromPending = false;
      if (r.kind == Kind::Color) {
        r.cfrom = r.graphic->color;
      } else {
        r.from = Read(r, o);
      }
    }
    r.elapsed += dt;
    float t = r.duration <= 0 ? 1.f : std::min(r.elapsed / r.duration, 1.f);
    if (IsShake(r.kind)) {
      if (t < 1) {
        // At a quarter of the time k is 0.75, so an amount of 10 gives offsets within ±7.5. The
        // last step adds none.
        float k = 1 - t;
        Vec3 off{r.to.x * k * EngineNoise::Range(-1.f, 1.f), r.to.y * k * EngineNoise::Range(-1.f, 1.f),
                 r.to.z * k * EngineNoise::Range(-1.f, 1.f)};
        ApplyShake(r, o, off);
      }
    } else {
      float e = Evaluate(r.ease, t);
      if (r.kind == Kind::Color) {
        r.graphic->color = Color::Lerp(r.cfrom, r.cto, e);
      } else if (r.kind == Kind::Value) {
        float v = r.from.x + (r.to.x - r.from.x) * e;
        if (r.onUpdate) r.onUpdate(v);
      } else {
        // The last step writes the target itself, so neither curve nor rounding can leave the
        // object beside it.
        Write(r, o, t >= 1 ? r.to : r.from + (r.to - r.from) * e);
      }
    }
    if (t < 1) continue;
    // A negative count is not lowered and loops for ever. Time past the end carries over: 1.1
    // seconds into a 1 second tween, the next round starts at 0.1. The completion call waits for
    // the last round.
    if (r.loops != 0) {
      if (r.loops > 0) --r.loops;
      r.elapsed = std::max(0.f, r.elapsed - r.duration);
      if (r.loopType == LoopType::PingPong) {
        std::swap(r.from, r.to);
        std::swap(r.cfrom, r.cto);
      }
      continue;
    }
    // Moved out before Release, which would clear it.
    if (r.onComplete) p.callbacks.push_back(std::move(r.onComplete));
    Release(static_cast<uint32_t>(i));
  }
  // Completion calls may start new tweens; run them once the pool is consistent.
  for (size_t i = 0; i < p.callbacks.size(); ++i) {
    // An exception ends only its own call; the remaining ones still run.
    try {
      p.callbacks[i]();
    } catch (...) {
    }
  }
  p.callbacks.clear();
}

void Reset() {
  Pool& p = P();
  for (uint32_t i = 0; i < p.recs.size(); ++i) {
    // Releasing the records instead of clearing the vector keeps their generations, so refs from
    // before the reset cannot match new tweens.
    if (p.recs[i].live) Release(i);
  }
  p.callbacks.clear();
}

}  // namespace Tween
}  // namespace tt
