#pragma once
// The settings dialog: numbers up to 20 or up to 100.
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class Settings : public Component {
 public:
  Ref<Toggle> toggle20;
  Ref<Toggle> toggle100;
  void OnEnable() override;
  void OpenSettingsDialog();
  void CloseSettingsDialog();
  void SetRange(int upperLimit);
};

}  // namespace tt
