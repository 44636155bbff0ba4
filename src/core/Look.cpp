#include "core/Look.h"

#include <cstdio>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"

namespace tt::look {

Vec2 ScreenOf(Vec3 world) {
  Camera* cam = Camera::main();
  if (!cam) return {};
  Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Vec3 WorldOf(Vec2 screen) {
  Camera* cam = Camera::main();
  return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{};
}

bool InView(Vec3 world, float margin) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  Rect r = cam->viewRect();
  return world.x >= r.x + margin && world.x <= r.x + r.w - margin && world.y >= r.y + margin &&
         world.y <= r.y + r.h - margin;
}

namespace {

// The object whose image would take a press at p, in the order the engine asks:
// the last hit in tree order, scene first, then what lives across scenes.
SceneObject* UIObjectUnder(Vec2 p) {
  SceneObject* best = nullptr;
  auto visit = [&](auto&& self, SceneObject* o, bool inCanvas) -> void {
    if (!o->activeInHierarchy() || o->isDestroyed()) return;
    if (o->GetComponent<Canvas>()) inCanvas = true;
    if (inCanvas) {
      UIImage* img = o->GetComponent<UIImage>();
      if (img && img->enabled() && img->raycastTarget && img->HitTest(p)) best = o;
    }
    for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i), inCanvas);
  };
  Engine& e = Engine::Get();
  if (Scene* s = e.activeScene()) {
    for (auto& r : s->roots) visit(visit, r.get(), false);
  }
  for (auto& r : e.persistentRoots()) visit(visit, r.get(), false);
  return best;
}

bool Within(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->parent()) {
    if (o == root) return true;
  }
  return false;
}

}  // namespace

bool UnderUI(Vec2 world) { return UIObjectUnder(world) != nullptr; }

bool Reaches(const SceneObject* target, Vec3 p) {
  if (!target || UnderUI({p.x, p.y})) return false;
  if (Collider2D* c = Physics2D::OverlapPoint({p.x, p.y})) return Within(c->gameObject(), target);
  // As a press does: a 3D box where no 2D collider is.
  BoxCollider* b = Physics::RaycastZ({p.x, p.y});
  return b && Within(b->gameObject(), target);
}

SceneObject* Control(std::string_view path) {
  SceneObject* o = FindObject(path);
  if (!o) return nullptr;
  if (auto* b = o->GetComponent<Button>()) {
    if (!b->interactable || !b->isActiveAndEnabled()) return nullptr;
  } else if (auto* t = o->GetComponent<Toggle>()) {
    if (!t->isActiveAndEnabled()) return nullptr;
  } else {
    return nullptr;
  }
  Vec3 p = o->position();
  // Nothing in front of it (a dialog's dimmed screen, a panel growing in).
  return UIObjectUnder({p.x, p.y}) == o ? o : nullptr;
}

std::optional<int> ShownNumber(const SceneObject* o) {
  const TextMesh* t = o ? o->GetComponentInChildren<TextMesh>() : nullptr;
  if (!t || t->text.empty()) return std::nullopt;
  int v = 0;
  char extra = 0;
  if (std::sscanf(t->text.c_str(), "%d%c", &v, &extra) != 1) return std::nullopt;
  return v;
}

}  // namespace tt::look
