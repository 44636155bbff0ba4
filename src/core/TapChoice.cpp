#include "core/TapChoice.h"

#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

namespace {

constexpr float kLiftTime = 0.15f;
constexpr float kGlowPicture = 1.4f;  // the glow picture fits round a piece this wide

// Holds the choice of the running scene; made with the first choice, gone with the
// scene, so a question loaded anew starts with nothing chosen.
class TapChooser : public Component {
 public:
  static inline Ref<TapChooser> instance;
  Ref<TapPiece> piece;
  Ref<SceneObject> glow;
  const Sprite* plainGlow = nullptr;

  static TapChooser* Get() {
    if (TapChooser* c = instance.get()) return c;
    SceneObject* o = NewObject("TapChoice");
    auto* c = o->AddComponent<TapChooser>();
    instance = Ref<TapChooser>(c);
    SceneObject* g = NewObject("TapGlow", o);
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = c->plainGlow = Assets::GetSprite("chosen_glow");
    if (!r->sprite) LogError("missing picture 'chosen_glow'");
    g->SetActive(false);
    c->glow = Ref<SceneObject>(g);
    return c;
  }

  // A press on nothing at all puts the piece down; so does the piece going out of
  // reach (answered, hidden, its collider off as the question ends).
  void Update() override {
    TapPiece* p = piece.get();
    if (!p) return;
    if (!p->isActiveAndEnabled() || !Touchable(p->gameObject())) {
      tap::PutDown();
      return;
    }
    Vec3 screen;
    Camera* cam = Camera::main();
    if (!cam || !Input::PointerPress(&screen)) return;
    Vec3 w = cam->ScreenToWorldPoint(screen);
    if (!Physics2D::OverlapPoint({w.x, w.y}) && !Physics::RaycastZ({w.x, w.y})) tap::PutDown();
  }

  void LateUpdate() override {
    TapPiece* p = piece.get();
    SceneObject* g = glow.get();
    if (!p || !g) return;
    SceneObject* o = p->gameObject();
    const float grown = p->restScale.x != 0 ? o->localScale.x / p->restScale.x : 1;
    const float s = grown * p->glowSize / kGlowPicture;
    g->SetPosition(o->position());
    g->localScale = {s, s, 1};
  }

  void OnDestroy() override {
    if (instance.get() == this) instance = Ref<TapChooser>();
  }

  static bool Touchable(const SceneObject* o) {
    if (auto* b = o->GetComponent<BoxCollider2D>()) return b->enabled();
    if (auto* b = o->GetComponent<BoxCollider>()) return b->enabled();
    return true;
  }
};

}  // namespace

bool TapPiece::chosen() const { return tap::Chosen() == this; }

void TapPiece::Awake() { restScale = gameObject()->localScale; }

void TapPiece::PressBegan() {
  TapPiece* c = tap::Chosen();
  if (c && c != this) tap::PutDown();
}

void TapPiece::DragBegan() {
  if (chosen()) tap::PutDown();
}

void TapPiece::Tapped() {
  if (chosen()) {
    tap::PutDown();
  } else {
    tap::Choose(this);
  }
}

void TapPiece::FlyTo(Vec3 to, std::function<void()> then) {
  flying_ = true;
  Tween::MoveTo(gameObject(), to, kFlight, Ease::OutQuad);
  // Called a little after the flight's last step, whatever else moves the piece.
  Schedule(kFlight + 0.05f, [this, then = std::move(then)] {
    flying_ = false;
    if (then) then();
  });
}

namespace tap {

TapPiece* Chosen() {
  TapChooser* c = TapChooser::instance.get();
  return c ? c->piece.get() : nullptr;
}

void Choose(TapPiece* piece) {
  if (!piece || piece->flying()) return;
  PutDown();
  TapChooser* c = TapChooser::Get();
  c->piece = Ref<TapPiece>(piece);
  SceneObject* o = piece->gameObject();
  Tween::ScaleTo(o, piece->restScale * TapPiece::kLift, kLiftTime, Ease::OutBack);
  piece->Lifted(true);
  if (SceneObject* g = c->glow.get()) {
    if (auto* r = g->GetComponent<SpriteRenderer>()) {
      r->sortingOrder = piece->glowOrder;
      r->sprite = piece->glowPicture ? piece->glowPicture : c->plainGlow;
    }
    g->SetActive(true);
    c->LateUpdate();
  }
}

void PutDown() {
  TapChooser* c = TapChooser::instance.get();
  if (!c) return;
  if (SceneObject* g = c->glow.get()) g->SetActive(false);
  TapPiece* p = c->piece.get();
  c->piece = Ref<TapPiece>();
  if (!p) return;
  Tween::ScaleTo(p->gameObject(), p->restScale, kLiftTime, Ease::OutQuad);
  p->Lifted(false);
}

bool Place(SceneObject* place) {
  TapChooser* c = TapChooser::instance.get();
  TapPiece* p = c ? c->piece.get() : nullptr;
  if (!p || !place) return false;
  // Put down first: the piece flies at its own size, and a second tap finds nothing chosen.
  if (SceneObject* g = c->glow.get()) g->SetActive(false);
  c->piece = Ref<TapPiece>();
  Tween::ScaleTo(p->gameObject(), p->restScale, TapPiece::kFlight, Ease::OutQuad);
  p->PlaceOn(place);
  return true;
}

}  // namespace tap

void TapPlace::OnMouseUp() {
  const bool slid = press_.Moved();
  press_.End();
  if (!slid) tap::Place(gameObject());
}

}  // namespace tt
