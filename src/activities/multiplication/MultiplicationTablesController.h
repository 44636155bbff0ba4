#pragma once
// The times-table learning screen: a button per table and a column of rows for the
// table shown. A button says its number; a row is read aloud while it swells.
// On entry it says what to do, unless a button or a row is touched first.
// No questions, no set: gameNo is never touched here.
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class MultiplicationTablesController : public Component {
 public:
  std::vector<Ref<UIText>> tableTexts;  // row i shows the product with i + 1
  std::vector<Ref<UIImage>> btnBgs;     // index n - 1 belongs to table n
  std::vector<Ref<UIText>> btnTexts;
  int tableNumber = 1;
  Color32 normalBtnTextColor{190, 191, 190, 255};
  Color32 normalBtnBgColor{190, 191, 190, 255};
  Color32 selectedBtnTextColor{190, 191, 190, 255};
  Color32 selectedBtnBgColor{190, 191, 190, 255};
  int tableIndex = 0;

  // The rows pulse as the hint of the screen's question, said for a child left
  // alone (the catalogue's learnQuestion clip, if it has one).
  void Start() override;
  void OnDestroy() override;

  void SelectTableNumber(int number);
  void SayTimesTableRow(int multiplier);

 private:
  void SetupTable();
  void ResetButtons();
  void TweenBackToOriginalSize(int row);
  bool touched_ = false;
};

}  // namespace tt
