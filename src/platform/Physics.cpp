#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/Graphic.h"
#include "platform/Render.h"

namespace tt {

namespace {

using physics_detail::RegSlot;

// Registration order kept; removal leaves a hole, filled by an occasional
// order-keeping compaction, so removing is O(1) amortised.
template <class T>
class Registry {
 public:
  void Add(T* item, RegSlot& slot) {
    if (slot.index >= 0) return;
    slot.index = static_cast<int32_t>(items_.size());
    slot.seq = ++nextSeq_;
    items_.push_back(item);
    slots_.push_back(&slot);
  }
  void Remove(RegSlot& slot) {
    if (slot.index < 0) return;
    items_[static_cast<size_t>(slot.index)] = nullptr;
    slots_[static_cast<size_t>(slot.index)] = nullptr;
    slot.index = -1;
    if (++holes_ > 16 && holes_ * 2 > items_.size()) Compact();
  }
  // Entries may be nullptr.
  const std::vector<T*>& items() const { return items_; }

 private:
  void Compact() {
    size_t n = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i]) continue;
      slots_[i]->index = static_cast<int32_t>(n);
      items_[n] = items_[i];
      slots_[n++] = slots_[i];
    }
    items_.resize(n);
    slots_.resize(n);
    holes_ = 0;
  }
  std::vector<T*> items_;  // dense for the query loops
  std::vector<RegSlot*> slots_;
  size_t holes_ = 0;
  uint64_t nextSeq_ = 0;
};

// Never destroyed: components freed during static destruction still unregister.
struct PhysicsRegistries {
  Registry<Collider2D> colliders;
  Registry<Rigidbody2D> bodies;
  Registry<BoxCollider> boxes;
  static PhysicsRegistries& Get() {
    static auto* r = new PhysicsRegistries;
    return *r;
  }
};

bool Live(const Component* c) {
  const SceneObject* o = c->gameObject();
  return c->enabled() && o && o->activeInHierarchy();
}

// The point in the object's local space, for a shape lying within `reach` of the
// local origin. False when the point is surely outside (the shape stays within
// reach times the product of each level's largest scale of the object's position,
// a test without trigonometry) or the object is squashed flat (zero scale would
// map every point onto the origin).
bool ToLocal(const SceneObject* o, Vec2 world, float reach, Vec2& local) {
  float k = 1;
  for (const SceneObject* a = o; a; a = a->parent()) {
    float sx = std::fabs(a->localScale.x), sy = std::fabs(a->localScale.y);
    if (sx == 0 || sy == 0) return false;
    k *= std::max(sx, sy);
  }
  Vec3 c = o->position();
  float dx = world.x - c.x, dy = world.y - c.y, r = reach * k * 1.001f + 1e-5f;  // slack for rounding
  if (dx * dx + dy * dy > r * r) return false;
  Vec3 p = o->InverseTransformPoint({world.x, world.y, 0});
  local = {p.x, p.y};
  return true;
}

// Distance from the local origin to the far corner of a rectangle.
float RectReach(Vec2 centre, Vec2 size) { return centre.Length() + (size * 0.5f).Length(); }

bool InRect(Vec2 p, Vec2 centre, Vec2 size) {
  return std::fabs(p.x - centre.x) <= std::fabs(size.x) * 0.5f &&
         std::fabs(p.y - centre.y) <= std::fabs(size.y) * 0.5f;
}

// Even-odd crossings; points on an edge may go either way.
bool InPolygon(Vec2 p, const std::vector<Vec2>& pts) {
  bool in = false;
  size_t n = pts.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vec2 a = pts[i], b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

struct FrontKey {
  int order;
  float z;
  uint64_t seq;
  // True when this is drawn in front of o.
  bool InFrontOf(const FrontKey& o) const {
    if (order != o.order) return order > o.order;
    if (z != o.z) return z < o.z;
    return seq > o.seq;
  }
};

int SortingOrderOf(const SceneObject* o) {
  const Graphic* g = o->GetComponent<Graphic>();
  return g ? g->sortingOrder : 0;
}

// World z of the box's face nearest the camera.
float FrontZ(const BoxCollider* b) {
  const SceneObject* o = b->gameObject();
  float h = b->size.z * 0.5f;
  float z0 = o->TransformPoint({b->center.x, b->center.y, b->center.z - h}).z;
  float z1 = o->TransformPoint({b->center.x, b->center.y, b->center.z + h}).z;
  return std::min(z0, z1);
}

bool FootprintContains(const BoxCollider* b, Vec2 world) {
  Vec2 local;
  Vec2 centre{b->center.x, b->center.y}, size{b->size.x, b->size.y};
  if (ToLocal(b->gameObject(), world, RectReach(centre, size), local) && InRect(local, centre, size))
    return true;
  if (!(b->minHitSize.x > 0 && b->minHitSize.y > 0)) return false;
  const Rect f = b->WorldFootprint();
  return f.w > 0 && f.h > 0 && std::abs(world.x - (f.x + f.w / 2)) <= b->minHitSize.x / 2 &&
         std::abs(world.y - (f.y + f.h / 2)) <= b->minHitSize.y / 2;
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// ---- registration ----

Rigidbody2D::~Rigidbody2D() { PhysicsRegistries::Get().bodies.Remove(reg_); }
void Rigidbody2D::OnAttach() { PhysicsRegistries::Get().bodies.Add(this, reg_); }
void Rigidbody2D::OnDetach() { PhysicsRegistries::Get().bodies.Remove(reg_); }

Collider2D::~Collider2D() { PhysicsRegistries::Get().colliders.Remove(reg_); }
void Collider2D::OnAttach() { PhysicsRegistries::Get().colliders.Add(this, reg_); }
void Collider2D::OnDetach() { PhysicsRegistries::Get().colliders.Remove(reg_); }

BoxCollider::~BoxCollider() { PhysicsRegistries::Get().boxes.Remove(reg_); }
void BoxCollider::OnAttach() { PhysicsRegistries::Get().boxes.Add(this, reg_); }
void BoxCollider::OnDetach() { PhysicsRegistries::Get().boxes.Remove(reg_); }

// ---- 2D shapes ----

bool Collider2D::InLeast(Vec2 world) const {
  if (!(minHitSize.x > 0 && minHitSize.y > 0)) return false;
  const Rect b = WorldBounds();
  // Shrunk away (or not yet grown in): nothing to press.
  if (!(b.w > 0 && b.h > 0)) return false;
  return std::abs(world.x - (b.x + b.w / 2)) <= minHitSize.x / 2 &&
         std::abs(world.y - (b.y + b.h / 2)) <= minHitSize.y / 2;
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  const SceneObject* o = gameObject();
  Vec2 local;
  return o && ((ToLocal(o, world, RectReach(offset, size), local) && InRect(local, offset, size)) ||
               InLeast(world));
}

bool PolygonCollider2D::OverlapPoint(Vec2 world) const {
  const SceneObject* o = gameObject();
  if (!o) return false;
  Vec2 local;
  if (!points.empty()) {
    if (points.size() < 3) return false;
    float reach2 = 0;
    for (Vec2 p : points) reach2 = std::max(reach2, p.x * p.x + p.y * p.y);
    return (ToLocal(o, world, std::sqrt(reach2), local) && InPolygon(local, points)) || InLeast(world);
  }
  const SpriteRenderer* r = Renderer();
  if (!r || !r->sprite) return false;
  Vec2 sz = r->sprite->size(), pv = r->sprite->pivot;
  Vec2 centre{(0.5f - pv.x) * sz.x, (0.5f - pv.y) * sz.y};
  return (ToLocal(o, world, RectReach(centre, sz), local) && InRect(local, centre, sz)) || InLeast(world);
}

namespace {
// The world rectangle round local points of an object.
Rect BoundsOf(const SceneObject* o, const Vec2* pts, size_t n) {
  if (!o || n == 0) return {};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (size_t i = 0; i < n; ++i) {
    Vec3 w = o->TransformPoint({pts[i].x, pts[i].y, 0});
    x0 = std::min(x0, w.x);
    y0 = std::min(y0, w.y);
    x1 = std::max(x1, w.x);
    y1 = std::max(y1, w.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
Rect RectBounds(const SceneObject* o, Vec2 centre, Vec2 size) {
  Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  Vec2 c[4] = {{centre.x - h.x, centre.y - h.y},
               {centre.x + h.x, centre.y - h.y},
               {centre.x + h.x, centre.y + h.y},
               {centre.x - h.x, centre.y + h.y}};
  return BoundsOf(o, c, 4);
}
}  // namespace

Rect BoxCollider2D::WorldBounds() const { return RectBounds(gameObject(), offset, size); }
Rect BoxCollider::WorldFootprint() const {
  return RectBounds(gameObject(), {center.x, center.y}, {size.x, size.y});
}

Rect PolygonCollider2D::WorldBounds() const {
  const SceneObject* o = gameObject();
  if (!o) return {};
  if (!points.empty()) return BoundsOf(o, points.data(), points.size());
  const SpriteRenderer* r = Renderer();
  if (!r || !r->sprite) {
    Vec3 p = o->position();
    return {p.x, p.y, 0, 0};
  }
  Vec2 sz = r->sprite->size(), pv = r->sprite->pivot;
  return RectBounds(o, {(0.5f - pv.x) * sz.x, (0.5f - pv.y) * sz.y}, sz);
}

const SpriteRenderer* PolygonCollider2D::Renderer() const {
  // A copy carries the original's cache; the owner check catches that.
  SpriteRenderer* r = renderer_.get();
  if (!r || r->gameObject() != gameObject()) {
    r = gameObject()->GetComponent<SpriteRenderer>();
    renderer_ = r;
  }
  return r;
}

// ---- 2D world ----

Vec2 Physics2D::gravity{0, -9.81f};

void Physics2D::Step(float dt) {
  for (Rigidbody2D* b : PhysicsRegistries::Get().bodies.items()) {
    if (!b) continue;
    SceneObject* o = b->gameObject();
    if (!o || !o->activeInHierarchy()) continue;
    b->velocity = b->velocity + gravity * (b->gravityScale * dt);
    Vec3 p = o->position();
    o->SetPosition({p.x + b->velocity.x * dt, p.y + b->velocity.y * dt, p.z});
  }
}

Collider2D* Physics2D::OverlapPoint(Vec2 world) {
  Collider2D* best = nullptr;
  FrontKey bestKey{};
  for (Collider2D* c : PhysicsRegistries::Get().colliders.items()) {
    if (!c || !Live(c) || !c->OverlapPoint(world)) continue;
    const SceneObject* o = c->gameObject();
    FrontKey k{SortingOrderOf(o), o->position().z, c->reg_.seq};
    if (!best || k.InFrontOf(bestKey)) {
      best = c;
      bestKey = k;
    }
  }
  return best;
}

void Physics2D::OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out) {
  out.clear();
  struct Hit {
    FrontKey key;
    Collider2D* c;
  };
  static std::vector<Hit> hits;  // reused between calls
  hits.clear();
  for (Collider2D* c : PhysicsRegistries::Get().colliders.items()) {
    if (!c || !Live(c) || !c->OverlapPoint(world)) continue;
    const SceneObject* o = c->gameObject();
    hits.push_back({{SortingOrderOf(o), o->position().z, c->reg_.seq}, c});
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key.InFrontOf(b.key); });
  for (const Hit& h : hits) out.push_back(h.c);
}

// ---- 3D boxes ----

void Physics::OverlapSphere(Vec3 center, float radius, std::vector<BoxCollider*>& out) {
  out.clear();
  if (radius < 0) return;
  for (BoxCollider* b : PhysicsRegistries::Get().boxes.items()) {
    if (!b || !Live(b)) continue;
    const SceneObject* o = b->gameObject();
    // The box in world: a centre and three half-axes (orthogonal unless a parent
    // with non-uniform scale shears it; then this is close, not exact).
    Vec3 h = b->size * 0.5f;
    Vec3 c = o->TransformPoint(b->center);
    Vec3 axes[3] = {o->TransformPoint(b->center + Vec3{h.x, 0, 0}) - c,
                    o->TransformPoint(b->center + Vec3{0, h.y, 0}) - c,
                    o->TransformPoint(b->center + Vec3{0, 0, h.z}) - c};
    Vec3 d = center - c, closest = c;
    for (const Vec3& a : axes) {
      float len2 = Dot(a, a);
      if (len2 == 0) continue;  // flat along this axis
      float t = std::clamp(Dot(d, a) / len2, -1.f, 1.f);
      closest += a * t;
    }
    Vec3 gap = center - closest;
    if (Dot(gap, gap) <= radius * radius) out.push_back(b);
  }
}

BoxCollider* Physics::RaycastZ(Vec2 world) {
  BoxCollider* best = nullptr;
  FrontKey bestKey{};
  for (BoxCollider* b : PhysicsRegistries::Get().boxes.items()) {
    if (!b || !Live(b) || !FootprintContains(b, world)) continue;
    FrontKey k{SortingOrderOf(b->gameObject()), FrontZ(b), b->reg_.seq};
    if (!best || k.InFrontOf(bestKey)) {
      best = b;
      bestKey = k;
    }
  }
  return best;
}

}  // namespace tt
