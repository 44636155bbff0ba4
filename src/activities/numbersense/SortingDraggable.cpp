#include "activities/numbersense/SortingDraggable.h"

#include <charconv>
#include <string>
#include <vector>

#include "activities/numbersense/SortingController.h"
#include "core/ActivityKit.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "platform/Application.h"
#include "platform/Physics.h"

namespace tt {

namespace {

// The tile's number, or -1 (nothing is said) when its label holds none.
int NumberOn(SceneObject* tile) {
  std::string text = activity::LabelText(tile);
  int n = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : -1;
}

void SetCollider(SceneObject* o, bool on) {
  if (auto* box = o ? o->GetComponent<BoxCollider>() : nullptr) box->SetEnabled(on);
}

// A tile dropped on a place, as the history keeps it: "9 in place 2" (places
// counted from the left, "Tile1_slot" the second).
std::string Placed(SceneObject* tile, const SceneObject* place) {
  const std::string& n = place->name;
  const bool numbered = n.size() > 4 && n.compare(0, 4, "Tile") == 0 && n[4] >= '0' && n[4] <= '9';
  return std::to_string(NumberOn(tile)) + " in place " + (numbered ? std::to_string(n[4] - '0' + 1) : n);
}

}  // namespace

void SortingDraggable::Awake() {
  TapPiece::Awake();
  if (!StaticArrays::isTouchDevice && Application::isMobilePlatform()) StaticArrays::isTouchDevice = true;
}

void SortingDraggable::SetOrders(int sprite, int label) {
  if (auto* r = gameObject()->GetComponent<SpriteRenderer>()) r->sortingOrder = sprite;
  if (TextMesh* t = textMesh.get()) t->sortingOrder = label;
}

void SortingDraggable::OnMouseDown() {
  if (flying()) return;
  PressBegan();
  pressedAt_ = gameObject()->position();
  clicked = true;
  // Caught on its way home: it follows the finger from here, not the way home.
  home_.Kill();
  drag_.Begin();
  SetOrders(2, 3);
}

void SortingDraggable::Update() {
  if (!clicked) return;
  Vec3 at;
  if (drag_.Follow(gameObject(), &at)) gameObject()->SetPosition(at);
  if (drag_.Moved()) DragBegan();
}

SceneObject* SortingDraggable::FindAt(Vec3 pos) {
  std::vector<BoxCollider*> hits;
  Physics::OverlapSphere(pos, 1.0f, hits);
  SceneObject* best = nullptr;
  float bestDistance = 0;
  for (BoxCollider* b : hits) {
    SceneObject* o = b->gameObject();
    if (o->name.find("slot") == std::string::npos) continue;
    float d = Vec3::Distance(o->position(), pos);
    if (!best || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

bool SortingDraggable::IsPlaceOf(const SceneObject* place, const SceneObject* tile) {
  const std::string& n = place->name;
  return n.size() >= 5 && n.compare(0, n.size() - 5, tile->name) == 0 && n.size() - 5 == tile->name.size();
}

void SortingDraggable::DisableSlot() {
  if (SceneObject* g = go.get()) g->SetActive(false);
}

// Put down while held (a drag began from it), it stays on top with the finger.
void SortingDraggable::Lifted(bool up) {
  if (up) {
    SetOrders(2, 3);
  } else if (!clicked) {
    SetOrders(0, 1);
  }
}

void SortingDraggable::PlaceOn(SceneObject* place) {
  home_.Kill();
  SetOrders(2, 3);
  const Vec3 at = place->position();
  SceneObject* tile = gameObject();
  FlyTo({at.x, at.y, tile->position().z}, [this] {
    SetOrders(0, 1);
    Drop();
  });
}

void SortingDraggable::OnMouseUp() {
  if (!clicked) return;
  clicked = false;
  const bool tapped = !drag_.Moved();
  SceneObject* tile = gameObject();
  if (tapped) {
    drag_.End();
    // Back where the press found it (its middle went under the finger), and home
    // if it was on its way there.
    tile->SetPosition(pressedAt_);
    if (Vec3::Distance(pressedAt_, initialPos) > 0.01f) home_ = Tween::MoveTo(tile, initialPos, 0.5f);
    Tapped();
    return;
  }
  // Judged where the finger lifted: in a long frame the press, the moves and the
  // lift come together, before any Update has moved the tile after the finger.
  if (Vec3 at; drag_.Follow(tile, &at)) tile->SetPosition(at);
  drag_.End();
  SetOrders(0, 1);
  Drop();
}

void SortingDraggable::Drop() {
  SceneObject* tile = gameObject();
  SceneObject* place = FindAt(tile->position());
  go = place;
  SortingController* controller = SortingController::instance.get();
  if (place && IsPlaceOf(place, tile)) {
    Vec3 to = place->position();
    Ref<SortingDraggable> self(this);
    Tween::MoveTo(tile, {to.x, to.y, tile->position().z}, 0.25f).OnComplete([self] {
      if (SortingDraggable* d = self.get()) d->DisableSlot();
    });
    if (controller) ++controller->snappedCount;
    activity::Tried(Placed(tile, place), true, controller && controller->snappedCount == 4);
    initialPos = tile->position();
    SetCollider(tile, false);
    SetCollider(place, false);
    if (controller) {
      controller->MoveIt(tile->name);
      if (controller->snappedCount == 4) controller->EndInstruction();
    }
    if (AudioObject* n = activity::Narrator()) n->PlayNumberSoundByForce(NumberOn(tile));
    return;
  }
  if (place && controller) activity::Tried(Placed(tile, place), false);
  if (place && controller) controller->ShakeIt(tile->name);
  home_ = Tween::MoveTo(tile, initialPos, 0.5f);
}

}  // namespace tt
