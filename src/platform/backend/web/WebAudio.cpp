#include "platform/backend/web/WebAudio.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"

extern "C" {
int stb_vorbis_decode_filename(const char* filename, int* channels, int* sample_rate, short** output);
// library_tallytots.js
void tt_audio_unlock();
int tt_audio_running();
void tt_audio_start(double voice, int buffer, const short* samples, int frames, int channels, int rate,
                    float volume);
void tt_audio_stop(double voice);
void tt_audio_volume(double voice, float volume);
}

namespace tt {

namespace {
// Marks a clip that failed to decode, so it is tried (and logged) once.
char failedMark;
}  // namespace

WebAudio::~WebAudio() {
  for (const auto& c : Assets::clips()) {
    if (std::find(mine_.begin(), mine_.end(), c.get()) != mine_.end()) c->backendData = nullptr;
  }
  for (Pcm* p : pcm_) {
    std::free(p->samples);
    delete p;
  }
}

void WebAudio::Unlock() { tt_audio_unlock(); }
bool WebAudio::running() { return tt_audio_running() != 0; }

bool WebAudio::Decode(const AudioClip& c) {
  if (c.backendData) return c.backendData != &failedMark;
  if (c.file.empty()) return false;  // a made-up clip has only a length
  mine_.push_back(&c);
  auto* p = new Pcm;
  p->frames = stb_vorbis_decode_filename(c.file.c_str(), &p->channels, &p->rate, &p->samples);
  if (p->frames <= 0 || !p->samples || p->channels < 1 || p->channels > 2 || p->rate < 3000 ||
      p->rate > 192000) {
    LogError("cannot decode sound " + c.file);
    std::free(p->samples);
    delete p;
    c.backendData = &failedMark;
    return false;
  }
  p->id = static_cast<int>(pcm_.size()) + 1;
  pcm_.push_back(p);
  c.backendData = p;
  ++decoded_;
  return true;
}

float WebAudio::DecodeSome(std::chrono::microseconds budget) {
  const auto& clips = Assets::clips();
  if (clips.empty()) return 1;
  auto until = std::chrono::steady_clock::now() + budget;
  while (next_ < clips.size() && std::chrono::steady_clock::now() < until) Decode(*clips[next_++]);
  return static_cast<float>(std::min(next_, clips.size())) / static_cast<float>(clips.size());
}

void WebAudio::Start(uint32_t, uint64_t voice, const AudioClip& clip, float volume) {
  if (!running() || !Decode(clip)) return;
  const Pcm* p = static_cast<const Pcm*>(clip.backendData);
  tt_audio_start(static_cast<double>(voice), p->id, p->samples, p->frames, p->channels, p->rate,
                 std::clamp(volume, 0.f, 1.f));
}

void WebAudio::StopVoice(uint64_t voice) { tt_audio_stop(static_cast<double>(voice)); }

void WebAudio::SetVolume(uint64_t voice, float volume) {
  tt_audio_volume(static_cast<double>(voice), std::clamp(volume, 0.f, 1.f));
}

}  // namespace tt
