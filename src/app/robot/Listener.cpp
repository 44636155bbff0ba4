#include "app/robot/Listener.h"

#include <algorithm>
#include <cstdio>

#include "platform/Audio.h"

namespace tt::robot {

namespace {
// Longer than any clip: what is older than this can overlap nothing new.
constexpr double kKeep = 8;
// A wrong answer's sound comes at the drop, at most this long after the touch began.
constexpr double kFeedbackWithin = 3;
}  // namespace

Listener::Listener() {
  AudioLog::Clear();
  AudioLog::Enable(true);
}

Listener::~Listener() { AudioLog::Enable(false); }

void Listener::Tick(double now) {
  const std::vector<AudioLogEntry>& log = AudioLog::entries();
  for (const auto& [a, b] : AudioLog::SpeechOverlaps(log)) {
    if (b.from <= readUntil_) continue;  // counted the last time
    ++overlaps_;
    if (first_.empty()) {
      char at[32];
      std::snprintf(at, sizeof at, "%.1f", b.from);
      first_ = a.clip + " under " + b.clip + " at " + at + " s";
    }
  }
  for (auto it = wrong_.begin(); it != wrong_.end();) {
    const double at = *it;
    if (now < at + kFeedbackWithin) {
      ++it;
      continue;
    }
    const bool heard = std::any_of(log.begin(), log.end(), [at](const AudioLogEntry& e) {
      return e.kind != AudioLogEntry::Kind::Stop && e.clip.rfind("wrong_", 0) == 0 && e.time >= at - 0.05 &&
             e.time <= at + kFeedbackWithin;
    });
    if (!heard) ++unheard_;
    it = wrong_.erase(it);
  }
  readUntil_ = log.empty() ? readUntil_ : std::max(readUntil_, log.back().time);
  // Keep only what a later clip could still overlap, and what a wrong answer waits for.
  double keepFrom = now - kKeep;
  for (double at : wrong_) keepFrom = std::min(keepFrom, at - 1);
  std::vector<AudioLogEntry> kept;
  for (const AudioLogEntry& e : log) {
    if (e.time >= keepFrom) kept.push_back(e);
  }
  if (kept.size() != log.size()) {
    AudioLog::Clear();
    for (AudioLogEntry& e : kept) AudioLog::Append(std::move(e));
  }
}

}  // namespace tt::robot
