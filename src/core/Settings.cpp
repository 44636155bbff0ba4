#include "core/Settings.h"

#include <string>

#include "core/ActivityKit.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Tween.h"

namespace tt {

void Settings::OnEnable() {
  // Only a stored 100 is played as 100; anything else is played, and shown, as 20.
  bool is20 = Preferences::GetInt(StaticArrays::RANGE, 20) != 100;
  if (Toggle* t = toggle20.get()) t->SetIsOn(is20, false);
  if (Toggle* t = toggle100.get()) t->SetIsOn(!is20, false);
}

void Settings::OpenSettingsDialog() {
  if (AudioObject* n = activity::Narrator()) n->PlayDialogDisplayClip();
  gameObject()->SetActive(true);
  if (SceneObject* panel = gameObject()->child(0)) Tween::ScaleFrom(panel, {0, 0, 0}, 0.5f, Ease::OutExpo);
}

void Settings::CloseSettingsDialog() { gameObject()->SetActive(false); }

void Settings::SetRange(int upperLimit) {
  StaticArrays::upperRange = upperLimit;
  Preferences::SetInt(StaticArrays::RANGE, upperLimit);
  Preferences::Save();
  Log("RANGE : " + std::to_string(Preferences::GetInt(StaticArrays::RANGE, 0)));
}

}  // namespace tt
