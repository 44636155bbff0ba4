#pragma once
// Opens the two times-table scenes and plays them through taps and drags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/multiplication/MultiplicationController.h"
#include "core/MenuController.h"
#include "platform/Physics.h"
#include "support/GameFixture.h"

namespace tt::test {

class MultiplicationFixture : public GameFixture {
 protected:
  // ---- the learning screen ----
  UIText* RowText(int multiplier) {
    SceneObject* t = Find("Canvas/Row" + std::to_string(multiplier) + "/Text");
    return t ? t->GetComponent<UIText>() : nullptr;
  }
  std::string Row(int multiplier) {
    UIText* t = RowText(multiplier);
    return t ? t->text : "";
  }
  float RowScale(int multiplier) { return RowText(multiplier)->gameObject()->localScale.x; }
  bool TapRow(int multiplier, float dx = 0) {
    SceneObject* r = FindObject("Canvas/Row" + std::to_string(multiplier));
    EXPECT_NE(r, nullptr);
    if (!r) return false;
    Tap(r->position() + Vec3{dx, 0, 0});
    return true;
  }
  bool TapTable(int n) { return TapObject("Canvas/Table" + std::to_string(n)); }
  Color TableBg(int n) { return Find("Canvas/Table" + std::to_string(n))->GetComponent<UIImage>()->color; }
  Color TableLabel(int n) {
    return Find("Canvas/Table" + std::to_string(n) + "/Label")->GetComponent<UIText>()->color;
  }

  // ---- the quiz ----
  // A quiz set with this table (0: any).
  void OpenQuiz(int table, uint64_t seed = 1234) {
    StaticArrays::multiplicationQuizNumber = table;
    OpenSet(kQuiz, seed);
  }
  // The scene again (the next question) with the shared source seeded for the
  // draw on creation and, apart, for the draws on start (one seed for both would
  // tie which is asked to which multiplier comes).
  void Load(const std::string& scene, uint64_t seed) override {
    GameFixture::Load(scene, seed);
    Random::Seed(seed * 7919 + 17);
    Step();
  }
  void Load(uint64_t seed) { Load(kQuiz, seed); }
  static constexpr const char* kQuiz = "multiplication_quiz_scene";
  MultiplicationController* Quiz() {
    SceneObject* o = FindObject("MultiplicationController");
    return o ? o->GetComponent<MultiplicationController>() : nullptr;
  }
  std::string Shown(const std::string& element) {
    SceneObject* o = Find(element);
    return o ? o->GetComponent<TextMesh>()->text : "";
  }
  // number × multiplier = result as shown, with "?" where it is asked.
  std::string Sentence() {
    return Shown("number") + " " + Shown("times") + " " + Shown("multiplier") + " " + Shown("equals") + " " +
           Shown("result");
  }
  // The answer worked out from what the screen shows.
  int Answer() {
    const int n = std::stoi(Shown("number"));
    if (Shown("multiplier") == "?") return std::stoi(Shown("result")) / n;
    return n * std::stoi(Shown("multiplier"));
  }
  SceneObject* Option(int k) { return Find("option" + std::to_string(k)); }
  std::string OptionLabel(int k) { return Option(k)->GetComponent<TextMesh>()->text; }
  std::vector<std::string> OptionLabels() {
    std::vector<std::string> out;
    for (int k = 0; k < 4; ++k) out.push_back(OptionLabel(k));
    return out;
  }
  SceneObject* OptionShowing(int value) {
    for (int k = 0; k < 4; ++k) {
      if (OptionLabel(k) == std::to_string(value)) return Option(k);
    }
    return nullptr;
  }
  SceneObject* WrongOption() {
    for (int k = 0; k < 4; ++k) {
      if (OptionLabel(k) != std::to_string(Answer())) return Option(k);
    }
    return nullptr;
  }
  SceneObject* Target() { return Find(Shown("multiplier") == "?" ? "multiplier" : "result"); }
  int BgOrder(SceneObject* o) { return o->Find("Bg")->GetComponent<SpriteRenderer>()->sortingOrder; }
  int LabelOrder(SceneObject* o) { return o->GetComponent<TextMesh>()->sortingOrder; }
  // Drags an option from where it is to a world point, through the real input path.
  void DragTo(SceneObject* o, Vec3 to) { Drag(o->position(), to, 10); }
  // Drops the right option on the question mark once the options have grown in.
  bool AnswerRight() {
    if (!RunUntil([&] { return Option(0) && Option(0)->localScale.x > 0.99f; }, 2)) return false;
    SceneObject* right = OptionShowing(Answer());
    if (!right) return false;
    DragTo(right, Target()->position());
    return true;
  }
  // Words said on one source since entry from.
  std::vector<std::string> ClipsOn(const std::string& source, size_t from = 0) {
    std::vector<std::string> out;
    const auto& log = AudioLog::entries();
    for (size_t i = from; i < log.size(); ++i) {
      if (log[i].kind != AudioLogEntry::Kind::Stop && log[i].source == source && log[i].speech) {
        out.push_back(log[i].clip);
      }
    }
    return out;
  }
  std::string NarratorSource() { return narrator()->gameObject()->name; }
};

}  // namespace tt::test
