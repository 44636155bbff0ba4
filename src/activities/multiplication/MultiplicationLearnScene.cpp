// "multiplication_learn_scene": a button per table down the left, the table's ten
// rows in one column on the right. Each row is a strip that takes a touch over its
// whole width, with its text on it.
#include <string>
#include <vector>

#include "activities/multiplication/MultiplicationActivities.h"
#include "activities/multiplication/MultiplicationTablesController.h"
#include "platform/Focus.h"
#include "scenes/SceneKit.h"

namespace tt {

using kit::Pic;

namespace {

// Ten rows of ten strips cannot each be a finger high on a phone: there the tables
// stand in a grid of three rows under the home button, in the side margin and out
// of it, and the ten rows in three columns of four beside them (the last column
// below the speaker button), each strip 12 mm high and 2 mm from the next.
void LayOut(const std::vector<Ref<SceneObject>>& tables, const std::vector<Ref<SceneObject>>& rows) {
  const bool phone = Screen::small() && kit::ViewHalfWidth() > kit::kHalfWidth43 + 2;
  constexpr float kPitch = 2.28f, kStripHigh = 1.7f, kGap = 0.35f;
  const float left = -kit::ViewHalfWidth() + 1.0f, right = kit::ViewHalfWidth() - 0.2f;
  for (size_t i = 0; i < tables.size(); ++i) {
    SceneObject* b = tables[i].get();
    if (!b) continue;
    const int n = static_cast<int>(i);
    if (phone) {
      b->localPosition = {left + kPitch * static_cast<float>(n / 3),
                          1.8f - kPitch * static_cast<float>(n % 3), 0};
      b->GetComponent<UIImage>()->size = {kStripHigh, kStripHigh};
    } else {
      b->localPosition = {n < 5 ? -5.75f : -4.3f, 2.6f - 1.45f * static_cast<float>(n % 5), 0};
      b->GetComponent<UIImage>()->size = {1.3f, 1.3f};
    }
  }
  // The rows begin a gap right of the tables' last column.
  const float x0 = left + kPitch * 3 + 1.0f + kGap;
  const float width = (right - x0 - 2 * kGap) / 3;
  for (size_t i = 0; i < rows.size(); ++i) {
    SceneObject* r = rows[i].get();
    if (!r) continue;
    const int k = static_cast<int>(i);
    if (phone) {
      const int column = k / 4, slot = k % 4 + (column == 2 ? 1 : 0);
      r->localPosition = {x0 + width / 2 + (width + kGap) * static_cast<float>(column),
                          3.0f - kPitch * static_cast<float>(slot), 0};
      r->GetComponent<UIImage>()->size = {width, kStripHigh};
    } else {
      r->localPosition = {1.1f, 4.3f - 0.95f * static_cast<float>(k), 0};
      r->GetComponent<UIImage>()->size = {7.6f, 0.8f};
    }
  }
}

}  // namespace

void BuildMultiplicationLearnScene() {
  SceneObject* canvas = kit::ActivitySurroundings("bg_meadow").canvas;

  auto* ctl = NewObject("MultiplicationTablesController")->AddComponent<MultiplicationTablesController>();
  ctl->normalBtnBgColor = {255, 255, 255, 255};
  ctl->normalBtnTextColor = {56, 51, 82, 255};
  ctl->selectedBtnBgColor = {152, 103, 22, 255};  // deep amber: white on it 4.8:1, on the orange 2.0
  ctl->selectedBtnTextColor = {255, 255, 255, 255};
  Ref<MultiplicationTablesController> c(ctl);

  // Tables 1 to 5 in the first column, 6 to 10 in the second, below the home button.
  constexpr int kTables = 10;
  std::vector<Ref<SceneObject>> tables, rows;
  for (int n = 1; n <= kTables; ++n) {
    Button* b =
        kit::ImageButton(canvas, "Table" + std::to_string(n), Pic("toggle_off"), {}, {1.3f, 1.3f}, [c, n] {
          if (MultiplicationTablesController* t = c.get()) t->SelectTableNumber(n);
        });
    kit::Finger(b->gameObject());
    tables.emplace_back(b->gameObject());
    ctl->btnBgs.emplace_back(b->GetComponent<UIImage>());
    ctl->btnTexts.emplace_back(kit::Label(b->gameObject(), "Label", std::to_string(n), {0, 0, 0}, 0.6f));
  }

  // Ten rows of 0.95 units, all inside the 4:3 area and clear of the speaker button
  // in the top-right corner (from x 5.15); the text swells on its strip. Strips 0.8
  // high leave a finger's gap between them (on a 10-inch tablet 12 mm and 2 mm).
  constexpr int kRows = 10;
  for (int i = 0; i < kRows; ++i) {
    const int m = i + 1;
    Button* row =
        kit::ImageButton(canvas, "Row" + std::to_string(m), Pic("overlay"), {}, {7.6f, 0.8f}, [c, m] {
          if (MultiplicationTablesController* t = c.get()) t->SayTimesTableRow(m);
        });
    kit::Finger(row->gameObject());
    rows.emplace_back(row->gameObject());
    row->GetComponent<UIImage>()->color = {1, 1, 1, i % 2 ? 0.7f : 0.85f};
    // A row says itself when the keys' highlight comes to it, as when touched.
    row->gameObject()->AddComponent<Focusable>()->said = [c, m] {
      if (MultiplicationTablesController* t = c.get()) t->SayTimesTableRow(m);
    };
    ctl->tableTexts.emplace_back(kit::Label(row->gameObject(), "Text", "", {0, 0, 0}, 0.62f, kit::kInk));
  }
  kit::FitToScreen([tables, rows] { LayOut(tables, rows); });
}

}  // namespace tt
