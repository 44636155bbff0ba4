// What the desktop's mixer puts out, read after SDL_mixer has mixed it (on SDL's
// dummy driver, which mixes as a sound card would): a kind at half is half as loud,
// muted is silent, and the clip's clock is the same whatever its level.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "support/EngineFixture.h"

namespace tt::test {
namespace {

// The sum of the squared samples mixed, from SDL's audio thread.
std::atomic<double> energy{0};
void Tap(void*, Uint8* stream, int len) {
  const auto* s = reinterpret_cast<const Sint16*>(stream);
  double sum = 0;
  for (int i = 0; i < len / 2; ++i) sum += static_cast<double>(s[i]) * s[i];
  energy = energy + sum;
}

class SdlMixTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    Engine::Get().Reset();
    InstallBackend(nullptr);
    SetAudioOut(nullptr);
    EngineFixture::TearDown();
    Assets::Clear();
    SDL_Quit();
  }
  // The energy of one whole clip played on the mixer at the kind's level.
  double Played(AudioSource* src, const AudioClip* clip, float level, bool muted) {
    AudioMix::Set(KindOf(*clip), level, muted);
    SDL_LockAudio();
    energy = 0;
    SDL_UnlockAudio();
    src->PlayOneShot(clip);
    // Until the mixer has played it all, and a little silence after.
    for (int waited = 0; waited < 4000 && Mix_Playing(-1) > 0; waited += 10) SDL_Delay(10);
    SDL_Delay(100);
    src->Stop();
    return energy;
  }
};

TEST_F(SdlMixTest, AKindAtHalfIsHalfAsLoudAndMutedIsSilent) {
  std::string err;
  ASSERT_TRUE(Assets::Load(std::string(TT_ASSET_DIR) + "/manifest.json", &err)) << err;
  SdlAudio audio;
  ASSERT_TRUE(audio.Open());
  audio.DecodeAll();
  Mix_SetPostMix(Tap, nullptr);
  HeadlessBackend headless;
  InstallBackend(&headless);
  SetAudioOut(&audio);
  SceneManager::Register("room", [] { NewObject("Speaker")->AddComponent<AudioSource>(); });
  Engine::Get().Boot("room");
  auto* src = FindObject("Speaker")->GetComponent<AudioSource>();
  const AudioClip* voice = Assets::GetClip("number_7");
  ASSERT_NE(voice, nullptr);
  voice->speech = true;

  const double full = Played(src, voice, 1, false);
  ASSERT_GT(full, 0) << "the dummy driver mixed nothing";
  const double half = Played(src, voice, 0.5f, false);
  const double muted = Played(src, voice, 1, true);
  // Half the amplitude is a quarter of the energy, within SDL_mixer's rounding.
  EXPECT_NEAR(half / full, 0.25, 0.01);
  EXPECT_EQ(muted, 0);
  std::printf("energy of number_7: full %.4g, half %.4g (ratio %.4f, %.2f dB), muted %.4g\n", full, half,
              half / full, 10 * std::log10(half / full), muted);
  Mix_SetPostMix(nullptr, nullptr);
  AudioMix::Reset();
  SetAudioOut(nullptr);
  audio.Close();
}

}  // namespace
}  // namespace tt::test
