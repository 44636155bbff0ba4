#pragma once
// Sound through SDL_mixer. The engine keeps every voice's clock; this only makes
// the noise, so without a sound device (the dummy driver) the game runs the same.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace tt {

class SdlAudio : public AudioOut {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The mixer's format, whatever the device's: SDL converts to it while playing.
  static constexpr int kRate = 22050, kSpeakers = 1;

  // 22050 Hz, 16-bit, mono, 32 channels. Without a usable device: one log line,
  // then the dummy driver. False only if even that fails.
  bool Open();
  void Close();
  bool isOpen() const { return open_; }
  bool usingDummyDriver() const { return dummy_; }

  // Decodes clips until the budget is spent; returns the part of all clips done (0..1).
  float DecodeSome(std::chrono::microseconds budget);
  void DecodeAll() { DecodeSome(std::chrono::hours(1)); }
  size_t decodedClips() const { return decoded_; }
  // Bytes of decoded sound held (the mixer's format: 2 bytes a sample).
  size_t decodedBytes() const { return decodedBytes_; }

  void Start(uint32_t source, uint64_t voice, const AudioClip& clip, float volume) override;
  void StopVoice(uint64_t voice) override;
  void SetVolume(uint64_t voice, float volume) override;

 private:
  bool Decode(const AudioClip& c);
  bool OpenDevice();

  bool open_ = false, dummy_ = false, sdlAudio_ = false;
  std::vector<uint64_t> channelVoice_;  // which voice each channel plays
  std::vector<const AudioClip*> mine_;  // clips whose backendData we set
  std::vector<void*> chunks_;
  size_t next_ = 0, decoded_ = 0, decodedBytes_ = 0;
};

}  // namespace tt
