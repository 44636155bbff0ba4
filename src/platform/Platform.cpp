// Wires a backend into the engine's frame: input, physics, presses, particles,
// the immediate-mode pass and drawing.
#include <vector>

#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/Drag.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Url.h"

namespace tt {

namespace detail {
void ClearOverlay();
}

namespace {

struct PointerState {
  Ref<SceneObject> pressed;  // collider object that got the press
  Ref<Component> pressedUI;  // button or toggle under the press
  Vec2 pressedAt;            // world point of the press
  bool byTouch = false;
  bool down = false;
};

PointerState pointer;
std::vector<PointerEvent> events;
DrawList drawList;

void CallOn(SceneObject* o, void (Component::*hook)()) {
  // Copy: a hook may add or remove components.
  std::vector<Ref<Component>> list;
  for (const auto& c : o->components()) list.emplace_back(c.get());
  for (auto& r : list) {
    Component* c = r.get();
    if (c && c->isActiveAndEnabled()) Engine::Call(c, hook);
  }
}

// The front-most button or toggle under a world point, in drawing order.
Component* UIUnder(Vec2 p) {
  Component* best = nullptr;
  std::vector<SceneObject*> stack;
  Engine& e = Engine::Get();
  auto visit = [&](auto&& self, SceneObject* o, bool inCanvas) -> void {
    if (!o->activeInHierarchy()) return;
    if (o->GetComponent<Canvas>()) inCanvas = true;
    if (inCanvas) {
      UIImage* img = o->GetComponent<UIImage>();
      if (img && img->enabled() && img->raycastTarget && img->HitTest(p)) {
        Component* target = o->GetComponent<Button>();
        if (!target) target = o->GetComponent<Toggle>();
        // A plain image above a button still takes the press (a panel covers what is behind it).
        best = target ? target : static_cast<Component*>(img);
      }
    }
    for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i), inCanvas);
  };
  if (Scene* s = e.activeScene()) {
    for (auto& r : s->roots) visit(visit, r.get(), false);
  }
  for (auto& r : e.persistentRoots()) visit(visit, r.get(), false);
  return best;
}

}  // namespace

namespace detail {
Component* ControlUnder(Vec2 world) { return UIUnder(world); }
}  // namespace detail

namespace {

// Whether a release at w clicks the control the press went to: released over it,
// or where the press was, over it or the panel it sits on. A control that moves
// while the finger is down (a screen growing in, on a slow device a whole frame
// of it between press and release) is still the one tapped; one slid off is not,
// nor one something else now covers.
bool Clicks(Component* ui, Vec2 w) {
  Component* under = UIUnder(w);
  if (under == ui) return true;
  const Vec2 moved = w - pointer.pressedAt;
  if (!under || moved.x * moved.x + moved.y * moved.y > PointerDrag::kTapSlop * PointerDrag::kTapSlop)
    return false;
  for (const SceneObject* o = ui->gameObject()->parent(); o; o = o->parent()) {
    if (o == under->gameObject()) return true;
  }
  return false;
}

void PointerStep() {
  Camera* cam = Camera::main();
  bool began = false, ended = false, byTouch = false;
  Vec3 screen;
  if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
    began = byTouch = true;
    Vec2 p = Input::GetTouch(0).position;
    screen = {p.x, p.y, 0};
  } else if (Input::GetMouseButtonDown(0)) {
    began = true;
    screen = Input::mousePosition();
  }
  if (pointer.down) {
    if (pointer.byTouch) {
      ended = Input::touchCount() == 0 || Input::GetTouch(0).phase == TouchPhase::Ended ||
              Input::GetTouch(0).phase == TouchPhase::Canceled;
    } else {
      ended = Input::GetMouseButtonUp(0);
    }
  }
  if (ended) {
    pointer.down = false;
    Vec3 at = pointer.byTouch ? Vec3{Input::GetTouch(0).position.x, Input::GetTouch(0).position.y, 0}
                              : Input::mousePosition();
    if (SceneObject* o = pointer.pressed.get()) CallOn(o, &Component::OnMouseUp);
    pointer.pressed = nullptr;
    if (Component* ui = pointer.pressedUI.get(); ui && cam) {
      Vec3 w = cam->ScreenToWorldPoint(at);
      if (ui->isActiveAndEnabled() && Clicks(ui, {w.x, w.y})) {
        Trace("click " + ui->gameObject()->name);
        if (auto* b = dynamic_cast<Button*>(ui)) {
          try {
            b->Click();
          } catch (const std::exception& ex) {
            LogError(std::string("error in a button: ") + ex.what());
          }
        } else if (auto* t = dynamic_cast<Toggle*>(ui)) {
          t->Click();
        }
      }
    }
    pointer.pressedUI = nullptr;
  }
  if (!began || !cam) return;
  pointer.down = true;
  pointer.byTouch = byTouch;
  Vec3 w = cam->ScreenToWorldPoint(screen);
  Trace("press at " + std::to_string(static_cast<int>(screen.x)) + "," +
        std::to_string(static_cast<int>(screen.y)));
  pointer.pressedUI = UIUnder({w.x, w.y});
  pointer.pressedAt = {w.x, w.y};
  // Screen-space controls are drawn over the world and take the press first.
  if (pointer.pressedUI) {
    Input::SetPressTakenByUI(true);
    return;
  }
  SceneObject* hit = nullptr;
  if (Collider2D* c = Physics2D::OverlapPoint({w.x, w.y})) hit = c->gameObject();
  if (!hit) {
    if (BoxCollider* b = Physics::RaycastZ({w.x, w.y})) hit = b->gameObject();
  }
  pointer.pressed = hit;
  if (hit) CallOn(hit, &Component::OnMouseDown);
}

void DrawStep(Backend* b, const std::vector<Component*>& list) {
  detail::ClearOverlay();
  for (size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->started() || !c->isActiveAndEnabled()) continue;
    // Colour and depth belong to the behaviour that sets them, not to the next one.
    GUI::color = Color::White();
    GUI::depth = 0;
    Engine::Call(c, &Component::OnGUI);
  }
  Focus::Draw();
  if (b && b->wantsDrawList()) {
    BuildDrawList(drawList);
    b->Present(drawList);
  }
}

}  // namespace

void InstallBackend(Backend* b) {
  Engine& e = Engine::Get();
  e.backend_ = b;
  auto& s = e.systems_;
  pointer = {};
  if (!b) {
    s = {};
    return;
  }
  s.sampleInput = [b] {
    events.clear();
    b->TakeEvents(events);
    Focus::Step(events);
    Input::BeginFrame(events);
  };
  s.physics = [](float dt) { Physics2D::Step(dt); };
  s.pointer = PointerStep;
  s.particles = SimulateParticles;
  s.draw = [b, list = &e.behaviours_] { DrawStep(b, *list); };
  s.afterFrame = [] { ReapOpeners(); };
  s.reset = [] {
    pointer = {};
    Input::Reset();
    Focus::Reset();
  };
}

}  // namespace tt
