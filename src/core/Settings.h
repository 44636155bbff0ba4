#pragma once
// The settings dialog: numbers up to 20 or up to 100, and the day's play time
// (no limit, or 10, 20, 30, 45 or 60 minutes) with what was played today.
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class Settings : public Component {
 public:
  Ref<Toggle> toggle20;
  Ref<Toggle> toggle100;
  // One toggle for each of PlayTime::kChoices, by its minutes (0: no limit).
  std::vector<std::pair<int, Ref<Toggle>>> limitToggles;
  Ref<UIText> playedToday;
  void OnEnable() override;
  void OpenSettingsDialog();
  void CloseSettingsDialog();
  void SetRange(int upperLimit);
  void SetPlayLimit(int minutes);

 private:
  void ShowPlayLimit();
};

}  // namespace tt
