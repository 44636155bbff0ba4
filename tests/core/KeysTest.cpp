// The game by keys alone, through the real scenes: the notice closed and a card
// opened with Enter, a number said when highlighted, and one-switch scanning that
// waits for the instruction and starts each question at the first thing.
#include <gtest/gtest.h>

#include <string>

#include "activities/numbersense/CountController.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "platform/Focus.h"
#include "platform/Preferences.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class KeysTest : public GameFixture {
 protected:
  void TearDown() override {
    Focus::EndScanOverride();
    GameFixture::TearDown();
  }
  void Key(tt::Key k) {
    backend.Inject({PointerEvent::Type::KeyDown, 0, {}, k});
    Step();
  }
  std::string At() {
    SceneObject* o = Focus::highlighted();
    return o ? o->name : "";
  }
  bool Visible(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // Arrows (then Tab, if they go round) until the highlight is on the object at path.
  bool KeysTo(const std::string& path) {
    SceneObject* target = FindObject(path);
    for (int i = 0; i < 40 && target && Focus::highlighted() != target; ++i) {
      Rect h = Focus::highlightBounds();
      if (!target || !Focus::shown() || i >= 20) {
        Key(Key::Tab);
        continue;
      }
      Vec3 t = target->position();
      float dx = t.x - (h.x + h.w / 2), dy = t.y - (h.y + h.h / 2);
      Key(std::abs(dx) > std::abs(dy) ? (dx > 0 ? Key::Right : Key::Left) : (dy > 0 ? Key::Up : Key::Down));
    }
    return target && Focus::highlighted() == target;
  }
};

TEST_F(KeysTest, EnterClosesTheNoticeThenOpensTheCardTheArrowsReach) {
  StartGame();
  ASSERT_TRUE(Visible("Canvas/PrivacyDialog"));
  RunFor(0.6);  // the dialog grows in
  Key(Key::Tab);
  // Only the notice's own button: the menu behind it is out of reach.
  EXPECT_EQ(At(), "CloseButton");
  Key(Key::Enter);
  Step(2);
  EXPECT_FALSE(Visible("Canvas/PrivacyDialog"));
  ASSERT_TRUE(KeysTo("Canvas/CountingCard"));
  Key(Key::Space);
  EXPECT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "counting_scene"; }, 5));
}

TEST_F(KeysTest, ANumberHighlightedSaysItselfAsATouchDoesOneVoiceAtATime) {
  StaticArrays::upperRange = 20;
  OpenSet("compare_basic", 1234);
  auto label = [&](const std::string& name) {
    return Find(name)->GetComponentInChildren<TextMesh>(true)->text;
  };
  // What a touch on the left number says, for the highlight to say the same.
  ASSERT_TRUE(RunUntil([&] { return label("leftGroup/leftNumber") != "?"; }, 3));
  RunFor(1);
  ClearAudio();
  TapObject("leftGroup/leftNumber");
  const std::vector<std::string> touched = WordsSaid();
  ASSERT_EQ(touched, std::vector<std::string>{"number_" + label("leftGroup/leftNumber")});
  RunFor(1.5);
  ClearAudio();
  ASSERT_TRUE(KeysTo("rightGroup/rightNumber"));
  ASSERT_TRUE(KeysTo("leftGroup/leftNumber"));
  const std::vector<std::string> said = WordsSaid();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], "number_" + label("rightGroup/rightNumber"));
  EXPECT_EQ(said.back(), touched.back());
  EXPECT_EQ(Overlaps(), "");
}

TEST_F(KeysTest, OneSwitchWaitsForTheInstructionAndStartsEachQuestionAtTheFirstThing) {
  Preferences::SetInt(StaticArrays::SCANNING, 1);
  Preferences::SetInt(StaticArrays::SCAN_TENTHS, 10);
  StaticArrays::upperRange = 20;
  OpenSet("counting_scene", 1234);
  AudioObject* n = narrator();
  ASSERT_TRUE(RunUntil([&] { return n->speaking(); }, 3));
  const std::string first = At();
  ASSERT_FALSE(first.empty()) << "scanning shows the highlight without a key";
  // However long the instruction, no step under it.
  ASSERT_TRUE(RunUntil([&] { return !n->speaking(); }, 15));
  EXPECT_EQ(At(), first);
  // Then a step a second.
  RunFor(0.9);
  EXPECT_EQ(At(), first);
  ASSERT_TRUE(RunUntil([&] { return At() != first; }, 1.5));
  // The switch answers the question it reaches; the next one starts at the first thing.
  auto onAnswer = [&] {
    SceneObject* o = Focus::highlighted();
    auto* label = o && o->name.rfind("option", 0) == 0 ? o->GetComponentInChildren<TextMesh>() : nullptr;
    return label && label->text == std::to_string(CountController::objectCount);
  };
  ASSERT_TRUE(RunUntil(onAnswer, 60));
  const int before = StaticArrays::gameNo;
  Key(Key::Space);
  ASSERT_TRUE(RunUntil([&] { return StaticArrays::gameNo != before; }, 10)) << "chosen: " << At();
  Step();
  EXPECT_EQ(At(), first);
}

}  // namespace
}  // namespace tt::test
