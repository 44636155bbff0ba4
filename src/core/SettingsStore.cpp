#include "core/SettingsStore.h"

#include <string>
#include <vector>

#include "core/StaticArrays.h"
#include "platform/Log.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"

namespace tt::SettingsStore {

namespace {
using S = StaticArrays;

struct Range {
  const char* key;
  int low, high, fallback;
};
constexpr ClipKind kKinds[] = {ClipKind::Voice, ClipKind::Sound, ClipKind::Music};

Range VolumeRange(ClipKind k) { return {VolumeKey(k), 0, 100, 100}; }
Range MutedRange(ClipKind k) { return {MutedKey(k), 0, 1, 0}; }
constexpr Range kCalm{S::CALM, 0, 1, 0};
constexpr Range kScanning{S::SCANNING, 0, 2, 0};
constexpr Range kTenths{S::SCAN_TENTHS, kScanTenthsMin, kScanTenthsMax, kScanTenthsDefault};

bool InRange(const Range& r, int v) { return v >= r.low && v <= r.high; }

int Read(const Range& r) {
  const int v = Preferences::GetInt(r.key, r.fallback);
  return InRange(r, v) ? v : r.fallback;
}

void Write(const Range& r, int v) {
  Preferences::SetInt(r.key, InRange(r, v) ? v : r.fallback);
  Preferences::Save();
  Apply();
}
}  // namespace

const char* VolumeKey(ClipKind kind) {
  switch (kind) {
    case ClipKind::Voice:
      return S::VOICE_VOLUME;
    case ClipKind::Music:
      return S::MUSIC_VOLUME;
    default:
      return S::SOUND_VOLUME;
  }
}

const char* MutedKey(ClipKind kind) {
  switch (kind) {
    case ClipKind::Voice:
      return S::VOICE_MUTED;
    case ClipKind::Music:
      return S::MUSIC_MUTED;
    default:
      return S::SOUND_MUTED;
  }
}

int Volume(ClipKind kind) { return Read(VolumeRange(kind)); }
bool Muted(ClipKind kind) { return Read(MutedRange(kind)) == 1; }
bool Calm() { return Read(kCalm) == 1; }
int Scanning() { return Read(kScanning); }
int ScanTenths() { return Read(kTenths); }

void SetVolume(ClipKind kind, int percent) { Write(VolumeRange(kind), percent); }
void SetMuted(ClipKind kind, bool muted) { Write(MutedRange(kind), muted ? 1 : 0); }
void SetCalm(bool calm) { Write(kCalm, calm ? 1 : 0); }
void SetScanning(int mode) { Write(kScanning, mode); }
void SetScanTenths(int tenths) { Write(kTenths, tenths); }

void Apply() {
  for (ClipKind k : kKinds) AudioMix::Set(k, static_cast<float>(Volume(k)) / 100.f, Muted(k));
  Motion::SetCalm(Calm());
}

void Load() {
  std::vector<Range> all{kCalm, kScanning, kTenths};
  for (ClipKind k : kKinds) {
    all.push_back(VolumeRange(k));
    all.push_back(MutedRange(k));
  }
  for (const Range& r : all) {
    if (!Preferences::HasKey(r.key)) continue;
    const int v = Preferences::GetInt(r.key, r.fallback);
    if (InRange(r, v)) continue;
    // A hand-edited file: the rest of the settings stand.
    LogError("preferences: " + Preferences::FilePath() + " holds " + r.key + " " + std::to_string(v) +
             ", which is not within " + std::to_string(r.low) + ".." + std::to_string(r.high) + "; using " +
             std::to_string(r.fallback));
  }
  Apply();
}

}  // namespace tt::SettingsStore
