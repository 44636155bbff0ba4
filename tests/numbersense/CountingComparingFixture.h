#pragma once
// Opens the counting and comparing scenes with chosen draws and plays them through
// taps and drags.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activities/numbersense/CountController.h"
#include "activities/numbersense/MaxMinController.h"
#include "activities/numbersense/MaxMinController_Basic.h"
#include "activities/numbersense/MaxMin_Draggable.h"
#include "core/MenuController.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "support/GameFixture.h"

namespace tt::test {

class CountingComparingFixture : public GameFixture {
 protected:
  void Open(const std::string& scene, int range, uint64_t seed = 1234) {
    StaticArrays::upperRange = range;
    OpenSet(scene, seed);
  }
  // Loads the scene as the first question of a set, its draws from seed.
  void Load(const std::string& scene, uint64_t seed) override {
    StaticArrays::gameNo = 0;
    GameFixture::Load(scene, seed);
    Step();
  }
  bool LoadUntil(const std::string& scene, const std::function<bool()>& want, int seeds = 4000) {
    for (int s = 1; s <= seeds; ++s) {
      StaticArrays::prevObjectcount = 0;
      Load(scene, static_cast<uint64_t>(s));
      if (want()) return true;
    }
    return false;
  }
  bool LoadCount(int count) {
    return LoadUntil("counting_scene", [count] { return CountController::objectCount == count; });
  }

  static std::string Label(SceneObject* o) {
    auto* t = o ? o->GetComponentInChildren<TextMesh>(true) : nullptr;
    return t ? t->text : "";
  }
  std::vector<SceneObject*> Options() {
    std::vector<SceneObject*> out;
    for (int i = 0; i < 4; ++i) out.push_back(Find("option" + std::to_string(i)));
    return out;
  }
  std::vector<int> OptionNumbers() {
    std::vector<int> out;
    for (SceneObject* o : Options()) out.push_back(std::stoi(Label(o)));
    return out;
  }
  SceneObject* OptionShowing(int n) {
    for (SceneObject* o : Options()) {
      if (Label(o) == std::to_string(n)) return o;
    }
    return nullptr;
  }
  SceneObject* WrongOption() {
    for (SceneObject* o : Options()) {
      if (Label(o) != std::to_string(CountController::objectCount)) return o;
    }
    return nullptr;
  }
  // What a child can count: the active row objects, baskets and loose objects.
  std::vector<SceneObject*> Shown(const std::string& prefix) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < 18; ++i) {
      SceneObject* o = FindObject(prefix + std::to_string(i));
      if (o) out.push_back(o);
    }
    return out;
  }
  // Waits for the options to have grown in, then taps one.
  void TapWhenSettled(SceneObject* o) {
    Ref<SceneObject> r(o);
    RunUntil([&] { return !r || Tween::Count(r.get()) == 0; }, 2);
    if (r) Tap(r->position());
  }

  // Comparing: the symbol that reads text, and a drag of it from its middle by offset.
  SceneObject* Symbol(const std::string& text) {
    for (const char* name : {"lesserThan", "equalTo", "greaterThan"}) {
      SceneObject* o = Find(name);
      if (o && Label(o) == text) return o;
    }
    return nullptr;
  }
  std::string Answer() {
    SceneObject* cam = Find("Main Camera");
    if (auto* b = cam->GetComponent<MaxMinController_Basic>()) return b->answer;
    if (auto* p = cam->GetComponent<MaxMinController>()) return p->answer;
    return "";
  }
  void DragTo(SceneObject* symbol, Vec3 to) {
    RunUntil([&] { return Tween::Count(symbol) == 0; }, 2);
    Drag(symbol->position(), to, 10);
  }
  void DropRight() {
    SceneObject* slot = Find("slot");
    DragTo(Symbol(Answer()), slot->position());
  }

  static double Length(const std::string& clip) { return Assets::GetClip(clip)->length; }
};

}  // namespace tt::test
