#include "activities/numbersense/MaxMin_Draggable.h"

#include "activities/numbersense/MaxMinController.h"
#include "activities/numbersense/MaxMinController_Basic.h"
#include "core/ActivityKit.h"
#include "narration/AudioObject.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Tween.h"

namespace tt {

namespace {
// The statement a symbol dropped makes, as the history keeps it: "5 < 3".
std::string Statement(const MaxMinController_Basic* basic, const MaxMinController* plain,
                      const std::string& s) {
  const int left = basic ? basic->leftNo : plain ? plain->leftNo : 0;
  const int right = basic ? basic->rightNo : plain ? plain->rightNo : 0;
  return std::to_string(left) + " " + s + " " + std::to_string(right);
}
}  // namespace

void MaxMin_Draggable::Awake() {
  TapPiece::Awake();
  isTouchDevice = Application::isMobilePlatform();
}

void MaxMin_Draggable::Start() { initialPosition = gameObject()->position(); }

void MaxMin_Draggable::SetOrders(int sprite, int label) {
  if (auto* r = GetComponent<SpriteRenderer>()) r->sortingOrder = sprite;
  if (TextMesh* t = textMesh.get()) t->sortingOrder = label;
}

void MaxMin_Draggable::OnMouseDown() {
  if (snapped || flying()) return;
  PressBegan();
  drag = true;
  pressedAt_ = gameObject()->position();
  // Caught on its way home: the finger has it now, not the spring.
  home_.Kill();
  pointer_.Begin();
  // The symbol stays where the finger holds it rather than jumping its middle
  // under the finger.
  Vec3 at;
  grab_ = pointer_.Follow(gameObject(), &at) ? gameObject()->position() - at : Vec3{};
  grab_.z = 0;
  SetOrders(2, 3);
}

void MaxMin_Draggable::Update() {
  if (!drag) return;
  DragMe();
  if (pointer_.Moved()) DragBegan();
}

void MaxMin_Draggable::DragMe() {
  Vec3 at;
  if (!pointer_.Follow(gameObject(), &at)) return;
  gameObject()->SetPosition({at.x + grab_.x, at.y + grab_.y, -0.5f});
}

bool MaxMin_Draggable::TestCollision(SceneObject* slot) const {
  return slot && Vec3::Distance(gameObject()->position(), slot->position()) < 1.75f;
}

void MaxMin_Draggable::GoHome() {
  home_ = Tween::MoveTo(gameObject(), initialPosition, 0.5f, Ease::Spring);
  SetOrders(0, 1);
}

// Put down while held (a drag began from it), it stays on top with the finger.
void MaxMin_Draggable::Lifted(bool up) {
  if (up) {
    SetOrders(2, 3);
  } else if (!drag) {
    SetOrders(0, 1);
  }
}

void MaxMin_Draggable::PlaceOn(SceneObject* place) {
  home_.Kill();
  SetOrders(2, 3);
  const Vec3 at = place->position();
  // At the height a dragged symbol is let go.
  FlyTo({at.x, at.y, -0.5f}, [this] {
    if (!snapped) Drop();
  });
}

void MaxMin_Draggable::OnMouseUp() {
  if (!drag) return;
  drag = false;
  const bool tapped = !pointer_.Moved();
  // A drag is judged where the finger lifted: in a long frame the moves and the
  // lift come together, before any Update has moved the piece after the finger.
  if (!tapped) DragMe();
  pointer_.End();
  if (tapped) {
    // Where it was when pressed, on its way home if it was going there.
    gameObject()->SetPosition(pressedAt_);
    if (Vec3::Distance(pressedAt_, initialPosition) > 0.01f)
      home_ = Tween::MoveTo(gameObject(), initialPosition, 0.5f, Ease::Spring);
    Tapped();
    return;
  }
  Drop();
}

void MaxMin_Draggable::Drop() {
  SceneObject* slot = target.get();
  // Once the question is answered (its statement being read) another symbol let go
  // there is no answer: home quietly, no buzz over the reading.
  if (TestCollision(slot) && activity::CurrentQuestion()) {
    const std::string symbol = textMesh ? textMesh->text : std::string();
    MaxMinController_Basic* basic = nullptr;
    MaxMinController* plain = nullptr;
    if (Camera* cam = Camera::main()) {
      basic = cam->gameObject()->GetComponent<MaxMinController_Basic>();
      plain = cam->gameObject()->GetComponent<MaxMinController>();
    }
    const bool rightBasic = basic && basic->answer == symbol;
    const bool rightPlain = !rightBasic && plain && plain->answer == symbol;
    if (rightBasic || rightPlain) {
      activity::Tried(Statement(rightBasic ? basic : nullptr, plain, symbol), true);
      snapped = true;
      Tween::MoveTo(gameObject(), slot->position(), 0.25f);
      if (auto* box = GetComponent<BoxCollider2D>()) box->SetEnabled(false);
      if (rightBasic) {
        basic->Restart();
      } else {
        plain->Restart();
      }
      return;
    }
    GoHome();
    activity::Tried(Statement(basic, plain, symbol), false);
    if (AudioObject* n = activity::Narrator()) n->PlayEncourageSound();
    return;
  }
  // Let go away from the slot, or merely touched: not an answer, so it goes home
  // quietly. Only a symbol dropped on the slot is judged.
  GoHome();
}

void MaxMin_Draggable::ReloadLevel() { SceneManager::LoadScene(SceneManager::activeSceneBuildIndex()); }

}  // namespace tt
