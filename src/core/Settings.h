#pragma once
// The settings dialog, in three pages a tab opens each: numbers up to 20 or up to
// 100 and the day's play time (no limit, or 10, 20, 30, 45 or 60 minutes) with what
// was played today; the level of the voice, the sounds and the music, each with a
// mute, and calm motion; and play with switches (off, one switch stepping by itself
// every 1 to 4 s, or two switches). Every choice is saved at once (SettingsStore).
#include <array>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {

class Settings : public Component {
 public:
  enum Page { kNumbers = 0, kSound = 1, kSwitches = 2, kPages = 3 };
  // The tabs' pictures and labels, and what the page each opens shows (the first
  // page's controls lie on the panel itself, where they always were).
  struct Tab {
    Ref<UIImage> image;
    Ref<UIText> label;
    std::vector<Ref<SceneObject>> shows;
  };
  std::array<Tab, kPages> tabs;

  Ref<Toggle> toggle20;
  Ref<Toggle> toggle100;
  // One toggle for each of PlayTime::kChoices, by its minutes (0: no limit).
  std::vector<std::pair<int, Ref<Toggle>>> limitToggles;
  Ref<UIText> playedToday;

  // A kind's row: its mute button's picture and its level's steps, lowest first.
  struct Level {
    ClipKind kind = ClipKind::Sound;
    Ref<UIImage> mute;
    std::vector<Ref<UIImage>> bars;
    const AudioClip* sample = nullptr;  // played at the level chosen
  };
  std::vector<Level> levels;
  const Sprite* speakerOn = nullptr;
  const Sprite* speakerMuted = nullptr;
  Ref<Toggle> calmToggle;

  // By mode (SettingsStore::Scanning), and by tenths of a second.
  std::vector<std::pair<int, Ref<Toggle>>> scanToggles;
  std::vector<std::pair<int, Ref<Toggle>>> stepToggles;
  Ref<SceneObject> stepRow;  // shown with one switch only

  void OnEnable() override;
  void OpenSettingsDialog();
  void CloseSettingsDialog();
  void ShowPage(int page);
  int page() const { return page_; }
  void SetRange(int upperLimit);
  void SetPlayLimit(int minutes);
  // step 1..kVolumeSteps; choosing a level also turns its kind on again.
  void SetLevel(ClipKind kind, int step);
  void ToggleMute(ClipKind kind);
  void SetCalm(bool calm);
  void SetScanning(int mode);
  void SetScanTenths(int tenths);

  // The step a stored level shows (0 for none lit).
  static int StepOf(int percent);

 private:
  void ShowPlayLimit();
  void ShowLevels();
  void ShowSwitches();
  int page_ = kNumbers;
};

}  // namespace tt
