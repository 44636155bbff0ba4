/*
 * Runs the clock of every playing clip and mirrors it to the installed AudioOut, so whether a clip
 * still sounds depends on engine time and clip length, not on the device. Starting or stopping
 * changes a source's voices, tells the output if there is one, and records what happened. All
 * sources share the list of live sources, the ducked flag and the level of each kind.
 * UpdateDucking is where the flag flips, so it has to run after speech starts or ends for the
 * other voices to get their new gain.
 */
#include "platform/Audio.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tt {

namespace {
AudioOut* out = nullptr;
bool logging = false;
std::vector<AudioLogEntry>& Entries() {
  static std::vector<AudioLogEntry> e;
  return e;
}
// Ids begin at 1 because voice 0 in a Stop entry means the whole source.
uint64_t nextVoice = 1;
// A clip that ends exactly now has ended.
constexpr double kEps = 1e-6;

// The sources with a voice that may still sound, for what speech does to all of them.
std::vector<AudioSource*>& Live() {
  // A source joins in StartVoice and leaves in OnDetach or when a ducking change finds it silent,
  // so a listed source may have no voices left.
  static std::vector<AudioSource*> v;
  return v;
}
// The state at the last UpdateDucking; gains are worked out from this, not from a fresh look for
// speech.
bool ducked = false;

struct KindLevel {
  float level = 1;
  bool muted = false;
};
// Indexed by ClipKind's value, so a new kind needs a slot here and a place in Reset.
KindLevel levels[3];
KindLevel& At(ClipKind k) { return levels[static_cast<int>(k)]; }

std::string SourceName(const AudioSource& s) { return s.gameObject() ? s.gameObject()->name : std::string(); }

void Record(AudioLogEntry e) {
  if (TraceEnabled()) {
    const char* what = e.kind == AudioLogEntry::Kind::Stop      ? "stop"
                       : e.kind == AudioLogEntry::Kind::Current ? "play"
                                                                : "play once";
    Trace(std::string("clip ") + what + " " + (e.clip.empty() ? "" : e.clip + " ") + "on " + e.source +
          (e.kind != AudioLogEntry::Kind::Stop && !e.speech && ducked ? " (under speech)" : ""));
  }
  if (logging) Entries().push_back(std::move(e));
}

double Now() { return Engine::Get().unscaledNow; }
}  // namespace

void SetAudioOut(AudioOut* o) { out = o; }

void AudioMix::Set(ClipKind kind, float level, bool muted) {
  KindLevel& l = At(kind);
  const KindLevel was = l;
  l.level = std::clamp(level, 0.f, 1.f);
  l.muted = muted;
  // Compared after clamping: 1.4 over a stored 1 changes nothing and resends nothing.
  if (l.level != was.level || l.muted != was.muted) AudioSource::UpdateGains();
}
float AudioMix::Level(ClipKind kind) { return At(kind).level; }
bool AudioMix::Muted(ClipKind kind) { return At(kind).muted; }
float AudioMix::Gain(ClipKind kind) { return At(kind).muted ? 0.f : At(kind).level; }
void AudioMix::Reset() {
  for (ClipKind k : {ClipKind::Voice, ClipKind::Sound, ClipKind::Music}) Set(k, 1, false);
}
void AudioLog::Enable(bool on) { logging = on; }
const std::vector<AudioLogEntry>& AudioLog::entries() { return Entries(); }
void AudioLog::Clear() { Entries().clear(); }
void AudioLog::Append(AudioLogEntry e) { Entries().push_back(std::move(e)); }

// Expects the log in time order. A clip of 3 seconds started at 10 is heard until 13; a stop at
// 11.5 pulls the end back to 11.5, which also ends the inner scan.
std::vector<AudioLog::Heard> AudioLog::SpeechHeard(const std::vector<AudioLogEntry>& log) {
  std::vector<Heard> heard;
  for (size_t i = 0; i < log.size(); ++i) {
    const AudioLogEntry& e = log[i];
    if (e.kind == AudioLogEntry::Kind::Stop || !e.speech) continue;
    double to = e.time + e.length;
    for (size_t j = i + 1; j < log.size() && log[j].time < to; ++j) {
      const AudioLogEntry& s = log[j];
      // A Stop with voice 0 cuts everything on its source, one with an id just that voice. A new
      // current clip cuts the source's previous current one, since StartVoice logs no Stop for
      // that.
      const bool cuts = s.kind == AudioLogEntry::Kind::Stop
                            ? s.source == e.source && (s.voice == 0 || s.voice == e.voice)
                            : s.kind == AudioLogEntry::Kind::Current &&
                                  e.kind == AudioLogEntry::Kind::Current && s.source == e.source;
      if (cuts) to = s.time;
    }
    heard.push_back({e.clip, e.source, e.time, to});
  }
  return heard;
}

std::vector<std::pair<AudioLog::Heard, AudioLog::Heard>> AudioLog::SpeechOverlaps(
    const std::vector<AudioLogEntry>& log) {
  std::vector<Heard> heard = SpeechHeard(log);
  std::vector<std::pair<Heard, Heard>> both;
  for (size_t i = 0; i < heard.size(); ++i) {
    // Starts are in time order, so the first clip that begins after this one's end finishes the
    // search.
    for (size_t j = i + 1; j < heard.size() && heard[j].from < heard[i].to; ++j) {
      if (std::min(heard[i].to, heard[j].to) - heard[j].from > 1e-3) both.push_back({heard[i], heard[j]});
    }
  }
  return both;
}

// Const so that queries can drop ended voices first; voices_ is mutable for this.
void AudioSource::Prune() const {
  double now = Now();
  std::erase_if(voices_, [now](const Voice& v) { return v.end <= now + kEps; });
}

bool AudioSource::isPlaying() const {
  Prune();
  return !voices_.empty();
}

bool AudioSource::SpeechSounding() {
  for (AudioSource* s : Live()) {
    s->Prune();
    for (const Voice& v : s->voices_) {
      if (v.clip && v.clip->speech) return true;
    }
  }
  return false;
}

void AudioSource::StopVoice(size_t index) {
  // A copy, since the erase would leave a reference pointing at another voice while the id is
  // still needed for the log.
  const Voice v = voices_[index];
  if (out) out->StopVoice(v.id);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
  Record({AudioLogEntry::Kind::Stop, Now(), SourceName(*this), {}, v.id});
}

void AudioSource::StopSpeech() {
  for (AudioSource* s : Live()) {
    s->Prune();
    // Backwards, because StopVoice erases the element at i and shifts the later ones down.
    for (size_t i = s->voices_.size(); i-- > 0;) {
      if (s->voices_[i].clip && s->voices_[i].clip->speech) s->StopVoice(i);
    }
  }
  UpdateDucking();
}

void AudioSource::UpdateDucking() {
  const bool now = SpeechSounding();
  if (now == ducked) return;
  ducked = now;
  // isPlaying prunes too, so the loop below meets no ended voices. This comes before the check of
  // out, so the list is trimmed without an output as well.
  std::erase_if(Live(), [](AudioSource* s) { return !s->isPlaying(); });
  if (!out) return;
  for (AudioSource* s : Live()) {
    for (const Voice& v : s->voices_) {
      if (!v.clip->speech) out->SetVolume(v.id, s->GainOf(*v.clip));
    }
  }
}

void AudioSource::UpdateGains() {
  if (!out) return;
  for (AudioSource* s : Live()) {
    s->Prune();
    for (const Voice& v : s->voices_) out->SetVolume(v.id, s->GainOf(*v.clip));
  }
}

// With volume 0.8, level 0.5 and speech sounding, a sound gets 0.8 * 0.3 * 0.5 = 0.12. A changed
// volume reaches a sounding voice only when its gain is sent again.
float AudioSource::GainOf(const AudioClip& c) const {
  return volume * (!c.speech && ducked ? kDuck : 1.f) * AudioMix::Gain(KindOf(c));
}

// With current set and a null clip, this ends the current clip and starts nothing.
void AudioSource::StartVoice(const AudioClip* c, bool current) {
  Prune();
  if (current) {
    for (size_t i = voices_.size(); i-- > 0;) {
      if (voices_[i].current) {
        if (out) out->StopVoice(voices_[i].id);
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  if (!c) return;
  // The newest speech is the one heard.
  if (c->speech) StopSpeech();
  // Comes after StopSpeech, whose ducking update may have just dropped this source from the list.
  if (std::find(Live().begin(), Live().end(), this) == Live().end()) Live().push_back(this);
  double now = Now();
  Voice v{nextVoice++, c, now, now + c->length, current};
  voices_.push_back(v);
  // Needs the new voice already stored and its source listed, or SpeechSounding would not find it.
  if (c->speech) UpdateDucking();
  // Leaves out the source's volume: the log keeps this gain, and the output gets it times volume.
  const float gain = (!c->speech && ducked ? kDuck : 1.f) * AudioMix::Gain(KindOf(*c));
  Record({current ? AudioLogEntry::Kind::Current : AudioLogEntry::Kind::OneShot, now, SourceName(*this),
          c->name, v.id, c->length, c->speech, gain});
  if (out) out->Start(sourceId(), v.id, *c, volume * gain);
}

void AudioSource::Play() { StartVoice(clip, true); }

void AudioSource::PlayOneShot(const AudioClip* c) {
  if (c) StartVoice(c, false);
}

void AudioSource::Stop() {
  if (out) {
    for (const Voice& v : voices_) out->StopVoice(v.id);
  }
  // Asked before the clear, and true only if a voice had time left; with logging on, stopping a
  // silent source is recorded too.
  bool any = isPlaying();
  voices_.clear();
  if (any || logging) Record({AudioLogEntry::Kind::Stop, Now(), SourceName(*this), {}});
  if (any) UpdateDucking();
}

void AudioSource::OnDetach() {
  Prune();
  if (out) {
    for (const Voice& v : voices_) out->StopVoice(v.id);
  }
  // What a scene's end cuts off is cut in the log too.
  if (!voices_.empty()) Record({AudioLogEntry::Kind::Stop, Now(), SourceName(*this), {}});
  voices_.clear();
  // Must precede UpdateDucking, which walks the list and should no longer meet this source.
  std::erase(Live(), this);
  UpdateDucking();
}

}  // namespace tt
