/*
 * Stops the sprite animation in Awake, then sends the body straight up in Start.
 */
#include "reward/Rocket.h"

#include "platform/Physics.h"
#include "platform/Render.h"

namespace tt {

void Rocket::Awake() {
  if (auto* anim = GetComponent<SpriteAnimation>()) anim->SetEnabled(false);
}

void Rocket::Start() {
  if (auto* rb = GetComponent<Rigidbody2D>()) rb->velocity = {0, 3};
}

}  // namespace tt
