// The number-sense activities' descriptors: their cards, scenes, instruction clips
// and the robot's look at each (what is asked, where the answer is touched).
#include "activities/numbersense/NumbersenseActivities.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "activities/numbersense/MaxMin_Draggable.h"
#include "activities/numbersense/PatternStatics.h"
#include "activities/numbersense/SortingController.h"
#include "core/ActivityKit.h"
#include "narration/AudioObject.h"
#include "narration/Data.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace tt {

namespace {

using look::InView;
using look::Reaches;
using look::ShownNumber;

// ---- the robot's looks: the scene graph only ----

// The pattern scene: work out from the row which picture the gap needs (the
// first pattern of the table the row fits) and touch the option that shows it.
Look PatternLook() {
  Look l;
  auto spriteOf = [](SceneObject* o) -> std::string {
    auto* r = o ? o->GetComponent<SpriteRenderer>() : nullptr;
    return r && r->enabled() && r->sprite ? r->sprite->name : "";
  };
  std::string row[6];
  int gap = -1;
  for (int i = 0; i < 6; ++i) {
    row[i] = spriteOf(FindObject("pattern" + std::to_string(i)));
    if (row[i] == "question_mark") gap = i;
  }
  if (gap < 0) return l;
  std::string fits;
  for (const std::string& p : PatternStatics::patterns) {
    std::string pic[2];
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
      if (i == gap) continue;
      std::string& want = pic[p[static_cast<size_t>(i)] == '2'];
      if (want.empty()) want = row[i];
      ok = want == row[i] && pic[0] != pic[1];
    }
    if (ok && !pic[p[static_cast<size_t>(gap)] == '2'].empty()) {
      fits = pic[p[static_cast<size_t>(gap)] == '2'];
      break;
    }
  }
  l.question = "";
  for (const std::string& r : row) l.question += r + " ";
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = FindObject("option" + std::to_string(i));
    if (!o) continue;
    l.question += spriteOf(o) + " ";
    auto* box = o->GetComponent<BoxCollider2D>();
    if (box && !box->enabled()) ++l.triedWrong;  // flying to the gap and back
    Vec3 p = o->position();
    if (!box || !box->enabled() || !Reaches(o, p)) continue;
    if (spriteOf(o) == fits) {
      l.right = p;
    } else if (!l.wrong) {
      l.wrong = p;
    }
  }
  l.open = true;
  return l;
}

// The counting scene: count what is shown (a basket holds ten) and touch the
// option that names it; an option shaking shows a wrong try.
Look CountingLook() {
  Look l;
  int count = 0;
  for (int i = 0; i < 18; ++i) count += FindObject("object" + std::to_string(i)) != nullptr;
  for (int i = 0; i < 10; ++i) count += 10 * (FindObject("basket" + std::to_string(i)) != nullptr);
  for (int i = 0; i < 9; ++i) count += FindObject("loose" + std::to_string(i)) != nullptr;
  if (count == 0) return l;
  l.question = std::to_string(count) + ":";
  for (int i = 0; i < 4; ++i) {
    SceneObject* o = FindObject("option" + std::to_string(i));
    TextMesh* label = o ? o->GetComponentInChildren<TextMesh>() : nullptr;
    // Growing in, or going once answered.
    if (!label || o->localScale.x < 0.9f) return {};
    l.question += " " + label->text;
    if (std::abs(o->localRotation) > 0.01f) ++l.triedWrong;
    Vec3 p = o->position();
    if (!Reaches(o, p)) continue;
    if (label->text == std::to_string(count)) {
      l.right = p;
    } else if (!l.wrong) {
      l.wrong = p;
    }
  }
  l.open = true;
  return l;
}

// Both comparing scenes: read the two numbers, drag the symbol that fits onto the slot.
Look CompareLook() {
  Look l;
  l.wrongCountsWhenMade = true;
  SceneObject* slot = FindObject("slot");
  std::optional<int> a = ShownNumber(FindObject("leftNumber")), b = ShownNumber(FindObject("rightNumber"));
  if (!slot || !a || !b) return l;
  const std::string answer = *a < *b ? "<" : *a > *b ? ">" : "=";
  for (const char* name : {"lesserThan", "equalTo", "greaterThan"}) {
    SceneObject* s = FindObject(name);
    if (!s) continue;
    const TextMesh* t = s->GetComponentInChildren<TextMesh>(true);
    const auto* drag = s->GetComponent<MaxMin_Draggable>();
    if (!t || !drag) continue;
    if (drag->snapped) return l;  // answered: the statement is being read
    Vec3 p = s->position();
    if (!InView(p, 0.7f) || !Reaches(s, p)) continue;
    if (t->text == answer) {
      l.right = p;
      l.rightTo = slot->position();
    } else if (!l.wrong) {
      l.wrong = p;
      l.wrongTo = slot->position();
    }
  }
  l.open = l.right.has_value();
  l.question = std::to_string(*a) + " ? " + std::to_string(*b);
  return l;
}

// The ordering scene: each tile on its own place under the row, the first one not
// there yet next; a wrong try is a tile on another tile's place.
Look SortingLook() {
  Look l;
  l.wrongCountsWhenMade = true;
  std::string numbers;
  std::vector<std::pair<SceneObject*, SceneObject*>> open;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Tile" + std::to_string(i);
    SceneObject* tile = FindObject("Options/" + name);
    std::optional<int> n = ShownNumber(tile);
    if (!tile || !n) return l;
    numbers += std::to_string(*n) + " ";
    // A place goes once its tile is on it.
    SceneObject* place = FindObject(name + "_slot");
    if (!place) continue;
    Vec3 d = tile->position() - place->position();
    if (std::abs(d.x) > 0.1f || std::abs(d.y) > 0.1f) open.emplace_back(tile, place);
  }
  l.question = numbers;
  if (open.empty()) return l;
  // One question is four drops: while a tile is still on its way (a dropped one
  // sliding onto its place, a wrong one going home) the question stays open with
  // nothing to touch yet. Read as closed, a question would end at every drop that
  // came in a long frame (the finger lifted before the tile caught up with it).
  l.open = true;
  for (auto [tile, place] : open) {
    Vec3 p = tile->position();
    if (Tween::Count(tile) > 0 || !InView(p, 0.7f) || !Reaches(tile, p)) return l;
  }
  l.right = open.front().first->position();
  l.rightTo = open.front().second->position();
  if (open.size() >= 2) {
    l.wrong = open.front().first->position();
    l.wrongTo = open[1].second->position();
  }
  return l;
}

// ---- the speaker lines ----

// The ordering instruction of the question's direction, which the controller on
// the camera knows.
void SayOrderingInstruction() {
  AudioObject* n = activity::Narrator();
  if (!n || !n->data) return;
  Camera* c = Camera::main();
  SortingController* s = c ? c->gameObject()->GetComponent<SortingController>() : nullptr;
  n->PlayQuestionClip(!s || s->ascending ? n->data->ascendingQuestion : n->data->descendingQuestion);
}

}  // namespace

void AddNumbersenseActivities(ActivityList& list) {
  list.push_back({
      .name = "counting",
      .card = {.object = "CountingCard", .picture = "card_counting", .label = "menu.card.count"},
      .questionLook = QuestionLook::Dots,
      .scenes = {{.name = "counting_scene", .build = BuildCountingScene, .look = CountingLook}},
      .clips = {"countQuestion"},
  });
  list.push_back({
      .name = "compare",
      .card = {.object = "CompareCard", .picture = "card_compare", .label = "menu.card.compare"},
      .questionLook = QuestionLook::Compare,
      .scenes =
          {
              // The card always opens the numbers with their counters...
              {.name = "compare_basic", .build = BuildCompareBasicScene, .look = CompareLook},
              // ...and with numbers up to 100 a small card on its corner the numbers alone.
              {.name = "compare_scene",
               .build = BuildCompareScene,
               .range = 100,
               .cornerCard = "CompareNumbersCard",
               .cornerPicture = "card_compare_numbers",
               .label = "Compare numbers",
               .look = CompareLook},
          },
      .clips = {"compareQuestion"},
  });
  list.push_back({
      .name = "ordering",
      .card = {.object = "OrderingCard", .picture = "card_ordering", .label = "menu.card.order"},
      .questionLook = QuestionLook::Order,
      .scenes = {{.name = "sorting_scene", .build = BuildSortingScene, .look = SortingLook}},
      .clips = {"ascendingQuestion", "descendingQuestion"},
      .speak = SayOrderingInstruction,
  });
  list.push_back({
      .name = "patterns",
      .card = {.object = "PatternsCard", .picture = "card_patterns", .label = "menu.card.patterns"},
      .questionLook = QuestionLook::Pattern,
      .scenes = {{.name = "pattern_scene", .build = BuildPatternScene, .look = PatternLook}},
      .clips = {"patternQuestion"},
  });
}

}  // namespace tt
