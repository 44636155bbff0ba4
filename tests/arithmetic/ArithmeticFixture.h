#pragma once
// Opens the arithmetic scenes with chosen draws and plays them through taps.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "activities/arithmetic/FloatingObj.h"
#include "core/MenuController.h"
#include "platform/Physics.h"
#include "support/GameFixture.h"

namespace tt::test {

struct Question {
  int first = 0, second = 0;
  std::string op;
  bool ok = false;
};

class ArithmeticFixture : public GameFixture {
 protected:
  void Open(const std::string& scene, const std::string& op, uint64_t seed = 1234) {
    StaticArrays::operation = op;
    OpenSet(scene, seed);
  }
  // Loads the scene again with both random streams seeded: the controllers'
  // generators take their seeds when the scene is built, the shared draws come on start.
  void Load(const std::string& scene, uint64_t seed) override {
    GameFixture::Load(scene, seed);
    Random::Seed(seed);
    Step();
  }
  // Reloads with seed after seed until the question satisfies want.
  bool LoadUntil(const std::string& scene, const std::function<bool(const Question&)>& want,
                 int seeds = 3000) {
    for (int s = 1; s <= seeds; ++s) {
      Load(scene, static_cast<uint64_t>(s));
      if (want(Asked())) return true;
    }
    return false;
  }

  TextMesh* BoardText() {
    SceneObject* b = FindObject("question_board");
    return b ? b->GetComponent<TextMesh>() : nullptr;
  }
  std::string Board() {
    TextMesh* t = BoardText();
    return t ? t->text : "";
  }
  Question Asked() {
    Question q;
    char op[8] = {};
    std::string b = Board();
    q.ok = std::sscanf(b.c_str(), "%d %7s %d", &q.first, op, &q.second) == 3;
    q.op = op;
    return q;
  }
  static int Result(const Question& q) { return q.op == "+" ? q.first + q.second : q.first - q.second; }

  // The answer bubbles, in scene order.
  std::vector<SceneObject*> Options() {
    std::vector<SceneObject*> out;
    Scene* s = Engine::Get().activeScene();
    if (!s) return out;
    for (auto& r : s->roots) {
      if (!r->isDestroyed() && r->GetComponent<FloatingObj>()) out.push_back(r.get());
    }
    return out;
  }
  static std::string Label(SceneObject* o) {
    auto* t = o ? o->GetComponentInChildren<TextMesh>(true) : nullptr;
    return t ? t->text : "";
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (SceneObject* o : Options()) out.push_back(Label(o));
    return out;
  }
  SceneObject* OptionShowing(const std::string& text) {
    for (SceneObject* o : Options()) {
      if (Label(o) == text) return o;
    }
    return nullptr;
  }
  SceneObject* RightOption() { return OptionShowing(std::to_string(Result(Asked()))); }
  SceneObject* WrongOption() {
    std::string right = std::to_string(Result(Asked()));
    for (SceneObject* o : Options()) {
      if (Label(o) != right && o->GetComponent<PolygonCollider2D>()->enabled()) return o;
    }
    return nullptr;
  }

  // Taps a bubble once no other bubble covers it, the board (drawn in front) does
  // not hide it and it is clear of the buttons in the top band. A darting bubble
  // is drawn in front of everything.
  bool TapOption(SceneObject* o) {
    Ref<SceneObject> target(o);
    bool clear = RunUntil(
        [&] {
          SceneObject* t = target.get();
          if (!t) return true;
          if (t->position().y > 3.0f) return false;
          if (t->GetComponent<SpriteRenderer>()->sortingOrder >= 98) return true;
          if (SceneObject* b = FindObject("question_board")) {
            Vec3 d = t->position() - b->position();
            if (std::abs(d.x) < 3.0f * b->localScale.x + 0.8f &&
                std::abs(d.y) < 0.8f * b->localScale.y + 0.8f) {
              return false;
            }
          }
          for (SceneObject* other : Options()) {
            if (other != t && Vec3::Distance(other->position(), t->position()) < 1.6f) return false;
          }
          return true;
        },
        20);
    if (!target || !clear) return false;
    Tap(target->position());
    return true;
  }

  // Plays one question: waits for the right number on a bubble and taps it.
  bool AnswerRight() {
    if (!RunUntil([&] { return RightOption() != nullptr; }, 10)) return false;
    return TapOption(RightOption());
  }

  // The burst of a popped bubble, left behind as a top-level object.
  SceneObject* LooseBurst() {
    Scene* s = Engine::Get().activeScene();
    if (!s) return nullptr;
    for (auto& r : s->roots) {
      if (!r->isDestroyed() && r->name == "Burst") return r.get();
    }
    return nullptr;
  }

  // Taps a point of the board away from a darting bubble (the only kind drawn in front).
  bool TapBoard() {
    SceneObject* board = FindObject("question_board");
    if (!board) return false;
    for (float dx : {0.f, -2.f, 2.f, -1.f, 1.f, -2.6f, 2.6f}) {
      for (float dy : {0.f, -0.5f, 0.5f}) {
        Vec3 p = board->position() + Vec3{dx, dy, 0};
        bool covered = false;
        for (SceneObject* o : Options()) covered = covered || Vec3::Distance(o->position(), p) < 0.95f;
        if (!covered) {
          Tap(p);
          return true;
        }
      }
    }
    return false;
  }
};

}  // namespace tt::test
