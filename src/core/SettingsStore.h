#pragma once
// What a grown-up sets for sound, motion and switches, kept in the preferences and
// saved at once, like the range. A stored value out of its range falls back to its
// default for that key alone (Load says so once, in one line).
#include "platform/Audio.h"

namespace tt::SettingsStore {

inline constexpr int kVolumeSteps = 5;  // the dialog's levels: 20, 40, .. 100
inline constexpr int kScanTenthsMin = 10, kScanTenthsMax = 40, kScanTenthsDefault = 15;
enum Scanning { kScanOff = 0, kScanOneSwitch = 1, kScanTwoSwitches = 2 };

const char* VolumeKey(ClipKind kind);
const char* MutedKey(ClipKind kind);

int Volume(ClipKind kind);  // 0..100
bool Muted(ClipKind kind);
bool Calm();
int Scanning();
int ScanTenths();

// Each saves at once and takes effect at once.
void SetVolume(ClipKind kind, int percent);
void SetMuted(ClipKind kind, bool muted);
void SetCalm(bool calm);
void SetScanning(int mode);
void SetScanTenths(int tenths);

// The stored values to the mixer and the motion (start-up, another tab's save).
void Apply();
// Apply, and one line for each stored value out of its range.
void Load();

}  // namespace tt::SettingsStore
