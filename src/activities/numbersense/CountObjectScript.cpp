#include "activities/numbersense/CountObjectScript.h"

#include "activities/numbersense/CountController.h"

namespace tt {

void CountObjectScript::OnMouseDown() {
  if (CountController* c = CountController::instance.get()) c->PlaySequenceNumber(gameObject());
}

}  // namespace tt
