// "winscene": cheers, the gold cup, ten seconds of popping balloons, splashing
// fruit or launching rockets, then the play-again button.
#include <string>
#include <vector>

#include "core/MenuController.h"
#include "effects/FadeInUIElement.h"
#include "effects/Fadein.h"
#include "effects/InitialScalingOfObjects.h"
#include "effects/ObjectActions.h"
#include "narration/Data.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "reward/BurstEffect.h"
#include "reward/Destroy.h"
#include "reward/Fall.h"
#include "reward/RandomSpawner.h"
#include "reward/Rocket.h"
#include "reward/WinSceneScript.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {

using kit::Pic;

// Draw orders: cup behind everything spawned, balloons 140..239 (2p, 2p + 1),
// effects above them all.
constexpr int kCupOrder = 5;
constexpr int kObjectOrder = 20;
constexpr int kSplashOrder = 40;
constexpr int kPopOrder = 300;

SpriteRenderer* TemplateSprite(SceneObject* o, const Sprite* s, int order) {
  auto* r = o->AddComponent<SpriteRenderer>();
  r->sprite = s;
  r->sortingOrder = order;
  return r;
}

// A picture that swells and fades plus a burst of particles.
SceneObject* BurstTemplate(const std::string& name, const std::string& picture, const std::string& particle,
                           Vec3 offset, int order, int count, Vec2 speed, float gravity) {
  SceneObject* root = NewTemplate(name);
  SceneObject* look = NewObject("Burst", root);
  look->localPosition = offset;
  look->localScale = {0.6f, 0.6f, 1};
  SpriteRenderer* r = TemplateSprite(look, Pic(picture), order);
  auto* ps = look->AddComponent<ParticleSystem>();
  ps->sprite = Pic(particle);
  ps->burstCount = count;
  ps->lifetime = 0.7f;
  ps->speedMin = speed.x;
  ps->speedMax = speed.y;
  ps->gravity = gravity;
  ps->startSize = 0.32f;
  ps->endSize = 0.12f;
  ps->sortingOrder = order + 1;
  auto* fx = root->AddComponent<BurstEffect>();
  fx->picture = r;
  fx->particles = ps;
  return root;
}

SceneObject* BalloonTemplate(SceneObject* popExplosion) {
  SceneObject* t = NewTemplate("Balloon");
  TemplateSprite(t, Pic("balloon_red"), kObjectOrder);
  t->AddComponent<Rigidbody2D>()->gravityScale = 0;
  t->AddComponent<PolygonCollider2D>();
  kit::Finger(t);
  t->AddComponent<class Destroy>()->balloonPopExplosion = popExplosion;
  // The spawner finds the face as the first child; it sits on the round part.
  SceneObject* face = NewObject("Face", t);
  face->localPosition = {0, 0.4f, 0};
  TemplateSprite(face, Pic("face_happy"), kObjectOrder + 1);
  return t;
}

SceneObject* FruitTemplate(SceneObject* splash) {
  // The spawner tells fruit by this name.
  SceneObject* t = NewTemplate("Fall");
  TemplateSprite(t, Pic("apple_1"), kObjectOrder);
  t->AddComponent<Rigidbody2D>()->gravityScale = 0;  // a steady fall until touched
  t->AddComponent<Fall>()->splashEffect = splash;
  // Its outline follows each copy's picture; a finger's width from its first frame.
  t->AddComponent<PolygonCollider2D>();
  kit::Finger(t);
  return t;
}

SceneObject* RocketTemplate() {
  // The spawner tells rockets by this name.
  SceneObject* t = NewTemplate("Rocket");
  TemplateSprite(t, Pic("rocket_1"), kObjectOrder);
  t->AddComponent<Rigidbody2D>()->gravityScale = 0;  // a steady rise until touched
  t->AddComponent<PolygonCollider2D>();
  kit::Finger(t);
  SceneObject* flame = NewObject("Flame", t);
  flame->localPosition = {0, -1.65f, 0};
  SpriteRenderer* fr = TemplateSprite(flame, Pic("flame_1"), kObjectOrder - 1);
  fr->SetEnabled(false);  // lit on a touch
  auto* anim = t->AddComponent<SpriteAnimation>();
  anim->frames = Data::SpriteGroup("rocketFlame");
  anim->framesPerSecond = 14;
  anim->target = fr;
  t->AddComponent<Rocket>();
  return t;
}

}  // namespace

const std::vector<std::string>& WinSceneGroups() {
  static const std::vector<std::string> names = {
      "rocketFlame",     "balloonSprites",   "expressionSprites", "rocketSprites",
      "appleSprites",    "orangeSprites",    "pinapleSprites",    "strawberrySprites",
      "appleHitSprites", "orangeHitSprites", "pinapleHitSprites", "strawberryHitSprites"};
  return names;
}

void BuildWinScene() {
  kit::MainCamera();
  kit::Background("bg_sky");
  MenuController* menu = kit::Navigation();
  Ref<MenuController> m(menu);

  // The cup comes in soft and shakes when poked; balloons in front take the press
  // first (their colliders are 2D, its own 3D).
  SceneObject* cup = kit::SpriteObject("GoldCup", Pic("gold_cup"), {0, 0.4f, 2}, kCupOrder);
  cup->AddComponent<Fadein>();
  if (const Sprite* sp = cup->GetComponent<SpriteRenderer>()->sprite) {
    cup->AddComponent<BoxCollider>()->size = {sp->size().x, sp->size().y, 1};
  }
  kit::Finger(cup);
  cup->AddComponent<ObjectActions>();
  // Something to poke in the corners while the balloons come; they grow in with the cup.
  for (SceneObject* d :
       {kit::Decoration("GiftDecoration", "gift", {5.6f, 3.9f, 3}, 1.0f, {2.2f, 2.0f}, kCupOrder),
        kit::Decoration("BearDecoration", "teddy_bear", {5.4f, -3.7f, 3}, 1.1f, {2.6f, 2.6f}, kCupOrder)}) {
    d->AddComponent<InitialScalingOfObjects>();
  }

  // The balloon script puts its explosion 4 units above the balloon; the burst
  // itself sits back down on the balloon.
  SceneObject* pop = BurstTemplate("PopExplosion", "pop", "confetti", {0, -4, 0}, kPopOrder, 28, {3, 6}, 5);
  SceneObject* splash = BurstTemplate("Splash", "splash", "sparkle", {0, 0, 0}, kSplashOrder, 16, {2, 4}, 6);

  // Holds the spawner and everything it spawns; switched on at 1 s.
  SceneObject* trigger = NewObject("Trigger");
  trigger->SetActive(false);
  auto* spawner = trigger->AddComponent<RandomSpawner>();
  spawner->balloon = BalloonTemplate(pop);
  spawner->fruit = FruitTemplate(splash);
  spawner->rocket = RocketTemplate();
  spawner->balloonSprites = Data::SpriteGroup("balloonSprites");
  spawner->expressionSprites = Data::SpriteGroup("expressionSprites");
  spawner->rocketSprites = Data::SpriteGroup("rocketSprites");
  spawner->appleSprites = Data::SpriteGroup("appleSprites");
  spawner->orangeSprites = Data::SpriteGroup("orangeSprites");
  spawner->pinapleSprites = Data::SpriteGroup("pinapleSprites");
  spawner->strawberrySprites = Data::SpriteGroup("strawberrySprites");
  spawner->appleHitSprites = Data::SpriteGroup("appleHitSprites");
  spawner->orangeHitSprites = Data::SpriteGroup("orangeHitSprites");
  spawner->pinapleHitSprites = Data::SpriteGroup("pinapleHitSprites");
  spawner->strawberryHitSprites = Data::SpriteGroup("strawberryHitSprites");

  SceneObject* canvas = kit::UICanvas("Canvas", 0);
  Button* again =
      kit::ImageButton(canvas, "PlayAgainButton", Pic("btn_play_again"), {0, -3.1f, 0}, {1.8f, 1.8f}, [m] {
        if (MenuController* mc = m.get()) mc->ContinueClicked();
      });
  // Play again fades in as it grows, when the timeline shows it; a child taps it as
  // soon as it shows, so it is pressable at its full size from then on.
  again->gameObject()->AddComponent<FadeInUIElement>();
  again->GetComponent<UIImage>()->minHitSize = again->GetComponent<UIImage>()->size;
  kit::Finger(again->gameObject());
  Button* home = kit::HomeButton(canvas, menu);
  // A tap meant for a balloon must not send the child home or restart the set.
  spawner->keepClearOf = {home->GetComponent<UIImage>(), again->GetComponent<UIImage>()};
  // The spawner counts from the trigger, play again shows on the scene's timeline.
  spawner->keepClearFrom = {0, static_cast<float>(WinSceneScript::kPlayAgainAt - WinSceneScript::kTriggerAt)};

  auto* script = NewObject("WinScene")->AddComponent<WinSceneScript>();
  script->trigger = trigger;
  script->PlayAgainButton = again->gameObject();
  script->goldCup = cup;
}

}  // namespace tt
