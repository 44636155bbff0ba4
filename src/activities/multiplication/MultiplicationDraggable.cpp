#include "activities/multiplication/MultiplicationDraggable.h"

#include <charconv>
#include <string>

#include "activities/multiplication/MultiplicationController.h"
#include "core/ActivityKit.h"
#include "narration/AudioObject.h"

namespace tt {

namespace {
bool ReadInt(const std::string& s, int* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}
}  // namespace

void MultiplicationDraggable::Start() {
  if (MultiplicationController* c = controller.get()) target = c->targetObject;
  if (!textMesh) textMesh = GetComponent<TextMesh>();
  if (!bgRenderer) {
    if (SceneObject* bg = gameObject()->child(0)) bgRenderer = bg->GetComponent<SpriteRenderer>();
  }
  initialPosition = gameObject()->position();
}

void MultiplicationDraggable::SetOrders(int bg) {
  if (SpriteRenderer* r = bgRenderer.get()) r->sortingOrder = bg;
  if (TextMesh* t = textMesh.get()) t->sortingOrder = bg + 1;
}

void MultiplicationDraggable::OnMouseDown() {
  if (flying()) return;
  PressBegan();
  pressedAt_ = gameObject()->position();
  // Caught on its way home: it is the child's again.
  home_.Kill();
  clicked = true;
  drag_.Begin();
  SetOrders(kDragOrder);
}

void MultiplicationDraggable::Update() {
  if (!clicked) return;
  Vec3 w;
  if (drag_.Follow(gameObject(), &w)) gameObject()->SetPosition(w);
  if (drag_.Moved()) DragBegan();
}

// Put down while held (a drag began from it), it stays in front with the finger.
void MultiplicationDraggable::Lifted(bool up) {
  if (up || !clicked) SetOrders(up ? kDragOrder : kRestOrder);
}

void MultiplicationDraggable::PlaceOn(SceneObject* place) {
  home_.Kill();
  SetOrders(kDragOrder);
  FlyTo(place->position(), [this] { Drop(); });
}

void MultiplicationDraggable::OnMouseUp() {
  if (!clicked) return;
  clicked = false;
  const bool tapped = !drag_.Moved();
  // A drag is judged where the finger lifted: in a long frame the moves and the
  // lift come together, before any Update has moved the piece after the finger.
  if (Vec3 at; !tapped && drag_.Follow(gameObject(), &at)) gameObject()->SetPosition(at);
  drag_.End();
  if (tapped) {
    // Back where the press found it (its middle went under the finger), and home
    // if it was on its way there.
    gameObject()->SetPosition(pressedAt_);
    if (Vec3::Distance(pressedAt_, initialPosition) > 0.01f) ReturnHome();
    Tapped();
    return;
  }
  Drop();
}

void MultiplicationDraggable::Drop() {
  currentPos = gameObject()->position();
  SceneObject* goal = target.get();
  MultiplicationController* c = controller.get();
  AudioObject* n = activity::Narrator();
  // Let go away from the question mark, or merely tapped: not an answer, so it
  // goes home quietly. Only a piece dropped on its place is judged.
  if (!goal || !c || Vec3::Distance(currentPos, goal->position()) >= kDropDistance) {
    ReturnHome();
    return;
  }
  int value = 0;
  if (ReadInt(activity::LabelText(gameObject()), &value) && value == c->answer) {
    activity::Tried(activity::LabelText(gameObject()), true);
    if (n) n->PlayRightAnswer();
    Tween::MoveTo(gameObject(), goal->position(), 0.5f, Ease::OutQuad);
    c->StartRoutine(c->SetAnswerRoutine());
    return;
  }
  activity::Tried(activity::LabelText(gameObject()), false);
  if (n) n->PlayEncourageSound();
  ReturnHome();
}

void MultiplicationDraggable::ReturnHome() {
  Ref<MultiplicationDraggable> self(this);
  home_ = Tween::MoveTo(gameObject(), initialPosition, 0.5f, Ease::OutQuad).OnComplete([self] {
    MultiplicationDraggable* d = self.get();
    if (d && !d->clicked && !d->chosen()) d->SetOrders(kRestOrder);
  });
}

}  // namespace tt
