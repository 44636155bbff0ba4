#pragma once
// Audio sources. A source has a current clip (Play starts it from the beginning,
// cutting off the previous current clip) and plays other clips once on top
// (PlayOneShot), leaving the current clip alone. Stop silences everything on the
// source; isPlaying is true while any clip of the source still sounds. The engine
// keeps the clock of every voice, so the flow is the same with or without a
// sound card.
//
// Speech (a clip marked speech) is heard one clip at a time across every source:
// a speech clip that starts ends any other that still sounds, and while speech
// sounds every other clip plays kDuck lower (about 10.5 dB).
//
// Every clip is of one kind (speech is the voice, music is music, the rest are
// sounds), and each kind has a level a grown-up sets: a clip sounds at its
// source's volume times its kind's level (0 when muted), under the ducking. A
// silent clip still plays for its length: what waits for the narrator waits the
// same.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Object.h"

namespace tt {

enum class ClipKind { Voice, Sound, Music };
inline ClipKind KindOf(const AudioClip& c) {
  return c.speech ? ClipKind::Voice : c.music ? ClipKind::Music : ClipKind::Sound;
}

// The levels of the three kinds; a change reaches the clips already sounding.
struct AudioMix {
  // level within [0, 1].
  static void Set(ClipKind kind, float level, bool muted);
  static float Level(ClipKind kind);
  static bool Muted(ClipKind kind);
  // The gain a clip of this kind takes: its level, or 0 when muted.
  static float Gain(ClipKind kind);
  // Every kind at full level, none muted (tests).
  static void Reset();
};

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

  // The gain every clip but speech takes while speech sounds.
  static constexpr float kDuck = 0.3f;
  // Whether a speech clip sounds now, on any source.
  static bool SpeechSounding();
  // Ends every speech clip that sounds, on any source.
  static void StopSpeech();
  // Follows speech's end for the clips under it; the engine calls it every frame.
  static void UpdateDucking();
  // Sends every sounding clip its gain again (the mix changed).
  static void UpdateGains();

 protected:
  void OnDetach() override;

 private:
  void Prune() const;
  void StartVoice(const AudioClip* c, bool current);
  void StopVoice(size_t index);
  float GainOf(const AudioClip& c) const;
  mutable std::vector<Voice> voices_;
};

// What every source played, for tests and --trace.
struct AudioLogEntry {
  enum class Kind { Current, OneShot, Stop } kind;
  double time;  // unscaled seconds
  std::string source;
  std::string clip;
  uint64_t voice = 0;  // a start's voice; a stop of one voice, or 0 for the whole source
  double length = 0;   // a start's clip length
  bool speech = false;
  float gain = 1;  // a start's gain: the ducking times its kind's level
};

struct AudioLog {
  static void Enable(bool on);
  static const std::vector<AudioLogEntry>& entries();
  static void Clear();
  // For a reader that trims the log as it goes (robot::Listener).
  static void Append(AudioLogEntry e);

  // What was heard of each speech clip of the log: from its start to its end or
  // the stop that cut it.
  struct Heard {
    std::string clip, source;
    double from, to;
  };
  static std::vector<Heard> SpeechHeard(const std::vector<AudioLogEntry>& log);
  // Pairs of speech clips of the log heard at once for more than a millisecond.
  static std::vector<std::pair<Heard, Heard>> SpeechOverlaps(const std::vector<AudioLogEntry>& log);
};

// Implemented by a backend that makes sound.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void Start(uint32_t source, uint64_t voice, const AudioClip& clip, float volume) = 0;
  virtual void StopVoice(uint64_t voice) = 0;
  virtual void SetVolume(uint64_t voice, float volume) = 0;
};
void SetAudioOut(AudioOut* out);

}  // namespace tt
