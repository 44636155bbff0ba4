#include "platform/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

#ifdef TT_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace tt {

namespace {
#ifdef TT_HAVE_ALSA
// Without a sound card libasound prints a dozen lines of its own; ours is the one line.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
constexpr int kChannels = 32;
constexpr int kMaxChannels = 64;
// Marks a clip that failed to decode, so it is tried (and logged) once.
char failedMark;
}  // namespace

SdlAudio::~SdlAudio() { Close(); }

// The mixer keeps 22,050 Hz mono whatever the device opens (48 kHz stereo, say):
// SDL converts the mixed stream as it plays, so the decoded clips, kept in the
// mixer's format, take the same memory on every sound card.
bool SdlAudio::OpenDevice() {
  return Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kSpeakers, 1024, nullptr, 0) == 0;
}

bool SdlAudio::Open() {
  Close();
#ifdef TT_HAVE_ALSA
  snd_lib_error_set_handler(QuietAlsa);
#endif
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  sdlAudio_ = ok;
  if (ok) {
    Mix_Init(MIX_INIT_OGG);
    ok = OpenDevice();
  }
  if (!ok) {
    Log(std::string("no sound device (") + SDL_GetError() + "); the game plays silently");
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdlAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (sdlAudio_) {
      Mix_Init(MIX_INIT_OGG);
      ok = OpenDevice();
    }
    dummy_ = true;
    if (!ok) return false;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  channelVoice_.assign(kChannels, 0);
  next_ = decoded_ = 0;
  return true;
}

void SdlAudio::Close() {
  if (open_) {
    Mix_HaltChannel(-1);
    // Freed from our own list: the clips may already be gone.
    for (void* chunk : chunks_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    chunks_.clear();
    decodedBytes_ = 0;
    for (const auto& c : Assets::clips()) {
      if (std::find(mine_.begin(), mine_.end(), c.get()) != mine_.end()) c->backendData = nullptr;
    }
    mine_.clear();
    Mix_CloseAudio();
    Mix_Quit();
  }
  open_ = false;
  if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlAudio_ = false;
  channelVoice_.clear();
}

bool SdlAudio::Decode(const AudioClip& c) {
  if (c.backendData) return c.backendData != &failedMark;
  if (c.file.empty()) return false;  // a made-up clip has only a length
  Mix_Chunk* chunk = Mix_LoadWAV(c.file.c_str());
  mine_.push_back(&c);
  if (!chunk) {
    LogError("cannot decode sound " + c.file + ": " + Mix_GetError());
    c.backendData = &failedMark;
    return false;
  }
  c.backendData = chunk;
  chunks_.push_back(chunk);
  decodedBytes_ += chunk->alen;
  ++decoded_;
  return true;
}

float SdlAudio::DecodeSome(std::chrono::microseconds budget) {
  const auto& clips = Assets::clips();
  if (!open_ || clips.empty()) return 1;
  auto until = std::chrono::steady_clock::now() + budget;
  while (next_ < clips.size() && std::chrono::steady_clock::now() < until) Decode(*clips[next_++]);
  return static_cast<float>(std::min(next_, clips.size())) / static_cast<float>(clips.size());
}

void SdlAudio::Start(uint32_t, uint64_t voice, const AudioClip& clip, float volume) {
  if (!open_ || !Decode(clip)) return;
  int n = static_cast<int>(channelVoice_.size()), ch = 0;
  while (ch < n && Mix_Playing(ch)) ++ch;
  if (ch == n) {
    if (n >= kMaxChannels) return;  // every channel busy: this one stays silent
    n = Mix_AllocateChannels(n * 2);
    channelVoice_.resize(n, 0);
  }
  // Volume first, so the start is never heard at the old level.
  Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(ch, static_cast<Mix_Chunk*>(clip.backendData), 0) < 0) return;
  channelVoice_[ch] = voice;
}

void SdlAudio::StopVoice(uint64_t voice) {
  for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
    if (channelVoice_[ch] != voice) continue;
    if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
    channelVoice_[ch] = 0;
  }
}

void SdlAudio::SetVolume(uint64_t voice, float volume) {
  for (size_t ch = 0; ch < channelVoice_.size(); ++ch) {
    if (channelVoice_[ch] == voice)
      Mix_Volume(static_cast<int>(ch),
                 static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  }
}

}  // namespace tt
