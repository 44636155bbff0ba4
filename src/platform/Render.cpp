#include "platform/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Random.h"

namespace tt {

namespace {

Rect QuadBounds(const SceneObject* o, Vec2 size, Vec2 pivot) {
  Vec3 s = o->lossyScale();
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  Vec3 p = o->position();
  float r = o->rotation() * kPi / 180.f, c = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
  // Pivot offset from the centre, rotated.
  float ox = (0.5f - pivot.x) * w, oy = (0.5f - pivot.y) * h;
  float cx = p.x + std::cos(r) * ox - std::sin(r) * oy, cy = p.y + std::sin(r) * ox + std::cos(r) * oy;
  float bw = w * c + h * sn, bh = w * sn + h * c;
  return {cx - bw / 2, cy - bh / 2, bw, bh};
}

std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> list;
  return list;
}
std::vector<DrawItem>& Overlay() {
  static std::vector<DrawItem> list;
  return list;
}
std::vector<int>& OverlayDepth() {
  static std::vector<int> d;
  return d;
}

}  // namespace

Rect SpriteRenderer::bounds() const {
  if (!sprite || !gameObject()) {
    Vec3 p = gameObject() ? gameObject()->position() : Vec3{};
    return {p.x, p.y, 0, 0};
  }
  return QuadBounds(gameObject(), sprite->size(), sprite->pivot);
}

Rect SpriteMask::bounds() const {
  if (!sprite || !gameObject()) return {};
  return QuadBounds(gameObject(), sprite->size(), sprite->pivot);
}

Vec2 UIImage::drawnSize() const {
  Vec2 base = size;
  if (base.x <= 0 || base.y <= 0) base = sprite ? sprite->size() : Vec2{1, 1};
  Vec3 s = gameObject() ? gameObject()->lossyScale() : Vec3::One();
  return {base.x * std::fabs(s.x), base.y * std::fabs(s.y)};
}

Rect UIImage::rect() const {
  Vec2 d = drawnSize();
  Vec3 p = gameObject() ? gameObject()->position() : Vec3{};
  return {p.x - d.x / 2, p.y - d.y / 2, d.x, d.y};
}

namespace {
AlphaSampler alphaSampler = nullptr;
}  // namespace

void SetAlphaSampler(AlphaSampler sampler) { alphaSampler = sampler; }

bool UIImage::HitTest(Vec2 p) const {
  Rect r = rect();
  if (minHitSize.x > 0 && minHitSize.y > 0) {
    Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    Rect least{c.x - minHitSize.x / 2, c.y - minHitSize.y / 2, minHitSize.x, minHitSize.y};
    // A finger's width round the centre is the control's, whatever the picture's alpha.
    if (least.Contains(p)) return true;
  }
  if (!r.Contains(p)) return false;
  if (alphaHitTestMinimumThreshold <= 0 || !sprite || !alphaSampler || r.w <= 0 || r.h <= 0) return true;
  float u = (p.x - r.x) / r.w, v = 1 - (p.y - r.y) / r.h;
  return alphaSampler(*sprite, u, v) >= alphaHitTestMinimumThreshold;
}

void Button::Click() {
  if (interactable && onClick) onClick();
}

void Slider::SetValue(float v) {
  value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (UIImage* f = fill.get())
    f->fillAmount = maxValue == minValue ? 1.f : (value_ - minValue) / (maxValue - minValue);
}

void Toggle::SetIsOn(bool on, bool notify) {
  bool changed = on != isOn_;
  isOn_ = on;
  if (SceneObject* c = checkmark.get()) c->SetActive(on);
  if (changed && notify && onValueChanged) onValueChanged(on);
}

// ---- particles ----

void ParticleSystem::OnAttach() { Systems().push_back(this); }
void ParticleSystem::OnDetach() {
  std::erase(Systems(), this);
  particles.clear();
}

void ParticleSystem::Play() {
  if (!gameObject()) return;
  Vec3 origin = gameObject()->position();
  for (int i = 0; i < burstCount; ++i) {
    float a = (90 + EngineNoise::Range(-spreadDegrees / 2, spreadDegrees / 2)) * kPi / 180.f;
    float sp = EngineNoise::Range(speedMin, speedMax);
    particles.push_back({origin,
                         {std::cos(a) * sp, std::sin(a) * sp},
                         0,
                         lifetime * EngineNoise::Range(0.7f, 1.2f),
                         EngineNoise::Range(-180.f, 180.f),
                         EngineNoise::Range(0.f, 360.f)});
  }
}

void ParticleSystem::Stop() {}
void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Simulate(float dt) {
  for (size_t i = 0; i < particles.size();) {
    Particle& p = particles[i];
    p.age += dt;
    if (p.age >= p.life) {
      p = particles.back();
      particles.pop_back();
      continue;
    }
    p.vel.y -= gravity * dt;
    p.pos.x += p.vel.x * dt;
    p.pos.y += p.vel.y * dt;
    p.angle += p.spin * dt;
    ++i;
  }
}

void SimulateParticles(float dt) {
  for (ParticleSystem* s : Systems()) {
    if (!s->particles.empty()) s->Simulate(dt);
  }
}

// ---- sprite animation ----

SpriteRenderer* SpriteAnimation::Target() {
  if (!target && gameObject()) target = gameObject()->GetComponent<SpriteRenderer>();
  return target.get();
}

void SpriteAnimation::OnEnable() {
  t_ = 0;
  if (SpriteRenderer* r = Target()) {
    r->SetEnabled(true);
    if (!frames.empty()) r->sprite = frames[0];
  }
}

void SpriteAnimation::OnDisable() {
  if (hideWhenOff) {
    if (SpriteRenderer* r = Target()) r->SetEnabled(false);
  }
}

void SpriteAnimation::Update() {
  if (frames.empty()) return;
  t_ += Time::deltaTime();
  size_t i = static_cast<size_t>(t_ * framesPerSecond) % frames.size();
  if (SpriteRenderer* r = Target()) r->sprite = frames[i];
}

// ---- immediate mode ----

Color GUI::color{1, 1, 1, 1};
int GUI::depth = 0;

void GUI::DrawTexture(Rect px, const Sprite* texture) {
  DrawItem it;
  it.kind = DrawItem::Kind::Overlay;
  it.sprite = texture;
  it.screenRect = px;
  it.color = color;
  Overlay().push_back(it);
  OverlayDepth().push_back(depth);
}

// ---- the draw list ----

namespace {

struct Keyed {
  int order;
  float z;
  size_t seq;
  DrawItem item;
};

const SpriteMask* MaskFor(const Rect& b, const std::vector<const SpriteMask*>& masks) {
  for (const SpriteMask* m : masks) {
    Rect r = m->bounds();
    if (r.x < b.x + b.w && b.x < r.x + r.w && r.y < b.y + b.h && b.y < r.y + r.h) return m;
  }
  return masks.empty() ? nullptr : masks.front();
}

void CollectMasks(SceneObject* o, std::vector<const SpriteMask*>& out) {
  if (!o->activeInHierarchy()) return;
  for (const auto& c : o->components()) {
    if (auto* m = dynamic_cast<SpriteMask*>(c.get()); m && m->enabled()) out.push_back(m);
  }
  for (size_t i = 0; i < o->childCount(); ++i) CollectMasks(o->child(i), out);
}

bool MakeItem(const Component* c, DrawItem& it) {
  const SceneObject* o = c->gameObject();
  if (auto* sr = dynamic_cast<const SpriteRenderer*>(c)) {
    if (!sr->sprite) return false;
    Vec3 s = o->lossyScale();
    Vec2 sz = sr->sprite->size();
    it.kind = DrawItem::Kind::Sprite;
    it.sprite = sr->sprite;
    it.size = {sz.x * s.x, sz.y * s.y};
    it.color = sr->color;
    it.flipX = sr->flipX;
  } else if (auto* img = dynamic_cast<const UIImage*>(c)) {
    if (!img->sprite) return false;
    it.kind = DrawItem::Kind::Sprite;
    it.sprite = img->sprite;
    it.size = img->drawnSize();
    it.color = img->color;
    it.fillAmount = img->fillAmount;
  } else if (auto* t = dynamic_cast<const TextBase*>(c)) {
    if (t->text.empty()) return false;
    Vec3 s = o->lossyScale();
    it.kind = DrawItem::Kind::Text;
    it.text = t;
    it.size = {s.x, s.y};  // text items carry the world scale
    it.color = t->color;
    if (auto* ut = dynamic_cast<const UIText*>(c)) it.wrapWidth = ut->size.x * std::fabs(s.x);
  } else {
    return false;
  }
  it.position = o->position();
  it.rotation = o->rotation();
  return true;
}

void ParticleItems(const ParticleSystem* ps, std::vector<DrawItem>& out) {
  if (!ps->sprite) return;
  for (const auto& p : ps->particles) {
    float k = p.life > 0 ? p.age / p.life : 1;
    float size = ps->startSize + (ps->endSize - ps->startSize) * k;
    DrawItem it;
    it.sprite = ps->sprite;
    it.particle = true;
    it.position = p.pos;
    it.rotation = p.angle;
    it.size = {size, size};
    it.color = Color::Lerp(ps->startColor, ps->endColor, k);
    out.push_back(it);
  }
}

void CollectUI(SceneObject* o, std::vector<DrawItem>& out, std::vector<DrawItem>& waiting) {
  if (!o->activeInHierarchy()) return;
  for (const auto& c : o->components()) {
    if (!c->enabled()) continue;
    if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
      size_t first = out.size();
      ParticleItems(ps, out);
      for (size_t i = first; i < out.size(); ++i) out[i].ui = true;
      continue;
    }
    DrawItem it;
    if (MakeItem(c.get(), it)) {
      it.ui = true;
      (it.color.a > 0 ? out : waiting).push_back(it);
    }
  }
  for (size_t i = 0; i < o->childCount(); ++i) CollectUI(o->child(i), out, waiting);
}

void CollectWorld(SceneObject* o, std::vector<Keyed>& out, std::vector<DrawItem>& waiting,
                  std::vector<std::pair<int, SceneObject*>>& canvases,
                  const std::vector<const SpriteMask*>& masks, size_t& seq) {
  if (!o->activeInHierarchy()) return;
  if (const Canvas* cv = o->GetComponent<Canvas>(); cv && cv->enabled()) {
    canvases.emplace_back(cv->sortingOrder, o);
    return;
  }
  for (const auto& c : o->components()) {
    if (!c->enabled()) continue;
    if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
      std::vector<DrawItem> items;
      ParticleItems(ps, items);
      for (auto& it : items) out.push_back({ps->sortingOrder, it.position.z, seq++, it});
      continue;
    }
    auto* g = dynamic_cast<const Graphic*>(c.get());
    if (!g) continue;
    DrawItem it;
    if (!MakeItem(g, it)) continue;
    if (it.color.a <= 0) {
      waiting.push_back(it);
      continue;
    }
    if (auto* sr = dynamic_cast<const SpriteRenderer*>(g);
        sr && sr->maskInteraction != MaskInteraction::None) {
      if (const SpriteMask* m = MaskFor(sr->bounds(), masks)) {
        it.clip = sr->maskInteraction == MaskInteraction::VisibleInsideMask;
        it.clipRect = m->bounds();
      }
    }
    out.push_back({g->sortingOrder, it.position.z, seq++, it});
  }
  for (size_t i = 0; i < o->childCount(); ++i) CollectWorld(o->child(i), out, waiting, canvases, masks, seq);
}

}  // namespace

void BuildDrawList(DrawList& out) {
  out.items.clear();
  out.waiting.clear();
  Engine& e = Engine::Get();
  std::vector<SceneObject*> roots;
  if (Scene* s = e.activeScene()) {
    for (auto& r : s->roots) roots.push_back(r.get());
  }
  for (auto& r : e.persistentRoots()) roots.push_back(r.get());

  std::vector<const SpriteMask*> masks;
  for (SceneObject* r : roots) CollectMasks(r, masks);
  std::vector<Keyed> world;
  std::vector<std::pair<int, SceneObject*>> canvases;
  size_t seq = 0;
  for (SceneObject* r : roots) CollectWorld(r, world, out.waiting, canvases, masks, seq);
  std::stable_sort(world.begin(), world.end(), [](const Keyed& a, const Keyed& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.seq < b.seq;
  });
  for (auto& k : world) out.items.push_back(k.item);
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, root] : canvases) CollectUI(root, out.items, out.waiting);

  // Immediate mode last: higher depth first, so lower depth ends on top.
  std::vector<size_t> idx(Overlay().size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::stable_sort(idx.begin(), idx.end(),
                   [](size_t a, size_t b) { return OverlayDepth()[a] > OverlayDepth()[b]; });
  for (size_t i : idx) out.items.push_back(Overlay()[i]);
}

namespace detail {
void ClearOverlay() {
  Overlay().clear();
  OverlayDepth().clear();
}
}  // namespace detail

}  // namespace tt
