#include "activities/multiplication/MultiplicationTablesController.h"

#include <algorithm>
#include <string>

#include "core/ActivityKit.h"
#include "effects/Hint.h"
#include "narration/AudioObject.h"
#include "narration/Data.h"
#include "narration/Words.h"
#include "platform/Tween.h"

namespace tt {

namespace {
void Paint(const std::vector<Ref<UIImage>>& bgs, const std::vector<Ref<UIText>>& texts, size_t i, Color32 bg,
           Color32 text) {
  if (i < bgs.size()) {
    if (UIImage* b = bgs[i].get()) b->color = bg.ToColor();
  }
  if (i < texts.size()) {
    if (UIText* t = texts[i].get()) t->color = text.ToColor();
  }
}
}  // namespace

void MultiplicationTablesController::Start() {
  SetupTable();
  std::vector<Words::Said> line;
  if (const AudioClip* what = activity::Catalogue().Clip("learnQuestion"))
    line.push_back({"instruction", what});
  std::vector<Ref<SceneObject>> rows;
  for (const Ref<UIText>& t : tableTexts) {
    if (UIText* text = t.get()) rows.emplace_back(text->gameObject());
  }
  activity::SetQuestion(std::move(line), [rows](int) {
    std::vector<SceneObject*> live;
    for (const Ref<SceneObject>& r : rows) {
      if (SceneObject* o = r.get()) live.push_back(o);
    }
    hint::PulseInTurn(live, 0.12f, 0.6f);
  });
  StartRoutine(
      activity::SayInstruction(activity::Catalogue().Clip("learnQuestion"), [this] { return !touched_; }));
}

void MultiplicationTablesController::ResetButtons() {
  const size_t n = std::max(btnBgs.size(), btnTexts.size());
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<int>(i) + 1 != tableNumber)
      Paint(btnBgs, btnTexts, i, normalBtnBgColor, normalBtnTextColor);
  }
}

void MultiplicationTablesController::SetupTable() {
  ResetButtons();
  if (tableNumber >= 1) {
    Paint(btnBgs, btnTexts, static_cast<size_t>(tableNumber - 1), selectedBtnBgColor, selectedBtnTextColor);
  }
  for (size_t i = 0; i < tableTexts.size(); ++i) {
    UIText* row = tableTexts[i].get();
    if (!row) continue;
    const int m = static_cast<int>(i) + 1;
    row->text = Words::Format("times.row", {{"a", std::to_string(tableNumber)},
                                            {"b", std::to_string(m)},
                                            {"c", std::to_string(m * tableNumber)}});
  }
}

void MultiplicationTablesController::SelectTableNumber(int number) {
  touched_ = true;
  AudioObject* n = activity::Narrator();
  if (!n || n->IsTimesTablePlaying()) return;
  n->PlayNumberSoundByForce(number);
  if (number != tableNumber) {
    tableNumber = number;
    SetupTable();
  }
}

void MultiplicationTablesController::SayTimesTableRow(int multiplier) {
  touched_ = true;
  AudioObject* n = activity::Narrator();
  if (!n || n->IsTimesTablePlaying()) return;
  const int row = multiplier - 1;
  if (row < 0 || row >= static_cast<int>(tableTexts.size())) return;
  n->PlayTimesTableRow(tableNumber, multiplier, multiplier * tableNumber);
  tableIndex = row;
  UIText* text = tableTexts[row].get();
  if (!text) return;
  SceneObject* o = text->gameObject();
  o->localScale = {1, 1, 1};
  // The row that grew shrinks back, even when another row has been read since
  // (a row's narration is shorter than its growth).
  Ref<MultiplicationTablesController> self(this);
  Tween::ScaleTo(o, {1.3f, 1.3f, 1.3f}, 3, Ease::OutQuad).OnComplete([self, row] {
    if (MultiplicationTablesController* c = self.get()) c->TweenBackToOriginalSize(row);
  });
}

void MultiplicationTablesController::TweenBackToOriginalSize(int row) {
  if (row < 0 || row >= static_cast<int>(tableTexts.size())) return;
  if (UIText* text = tableTexts[row].get()) Tween::ScaleTo(text->gameObject(), {1, 1, 1}, 2, Ease::OutQuad);
}

void MultiplicationTablesController::OnDestroy() {
  AudioObject* n = activity::Narrator();
  if (n && n->IsTimesTablePlaying()) n->StopPlayingTimesTableRow();
  StopAllRoutines();
}

}  // namespace tt
