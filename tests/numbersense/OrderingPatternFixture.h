/*
 * Lets the ordering and pattern tests open a scene with a known range and seed, find its objects
 * by name and read their state back from labels, sprites and colliders. An ordering test usually
 * goes through Open, TilesReady and DragTile, then asks Placed or the audio log what the drop did.
 * The pattern helpers work from the sprites on show: GapPlace finds the question mark and Expected
 * infers the missing picture from the other five places. PatternStatics is shared between tests,
 * so it is reset both before and after each one.
 */
#pragma once
// Opens the ordering and pattern scenes with chosen draws and plays them through
// drags and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/numbersense/PatternStatics.h"
#include "activities/numbersense/SortingDraggable.h"
#include "core/ActivityKit.h"
#include "core/MenuController.h"
#include "platform/Physics.h"
#include "platform/Tween.h"
#include "support/GameFixture.h"

namespace tt::test {

class OrderingPatternFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    PatternStatics::Reset();
  }
  void TearDown() override {
    GameFixture::TearDown();
    PatternStatics::Reset();
  }

  void Open(const std::string& scene, int range = 20, uint64_t seed = 1234) {
    // Set before OpenSet, so that the scene already loads with this range.
    StaticArrays::upperRange = range;
    OpenSet(scene, seed);
  }
  // Takes a log size noted earlier and gives the clips logged from there on. Stop entries are
  // skipped, so a clip that was cut appears once, for its start.
  std::vector<std::string> ClipsSince(size_t from) const {
    std::vector<std::string> out;
    const auto& log = AudioLog::entries();
    for (size_t i = from; i < log.size(); ++i) {
      if (log[i].kind != AudioLogEntry::Kind::Stop) out.push_back(log[i].clip);
    }
    return out;
  }
  // Matches only at the start of a name, so "encourage_" finds whichever variant was drawn and a
  // full clip name works too.
  static bool Has(const std::vector<std::string>& clips, const std::string& prefix) {
    return std::any_of(clips.begin(), clips.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }

  // ---- ordering ----
  SceneObject* Tile(int i) { return Find("Options/Tile" + std::to_string(i)); }
  SceneObject* Place(int i) { return Find("Tile" + std::to_string(i) + "_slot"); }
  SceneObject* Picture(bool ascending, int i) {
    return Find(std::string(ascending ? "Ascending" : "Descending") + "Tile" + std::to_string(i));
  }
  std::string Title() {
    SceneObject* t = Find("Canvas/Instruction");
    return t ? t->GetComponent<UIText>()->text : "";
  }
  // The order's picture beside the title.
  std::string Cue() {
    SceneObject* c = Find("Canvas/OrderCue");
    UIImage* img = c ? c->GetComponent<UIImage>() : nullptr;
    return img && img->sprite ? img->sprite->name : "";
  }
  int TileNumber(int i) { return std::stoi(Tile(i)->GetComponentInChildren<TextMesh>(true)->text); }
  std::vector<int> TileNumbers() {
    std::vector<int> v;
    for (int i = 0; i < 4; ++i) v.push_back(TileNumber(i));
    return v;
  }
  // Until the four tiles are out, at rest.
  bool TilesReady() {
    // A tile that is missing, inactive or still tweening holds the wait back. False means the time
    // ran out, so callers assert on it before they use the tiles.
    return RunUntil(
        [&] {
          for (int i = 0; i < 4; ++i) {
            SceneObject* t = Tile(i);
            if (!t || !t->activeInHierarchy() || Tween::Count(t) > 0) return false;
          }
          return true;
        },
        10);
  }
  Vec3 Home(int i) { return Tile(i)->GetComponent<SortingDraggable>()->initialPos; }
  void DragTile(int i, Vec3 to) { Drag(Tile(i)->position(), to); }
  // Read from the collider, which is switched off once a tile has its place; that is also why a
  // placed tile cannot be picked up again.
  bool Placed(int i) { return !Tile(i)->GetComponent<BoxCollider>()->enabled(); }

  // ---- patterns ----
  SceneObject* Row(int i) { return Find("pattern" + std::to_string(i)); }
  SceneObject* Option(int i) { return Find("option" + std::to_string(i)); }
  static std::string SpriteOf(SceneObject* o) {
    auto* r = o ? o->GetComponent<SpriteRenderer>() : nullptr;
    return r && r->sprite ? r->sprite->name : "";
  }
  // Gives the first place from the left that shows the question mark, or -1 when there is none.
  int GapPlace() {
    for (int i = 0; i < 6; ++i) {
      if (SpriteOf(Row(i)) == "question_mark") return i;
    }
    return -1;
  }
  // The two pictures of the row in the order of the pattern's digits.
  std::vector<std::string> RowPictures() {
    std::vector<std::string> out;
    for (int i = 0; i < 6; ++i) out.push_back(SpriteOf(Row(i)));
    return out;
  }
  // The picture that completes the row: what the pattern puts in the gap.
  std::string Expected(const std::string& pattern) {
    // With pattern "121212" and the gap at 2, places 0 and 4 fill a and places 1, 3 and 5 fill b;
    // the digit at 2 is '1', so a is the answer. The gap's digit must occur elsewhere in the row,
    // or the result stays empty.
    int gap = GapPlace();
    std::string a, b;
    for (int i = 0; i < 6; ++i) {
      if (i == gap) continue;
      (pattern[static_cast<size_t>(i)] == '1' ? a : b) = SpriteOf(Row(i));
    }
    return pattern[static_cast<size_t>(gap)] == '1' ? a : b;
  }
  SceneObject* OptionShowing(const std::string& sprite) {
    for (int i = 0; i < 4; ++i) {
      if (SpriteOf(Option(i)) == sprite) return Option(i);
    }
    return nullptr;
  }
  SceneObject* WrongOption(const std::string& right) {
    for (int i = 0; i < 4; ++i) {
      if (SpriteOf(Option(i)) != right) return Option(i);
    }
    return nullptr;
  }
};

}  // namespace tt::test
