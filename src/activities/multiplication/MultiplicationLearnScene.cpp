// "multiplication_learn_scene": a button per table down the left, the table's ten
// rows in one column on the right. Each row is a strip that takes a touch over its
// whole width, with its text on it.
#include <string>

#include "activities/multiplication/MultiplicationActivities.h"
#include "activities/multiplication/MultiplicationTablesController.h"
#include "platform/Focus.h"
#include "scenes/SceneKit.h"

namespace tt {

using kit::Pic;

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
  for (int n = 1; n <= kTables; ++n) {
    const float x = n <= 5 ? -5.75f : -4.3f;
    const float y = 2.6f - 1.45f * static_cast<float>((n - 1) % 5);
    Button* b = kit::ImageButton(canvas, "Table" + std::to_string(n), Pic("toggle_off"), {x, y, 0},
                                 {1.3f, 1.3f}, [c, n] {
                                   if (MultiplicationTablesController* t = c.get()) t->SelectTableNumber(n);
                                 });
    ctl->btnBgs.emplace_back(b->GetComponent<UIImage>());
    ctl->btnTexts.emplace_back(kit::Label(b->gameObject(), "Label", std::to_string(n), {0, 0, 0}, 0.6f));
  }

  // Ten rows of 0.95 units, all inside the 4:3 area and clear of the speaker button
  // in the top-right corner (from x 5.15); the text swells on its strip. Strips 0.8
  // high leave a finger's gap between them (on a 10-inch tablet 12 mm and 2 mm).
  constexpr int kRows = 10;
  for (int i = 0; i < kRows; ++i) {
    const int m = i + 1;
    Button* row = kit::ImageButton(canvas, "Row" + std::to_string(m), Pic("overlay"),
                                   {1.1f, 4.3f - 0.95f * static_cast<float>(i), 0}, {7.6f, 0.8f}, [c, m] {
                                     if (MultiplicationTablesController* t = c.get()) t->SayTimesTableRow(m);
                                   });
    row->GetComponent<UIImage>()->color = {1, 1, 1, i % 2 ? 0.7f : 0.85f};
    // A row says itself when the keys' highlight comes to it, as when touched.
    row->gameObject()->AddComponent<Focusable>()->said = [c, m] {
      if (MultiplicationTablesController* t = c.get()) t->SayTimesTableRow(m);
    };
    ctl->tableTexts.emplace_back(kit::Label(row->gameObject(), "Text", "", {0, 0, 0}, 0.62f, kit::kInk));
  }
}

}  // namespace tt
