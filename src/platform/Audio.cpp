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
uint64_t nextVoice = 1;
// A clip that ends exactly now has ended.
constexpr double kEps = 1e-6;

void Record(AudioLogEntry::Kind k, const AudioSource& s, const AudioClip* c) {
  const std::string& src = s.gameObject() ? s.gameObject()->name : std::string();
  std::string clip = c ? c->name : std::string();
  if (logging) Entries().push_back({k, Engine::Get().unscaledNow, src, clip});
  if (TraceEnabled()) {
    const char* what = k == AudioLogEntry::Kind::Stop      ? "stop"
                       : k == AudioLogEntry::Kind::Current ? "play"
                                                           : "play once";
    Trace(std::string("clip ") + what + " " + (clip.empty() ? "" : clip + " ") + "on " + src);
  }
}
}  // namespace

void SetAudioOut(AudioOut* o) { out = o; }
void AudioLog::Enable(bool on) { logging = on; }
const std::vector<AudioLogEntry>& AudioLog::entries() { return Entries(); }
void AudioLog::Clear() { Entries().clear(); }

void AudioSource::Prune() const {
  double now = Engine::Get().unscaledNow;
  std::erase_if(voices_, [now](const Voice& v) { return v.end <= now + kEps; });
}

bool AudioSource::isPlaying() const {
  Prune();
  return !voices_.empty();
}

void AudioSource::Play() {
  Prune();
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->current) {
      if (out) out->StopVoice(it->id);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  if (!clip) return;
  double now = Engine::Get().unscaledNow;
  Voice v{nextVoice++, clip, now, now + clip->length, true};
  voices_.push_back(v);
  Record(AudioLogEntry::Kind::Current, *this, clip);
  if (out) out->Start(sourceId(), v.id, *clip, volume);
}

void AudioSource::PlayOneShot(const AudioClip* c) {
  if (!c) return;
  Prune();
  double now = Engine::Get().unscaledNow;
  Voice v{nextVoice++, c, now, now + c->length, false};
  voices_.push_back(v);
  Record(AudioLogEntry::Kind::OneShot, *this, c);
  if (out) out->Start(sourceId(), v.id, *c, volume);
}

void AudioSource::Stop() {
  if (out) {
    for (const Voice& v : voices_) out->StopVoice(v.id);
  }
  bool any = isPlaying();
  voices_.clear();
  if (any || logging) Record(AudioLogEntry::Kind::Stop, *this, nullptr);
}

void AudioSource::OnDetach() {
  if (out) {
    for (const Voice& v : voices_) out->StopVoice(v.id);
  }
  voices_.clear();
}

}  // namespace tt
