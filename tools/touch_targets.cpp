/*
 * Finds what a press can land on in the live scene and measures each target's size and distance to
 * its neighbours in millimetres. A walk over the active objects collects pressable UI images and
 * colliders, keeping those that win the press at their own centre, with UI ahead of 2D colliders
 * and those ahead of 3D boxes. Later passes convert sizes, mark targets in motion and then compare
 * pairs, so the marks must be complete before the comparison starts. Without a main camera there
 * is no scale and the result is empty.
 */
#include "touch_targets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt::targets {

namespace {

Target Made(std::string name, Rect area) {
  Target t;
  t.name = std::move(name);
  t.area = area;
  return t;
}

std::string PathOf(const SceneObject* o) {
  std::string path = o->name;
  for (const SceneObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

// Visits parents before children and siblings in index order, which UIAt relies on to let the last
// hit win. An inactive object ends its whole branch, and everything below a Canvas counts as in
// it.
void Walk(const std::function<void(SceneObject*, bool)>& visit) {
  auto rec = [&](auto&& self, SceneObject* o, bool inCanvas) -> void {
    if (!o->activeInHierarchy()) return;
    if (o->GetComponent<Canvas>()) inCanvas = true;
    visit(o, inCanvas);
    for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i), inCanvas);
  };
  Engine& e = Engine::Get();
  if (Scene* s = e.activeScene()) {
    for (auto& r : s->roots) rec(rec, r.get(), false);
  }
  for (auto& r : e.persistentRoots()) rec(rec, r.get(), false);
}

// What a press at p lands on among the UI, as the engine's input finds it: the last
// image drawn there that takes presses.
const UIImage* UIAt(Vec2 p) {
  const UIImage* best = nullptr;
  Walk([&](SceneObject* o, bool inCanvas) {
    if (!inCanvas) return;
    const UIImage* img = o->GetComponent<UIImage>();
    if (img && img->enabled() && img->raycastTarget && img->HitTest(p)) best = img;
  });
  return best;
}

// A Button decides alone: when it is disabled, a Toggle on the same object is not consulted.
bool Pressable(const SceneObject* o) {
  if (const Button* b = o->GetComponent<Button>()) return b->interactable && b->enabled();
  if (const Toggle* t = o->GetComponent<Toggle>()) return t->enabled();
  return false;
}

// How far the hit test holds from the centre along each axis, to 0.01 units.
Rect Across(Vec2 c, const std::function<bool(Vec2)>& inside) {
  // Each reach stops at the first miss, so a gap in the shape ends it, and kFar keeps the loop
  // finite for a test that never fails.
  constexpr float kStep = 0.01f, kFar = 14;
  auto reach = [&](Vec2 dir) {
    float d = 0;
    while (d < kFar && inside({c.x + dir.x * (d + kStep), c.y + dir.y * (d + kStep)})) d += kStep;
    return d;
  };
  const float left = reach({-1, 0}), right = reach({1, 0}), down = reach({0, -1}), up = reach({0, 1});
  // The reaches may differ, so the area need not be centred on c.
  return {c.x - left, c.y - down, left + right, up + down};
}

float Gap(const Rect& a, const Rect& b) {
  // An axis on which the rects overlap adds 0; spans 0..2 and 5..6 give 3, and with 4 on the other
  // axis the gap is 5.
  const float dx = std::max({0.f, a.x - (b.x + b.w), b.x - (a.x + a.w)});
  const float dy = std::max({0.f, a.y - (b.y + b.h), b.y - (a.y + a.h)});
  return std::sqrt(dx * dx + dy * dy);
}

// Strict comparisons: rects that only share an edge do not meet, and get a gap of 0 instead.
bool Meet(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

std::vector<Target> Measure(float pixelsPerInch) {
  std::vector<Target> out;
  Camera* cam = Camera::main();
  if (!cam) return out;
  // Millimetres in a world unit on this screen.
  const float pxPerUnit = cam->WorldToScreenPoint({1, 0, 0}).x - cam->WorldToScreenPoint({0, 0, 0}).x;
  // For example, 100 pixels a unit at 254 pixels per inch makes 10 mm a unit.
  const float mm = pxPerUnit / pixelsPerInch * 25.4f;

  Walk([&](SceneObject* o, bool inCanvas) {
    if (inCanvas) {
      const UIImage* img = o->GetComponent<UIImage>();
      if (!img || !img->enabled() || !img->raycastTarget || !Pressable(o)) return;
      const Rect r = img->rect();
      const Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
      if (UIAt(c) != img) return;  // under a dialog, or another control
      out.push_back(Made(PathOf(o), Across(c, [img](Vec2 p) { return img->HitTest(p); })));
      return;
    }
    for (const auto& comp : o->components()) {
      auto* col = dynamic_cast<Collider2D*>(comp.get());
      if (!col || !col->enabled()) continue;
      Vec2 c{o->position().x, o->position().y};
      if (auto* box = dynamic_cast<BoxCollider2D*>(col)) {
        const Vec3 w = o->TransformPoint({box->offset.x, box->offset.y, 0});
        c = {w.x, w.y};
      }
      // UI takes a press first; then the front-most collider.
      if (UIAt(c) || Physics2D::OverlapPoint(c) != col) continue;
      // Measured by the collider's own shape, even where something else would take the press away
      // from its centre.
      out.push_back(Made(PathOf(o), Across(c, [col](Vec2 p) { return col->OverlapPoint(p); })));
    }
    for (const auto& comp : o->components()) {
      auto* box = dynamic_cast<BoxCollider*>(comp.get());
      if (!box || !box->enabled()) continue;
      const Vec3 w = o->TransformPoint(box->center);
      const Vec2 c{w.x, w.y};
      if (UIAt(c) || Physics2D::OverlapPoint(c) || Physics::RaycastZ(c) != box) continue;
      // Here the ray must hit this box first, so a box in front cuts the measured area short.
      out.push_back(Made(PathOf(o), Across(c, [box](Vec2 p) { return Physics::RaycastZ(p) == box; })));
    }
  });
  for (Target& t : out) {
    t.wMm = t.area.w * mm;
    t.hMm = t.area.h * mm;
    SceneObject* o = FindObject(t.name);
    if (const Rigidbody2D* body = o ? o->GetComponent<Rigidbody2D>() : nullptr)
      t.moving = body->velocity.x != 0 || body->velocity.y != 0;
    // A tween on any ancestor counts too, since it can move or scale the target with it.
    for (SceneObject* p = o; p; p = p->parent()) t.changing = t.changing || Tween::Count(p) > 0;
  }
  for (Target& t : out) {
    float best = std::numeric_limits<float>::max();
    for (const Target& u : out) {
      // A neighbour flying past or growing in is near only for a moment.
      if (&u == &t || u.moving || u.changing) continue;
      // An overlapping neighbour goes into on, first found kept, and never competes for nearest.
      if (Meet(t.area, u.area)) {
        if (t.on.empty()) t.on = u.name;
        continue;
      }
      const float g = Gap(t.area, u.area) * mm;
      if (g < best) {
        best = g;
        t.nearest = u.name;
      }
    }
    // With no separate, still neighbour, gapMm keeps its initial value.
    if (!t.nearest.empty()) t.gapMm = best;
  }
  return out;
}

}  // namespace tt::targets
