#include "core/Settings.h"

#include <algorithm>
#include <string>

#include "core/ActivityKit.h"
#include "core/PlayTime.h"
#include "core/SettingsStore.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "narration/Words.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Tween.h"

namespace tt {

void Settings::OnEnable() {
  // Only a stored 100 is played as 100; anything else is played, and shown, as 20.
  bool is20 = Preferences::GetInt(StaticArrays::RANGE, 20) != 100;
  if (Toggle* t = toggle20.get()) t->SetIsOn(is20, false);
  if (Toggle* t = toggle100.get()) t->SetIsOn(!is20, false);
  ShowPlayLimit();
  ShowLevels();
  ShowSwitches();
  if (Toggle* t = calmToggle.get()) t->SetIsOn(SettingsStore::Calm(), false);
  if (UIText* t = playedToday.get()) {
    const int minutes = PlayTime::SecondsOn(PlayTime::Today()) / 60;
    t->text = Words::Format("menu.settings.today", {{"n", std::to_string(minutes)}});
  }
}

void Settings::ShowPlayLimit() {
  const int limit = PlayTime::LimitMinutes();
  for (auto& [minutes, toggle] : limitToggles) {
    if (Toggle* t = toggle.get()) t->SetIsOn(minutes == limit, false);
  }
}

void Settings::OpenSettingsDialog() {
  if (AudioObject* n = activity::Narrator()) n->PlayDialogDisplayClip();
  gameObject()->SetActive(true);
  ShowPage(kNumbers);
  if (SceneObject* panel = gameObject()->child(0)) Tween::ScaleFrom(panel, {0, 0, 0}, 0.5f, Ease::OutExpo);
}

void Settings::CloseSettingsDialog() { gameObject()->SetActive(false); }

namespace {
// The tab that is open stands out dark with white words; the others are pale.
constexpr Color kTabOpen{0.16f, 0.33f, 0.6f, 1}, kTabClosed{0.86f, 0.9f, 0.97f, 1};
constexpr Color kInkOnPale{0.16f, 0.18f, 0.3f, 1};
// A level's lit steps, and those above it (or all of them, muted).
constexpr Color kLit{0.16f, 0.45f, 0.8f, 1}, kUnlit{0.8f, 0.82f, 0.88f, 1};
}  // namespace

void Settings::ShowPage(int page) {
  page_ = std::clamp(page, 0, kPages - 1);
  for (int i = 0; i < kPages; ++i) {
    const bool open = i == page_;
    for (const Ref<SceneObject>& shown : tabs[i].shows) {
      if (SceneObject* o = shown.get()) o->SetActive(open);
    }
    if (UIImage* img = tabs[i].image.get()) img->color = open ? kTabOpen : kTabClosed;
    if (UIText* t = tabs[i].label.get()) t->color = open ? Color::White() : kInkOnPale;
  }
}

int Settings::StepOf(int percent) {
  const int per = 100 / SettingsStore::kVolumeSteps;
  return std::clamp((percent + per - 1) / per, 0, SettingsStore::kVolumeSteps);
}

void Settings::ShowLevels() {
  for (Level& l : levels) {
    const bool muted = SettingsStore::Muted(l.kind);
    const int lit = muted ? 0 : StepOf(SettingsStore::Volume(l.kind));
    if (UIImage* m = l.mute.get()) m->sprite = muted ? speakerMuted : speakerOn;
    for (size_t i = 0; i < l.bars.size(); ++i) {
      if (UIImage* b = l.bars[i].get()) b->color = static_cast<int>(i) < lit ? kLit : kUnlit;
    }
  }
}

void Settings::SetLevel(ClipKind kind, int step) {
  step = std::clamp(step, 1, SettingsStore::kVolumeSteps);
  SettingsStore::SetMuted(kind, false);
  SettingsStore::SetVolume(kind, step * 100 / SettingsStore::kVolumeSteps);
  Trace(std::string(SettingsStore::VolumeKey(kind)) + " : " + std::to_string(SettingsStore::Volume(kind)));
  ShowLevels();
  // Heard at once, at the level chosen.
  for (const Level& l : levels) {
    if (l.kind != kind || !l.sample) continue;
    if (auto* source = GetComponent<AudioSource>()) {
      source->clip = l.sample;
      source->Play();
    }
  }
}

void Settings::ToggleMute(ClipKind kind) {
  SettingsStore::SetMuted(kind, !SettingsStore::Muted(kind));
  ShowLevels();
}

void Settings::SetCalm(bool calm) {
  SettingsStore::SetCalm(calm);
  if (Toggle* t = calmToggle.get()) t->SetIsOn(SettingsStore::Calm(), false);
}

void Settings::ShowSwitches() {
  const int mode = SettingsStore::Scanning(), tenths = SettingsStore::ScanTenths();
  for (auto& [m, toggle] : scanToggles) {
    if (Toggle* t = toggle.get()) t->SetIsOn(m == mode, false);
  }
  for (auto& [n, toggle] : stepToggles) {
    if (Toggle* t = toggle.get()) t->SetIsOn(n == tenths, false);
  }
  if (SceneObject* row = stepRow.get()) row->SetActive(mode == SettingsStore::kScanOneSwitch);
}

void Settings::SetScanning(int mode) {
  SettingsStore::SetScanning(mode);
  ShowSwitches();
}

void Settings::SetScanTenths(int tenths) {
  SettingsStore::SetScanTenths(tenths);
  ShowSwitches();
}

void Settings::SetRange(int upperLimit) {
  StaticArrays::upperRange = upperLimit;
  Preferences::SetInt(StaticArrays::RANGE, upperLimit);
  Preferences::Save();
  Trace("RANGE : " + std::to_string(Preferences::GetInt(StaticArrays::RANGE, 0)));
}

void Settings::SetPlayLimit(int minutes) {
  PlayTime::SetLimitMinutes(minutes);
  Preferences::Save();
  // One choice: touching the one that is on keeps it on.
  ShowPlayLimit();
}

}  // namespace tt
