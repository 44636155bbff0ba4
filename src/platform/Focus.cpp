#include "platform/Focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"

namespace tt {

namespace detail {
Component* ControlUnder(Vec2 world);  // Platform.cpp: what a press there reaches in the UI
}

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

struct State {
  bool shown = false;
  Ref<SceneObject> current;
  Rect bounds;
  bool hasLast = false;
  Vec2 lastCentre;
  const Scene* scene = nullptr;
  std::function<ScanSettings()> source;
  ScanSettings override;
  bool overridden = false;
  std::function<bool()> hold;
  double sinceStep = 0;
  bool restart = false;
  const Sprite* square = nullptr;
  const Sprite* dot = nullptr;
};
State& S() {
  static State s;
  return s;
}

Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

void CallFocus(SceneObject* o) {
  std::vector<Ref<Component>> list;
  for (const auto& c : o->components()) list.emplace_back(c.get());
  for (auto& r : list) {
    Component* c = r.get();
    if (c && c->isActiveAndEnabled()) Engine::Call(c, &Component::OnFocus);
  }
}

// A point of r (the centre first) where reaches() holds.
bool PressPoint(const Rect& r, const std::function<bool(Vec2)>& reaches, Vec2* at) {
  static constexpr float k[][2] = {{0.5f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f}, {0.3f, 0.5f}, {0.7f, 0.5f},
                                   {0.3f, 0.3f}, {0.7f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.7f}};
  for (const auto& f : k) {
    Vec2 p{r.x + r.w * f[0], r.y + r.h * f[1]};
    if (reaches(p)) {
      *at = p;
      return true;
    }
  }
  return false;
}

bool InView(Vec2 p) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  Rect v = cam->viewRect();
  return v.Contains(p);
}

void Collect(SceneObject* o, bool inCanvas, std::vector<FocusThing>& out) {
  if (!o->activeInHierarchy()) return;
  if (o->GetComponent<Canvas>()) inCanvas = true;
  const Focusable* f = o->GetComponent<Focusable>();
  if (!f || !f->enabled() || f->include) {
    FocusThing t;
    t.object = o;
    bool found = false;
    if (inCanvas) {
      Component* control = nullptr;
      if (Button* b = o->GetComponent<Button>(); b && b->enabled() && b->interactable) control = b;
      if (Toggle* g = o->GetComponent<Toggle>(); !control && g && g->enabled()) control = g;
      UIImage* img = o->GetComponent<UIImage>();
      if (control && img && img->enabled() && img->raycastTarget) {
        t.bounds = img->rect();
        found = PressPoint(
            t.bounds, [&](Vec2 p) { return InView(p) && detail::ControlUnder(p) == control; }, &t.press);
      }
    } else if (Collider2D* c = o->GetComponent<Collider2D>(); c && c->enabled()) {
      t.bounds = c->WorldBounds();
      found = PressPoint(
          t.bounds,
          [&](Vec2 p) {
            if (!InView(p) || detail::ControlUnder(p)) return false;
            Collider2D* hit = Physics2D::OverlapPoint(p);
            return hit && hit->gameObject() == o;
          },
          &t.press);
    } else if (BoxCollider* b = o->GetComponent<BoxCollider>(); b && b->enabled()) {
      // A press reaches a box when no flat collider or control is over it.
      t.bounds = b->WorldFootprint();
      found = PressPoint(
          t.bounds,
          [&](Vec2 p) {
            if (!InView(p) || detail::ControlUnder(p) || Physics2D::OverlapPoint(p)) return false;
            BoxCollider* hit = Physics::RaycastZ(p);
            return hit && hit->gameObject() == o;
          },
          &t.press);
    }
    if (!found && f && f->enabled() && f->include) {
      // Asked for by the scene: wherever it is drawn.
      Vec3 p = o->position();
      Vec2 size = f->size;
      if (size.x <= 0 || size.y <= 0) {
        if (auto* sr = o->GetComponent<SpriteRenderer>()) {
          Rect b = sr->bounds();
          size = {b.w, b.h};
        } else if (auto* img = o->GetComponent<UIImage>()) {
          size = img->drawnSize();
        } else {
          size = {1.2f, 1.2f};
        }
      }
      t.bounds = {p.x - size.x / 2, p.y - size.y / 2, size.x, size.y};
      t.press = Centre(t.bounds);
      found = true;
    }
    if (found) out.push_back(t);
  }
  for (size_t i = 0; i < o->childCount(); ++i) Collect(o->child(i), inCanvas, out);
}

ScanSettings Settings() {
  State& s = S();
  if (s.overridden) return s.override;
  return s.source ? s.source() : ScanSettings{};
}

size_t IndexOf(const std::vector<FocusThing>& things, const SceneObject* o) {
  if (!o) return kNone;
  for (size_t i = 0; i < things.size(); ++i) {
    if (things[i].object.get() == o) return i;
  }
  return kNone;
}

size_t Nearest(const std::vector<FocusThing>& things, Vec2 p) {
  size_t best = kNone;
  float bestD = 0;
  for (size_t i = 0; i < things.size(); ++i) {
    Vec2 c = Centre(things[i].bounds);
    float d = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
    if (best == kNone || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

void Press(Vec2 world, std::vector<PointerEvent>& events) {
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec3 px = cam->WorldToScreenPoint({world.x, world.y, 0});
  // Down and up together: the input splits them over two frames, as a quick tap.
  events.push_back({PointerEvent::Type::MouseDown, 0, {px.x, px.y}});
  events.push_back({PointerEvent::Type::MouseUp, 0, {px.x, px.y}});
}

}  // namespace

std::vector<FocusThing> Focus::Things() {
  std::vector<FocusThing> found;
  Engine& e = Engine::Get();
  if (Scene* sc = e.activeScene()) {
    for (auto& r : sc->roots) Collect(r.get(), false, found);
  }
  for (auto& r : e.persistentRoots()) Collect(r.get(), false, found);
  std::vector<Rect> rects;
  rects.reserve(found.size());
  for (const auto& t : found) rects.push_back(t.bounds);
  std::vector<FocusThing> ordered;
  ordered.reserve(found.size());
  for (size_t i : ReadingOrder(rects)) ordered.push_back(found[i]);
  return ordered;
}

SceneObject* Focus::ThingAt(Vec2 world) {
  SceneObject* hit = nullptr;
  if (Component* ui = detail::ControlUnder(world)) {
    hit = ui->gameObject();
  } else if (Collider2D* c = Physics2D::OverlapPoint(world)) {
    hit = c->gameObject();
  } else if (BoxCollider* b = Physics::RaycastZ(world)) {
    hit = b->gameObject();
  }
  if (!hit) return nullptr;
  std::vector<FocusThing> things = Things();
  // The object itself, else the nearest of its parents that is a thing.
  for (SceneObject* o = hit; o; o = o->parent()) {
    if (IndexOf(things, o) != kNone) return o;
  }
  return nullptr;
}

bool Focus::shown() { return S().shown && S().current; }
SceneObject* Focus::highlighted() { return S().shown ? S().current.get() : nullptr; }
Rect Focus::highlightBounds() { return S().bounds; }

void Focus::SetScanSource(std::function<ScanSettings()> source) { S().source = std::move(source); }
void Focus::OverrideScanning(ScanSettings s) {
  S().override = s;
  S().overridden = true;
}
void Focus::EndScanOverride() { S().overridden = false; }
ScanSettings Focus::scanning() { return Settings(); }
void Focus::SetHoldWhile(std::function<bool()> busy) { S().hold = std::move(busy); }
void Focus::RestartScan() { S().restart = true; }
void Focus::SetRingPictures(const Sprite* square, const Sprite* dot) {
  S().square = square;
  S().dot = dot;
}

std::vector<size_t> Focus::ReadingOrder(const std::vector<Rect>& things) {
  std::vector<size_t> byTop(things.size());
  for (size_t i = 0; i < byTop.size(); ++i) byTop[i] = i;
  std::stable_sort(byTop.begin(), byTop.end(),
                   [&](size_t a, size_t b) { return Centre(things[a]).y > Centre(things[b]).y; });
  // A row: things whose centres lie within half the smaller height of the row's
  // middle so far (cards of a fan, a little up and down, are one row).
  std::vector<size_t> out;
  out.reserve(things.size());
  for (size_t i = 0; i < byTop.size();) {
    float sumY = Centre(things[byTop[i]]).y, minH = things[byTop[i]].h;
    size_t j = i + 1;
    while (j < byTop.size()) {
      const Rect& r = things[byTop[j]];
      float tol = 0.5f * std::max(0.05f, std::min(minH, r.h));
      if (sumY / static_cast<float>(j - i) - Centre(r).y > tol) break;
      sumY += Centre(r).y;
      minH = std::min(minH, r.h);
      ++j;
    }
    std::vector<size_t> row(byTop.begin() + static_cast<long>(i), byTop.begin() + static_cast<long>(j));
    std::stable_sort(row.begin(), row.end(),
                     [&](size_t a, size_t b) { return Centre(things[a]).x < Centre(things[b]).x; });
    out.insert(out.end(), row.begin(), row.end());
    i = j;
  }
  return out;
}

size_t Focus::Move(const std::vector<Rect>& things, size_t from, Key key) {
  if (things.empty()) return kNone;
  std::vector<size_t> order = ReadingOrder(things);
  if (from >= things.size()) return key == Key::BackTab ? order.back() : order.front();
  if (key == Key::Tab || key == Key::BackTab) {
    size_t pos = static_cast<size_t>(std::find(order.begin(), order.end(), from) - order.begin());
    size_t n = order.size();
    return order[key == Key::Tab ? (pos + 1) % n : (pos + n - 1) % n];
  }
  Vec2 d{0, 0};
  if (key == Key::Up) d = {0, 1};
  if (key == Key::Down) d = {0, -1};
  if (key == Key::Left) d = {-1, 0};
  if (key == Key::Right) d = {1, 0};
  if (d.x == 0 && d.y == 0) return from;
  Vec2 c = Centre(things[from]);
  // The nearest that way: distance along the arrow, plus twice the distance across
  // it, so the thing in line wins over a nearer one off to the side. Those within
  // a cone of the arrow first; any thing that way at all next.
  size_t best = from, bestAny = from;
  float bestScore = 0, bestAnyScore = 0;
  for (size_t i = 0; i < things.size(); ++i) {
    if (i == from) continue;
    Vec2 v = Centre(things[i]);
    v = {v.x - c.x, v.y - c.y};
    float along = v.x * d.x + v.y * d.y;
    float across = std::fabs(v.x * d.y - v.y * d.x);
    // Overlapping things that way still count: compare edges too.
    if (along <= 0.05f) continue;
    float score = along + 2 * across;
    if (across <= 2 * along && (best == from || score < bestScore)) {
      best = i;
      bestScore = score;
    }
    if (bestAny == from || score < bestAnyScore) {
      bestAny = i;
      bestAnyScore = score;
    }
  }
  return best != from ? best : bestAny;
}

void Focus::Step(std::vector<PointerEvent>& events) {
  State& s = S();
  const ScanSettings scan = Settings();
  std::vector<Key> keys;
  bool pointer = false;
  for (const PointerEvent& e : events) {
    if (e.type == PointerEvent::Type::KeyDown && e.key != Key::None) keys.push_back(e.key);
    if (e.type == PointerEvent::Type::TouchDown || e.type == PointerEvent::Type::MouseDown) pointer = true;
  }
  const Scene* scene = Engine::Get().activeScene();
  if (scene != s.scene) {
    // A new screen: from its first thing.
    s.scene = scene;
    s.current = nullptr;
    s.hasLast = false;
    s.sinceStep = 0;
  }
  // A touch hides the highlight until the next key; scanning keeps it.
  if (pointer && scan.mode == 0) s.shown = false;
  if (scan.mode != 0) s.shown = true;
  if (!s.shown && keys.empty()) return;

  std::vector<FocusThing> things = Things();
  std::vector<Rect> rects;
  rects.reserve(things.size());
  for (const auto& t : things) rects.push_back(t.bounds);
  size_t cur = IndexOf(things, s.current.get());
  if (cur == kNone && s.hasLast && s.shown) cur = Nearest(things, s.lastCentre);  // it went: the nearest
  bool moved = false;                                  // by a key or a scan step: the thing may speak
  if (s.restart && scan.mode == 0) s.restart = false;  // keys stay where the child left them
  if (s.restart && !things.empty()) {
    s.restart = false;
    cur = 0;
    s.sinceStep = 0;
    moved = true;
  }
  // Nowhere yet (a new screen): the first thing, once it is shown at all.
  bool placed = false;
  if (cur == kNone && !things.empty() && (scan.mode != 0 || !keys.empty() || s.shown)) {
    cur = 0;
    moved = placed = true;
  }

  for (Key k : keys) {
    if (!s.shown || placed) {
      // The first key shows where the highlight is; the next ones move it.
      s.shown = true;
      moved = true;
      placed = false;
      continue;
    }
    if (cur == kNone) break;
    bool choose = false, step = false;
    switch (scan.mode) {
      case 1:
        choose = k == Key::Space || k == Key::Enter;
        break;
      case 2:
        choose = k == Key::Enter;
        step = k == Key::Space || k == Key::Tab;
        break;
      default:
        choose = k == Key::Space || k == Key::Enter;
        break;
    }
    if (choose) {
      Trace("key press on " + things[cur].object->name);
      Press(things[cur].press, events);
      s.sinceStep = 0;
    } else if (step) {
      cur = Move(rects, cur, Key::Tab);
      moved = true;
      s.sinceStep = 0;
    } else {
      size_t next = Move(rects, cur, k);
      if (next != cur) moved = true;
      cur = next;
      s.sinceStep = 0;
    }
  }

  if (scan.mode == 1 && cur != kNone) {
    // Steps by itself, but never over the narrator: the interval starts when the voice ends.
    if (s.hold && s.hold()) {
      s.sinceStep = 0;
    } else {
      s.sinceStep += Time::unscaledDeltaTime();
      if (s.sinceStep >= std::max(0.1f, scan.interval)) {
        s.sinceStep = 0;
        cur = Move(rects, cur, Key::Tab);
        moved = true;
      }
    }
  }

  if (cur == kNone) {
    s.current = nullptr;
    return;
  }
  s.current = things[cur].object;
  s.bounds = things[cur].bounds;
  s.lastCentre = Centre(s.bounds);
  s.hasLast = true;
  if (s.shown && moved) {
    Trace("focus on " + things[cur].object->name);
    CallFocus(things[cur].object.get());
  }
}

void Focus::Draw() {
  State& s = S();
  SceneObject* o = highlighted();
  Camera* cam = Camera::main();
  if (!o || !cam || !s.square || !s.dot) return;
  const Rect& b = s.bounds;
  Vec3 p0 = cam->WorldToScreenPoint({b.x, b.y, 0});
  Vec3 p1 = cam->WorldToScreenPoint({b.x + b.w, b.y + b.h, 0});
  float ppu = (cam->WorldToScreenPoint({1, 0, 0}).x - cam->WorldToScreenPoint({0, 0, 0}).x);
  // Thick enough to see from across a room, thinner on small things.
  float band = std::clamp(0.12f * std::min(b.w, b.h), 0.14f, 0.3f) * ppu;
  float edge = std::max(2.f, band * 0.3f);
  float gap = band * 0.35f;
  Rect path{p0.x - gap - band / 2, p0.y - gap - band / 2, (p1.x - p0.x) + 2 * gap + band,
            (p1.y - p0.y) + 2 * gap + band};
  // A rectangle with round corners of radius r, drawn as a band w wide: four bars and
  // a quarter circle of dots at each corner, close enough to read as one line.
  const float r = std::min({band * 1.6f, path.w / 2, path.h / 2});
  auto ring = [&](float w, Color c, int depth) {
    GUI::color = c;
    GUI::depth = depth;
    float x0 = path.x, y0 = path.y, x1 = path.x + path.w, y1 = path.y + path.h;
    GUI::DrawTexture({x0 + r, y1 - w / 2, x1 - x0 - 2 * r, w}, s.square);
    GUI::DrawTexture({x0 + r, y0 - w / 2, x1 - x0 - 2 * r, w}, s.square);
    GUI::DrawTexture({x0 - w / 2, y0 + r, w, y1 - y0 - 2 * r}, s.square);
    GUI::DrawTexture({x1 - w / 2, y0 + r, w, y1 - y0 - 2 * r}, s.square);
    const float d = w / 0.96f;  // the dot's circle fills 96% of its picture
    const int steps = std::max(2, static_cast<int>(std::ceil(r * 1.6f / std::max(1.f, w * 0.25f))));
    const Vec2 centres[4] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
    for (int q = 0; q < 4; ++q) {
      for (int i = 0; i <= steps; ++i) {
        float a = (static_cast<float>(q) + static_cast<float>(i) / static_cast<float>(steps)) * kPi / 2;
        Vec2 p{centres[q].x + std::cos(a) * r, centres[q].y + std::sin(a) * r};
        GUI::DrawTexture({p.x - d / 2, p.y - d / 2, d, d}, s.dot);
      }
    }
  };
  ring(band + 2 * edge, Color{0.08f, 0.07f, 0.16f, 1}, -1000);
  ring(band, Color{1.f, 0.84f, 0.f, 1}, -1001);
  GUI::color = Color::White();
  GUI::depth = 0;
}

void Focus::Reset() {
  State& s = S();
  auto source = std::move(s.source);
  auto hold = std::move(s.hold);
  const Sprite* square = s.square;
  const Sprite* dot = s.dot;
  s = State{};
  s.source = std::move(source);
  s.hold = std::move(hold);
  s.square = square;
  s.dot = dot;
}

}  // namespace tt
