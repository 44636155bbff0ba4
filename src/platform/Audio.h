#pragma once
// Audio sources. A source has a current clip (Play starts it from the beginning,
// cutting off the previous current clip) and plays other clips once on top
// (PlayOneShot), leaving the current clip alone. Stop silences everything on the
// source; isPlaying is true while any clip of the source still sounds. The engine
// keeps the clock of every voice, so the flow is the same with or without a
// sound card.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"

namespace tt {

class AudioSource : public Component {
 public:
  TT_COPYABLE(AudioSource)
  AudioSource() { SetReceivesFrames(false); }
  const AudioClip* clip = nullptr;  // the current clip
  float volume = 1;

  void Play();
  void PlayOneShot(const AudioClip* c);
  void Stop();
  bool isPlaying() const;

  struct Voice {
    uint64_t id;
    const AudioClip* clip;
    double start, end;  // unscaled seconds
    bool current;
  };
  const std::vector<Voice>& voices() const { return voices_; }
  uint32_t sourceId() const { return slotIndex(); }

 protected:
  void OnDetach() override;

 private:
  void Prune() const;
  mutable std::vector<Voice> voices_;
};

// What every source played, for tests and --trace.
struct AudioLogEntry {
  enum class Kind { Current, OneShot, Stop } kind;
  double time;  // unscaled seconds
  std::string source;
  std::string clip;
};

struct AudioLog {
  static void Enable(bool on);
  static const std::vector<AudioLogEntry>& entries();
  static void Clear();
};

// Implemented by a backend that makes sound.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void Start(uint32_t source, uint64_t voice, const AudioClip& clip, float volume) = 0;
  virtual void StopVoice(uint64_t voice) = 0;
};
void SetAudioOut(AudioOut* out);

}  // namespace tt
