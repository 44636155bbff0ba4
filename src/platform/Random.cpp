#include "platform/Random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace tt {

namespace detail {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Xoshiro256::Reseed(uint64_t seed) {
  // splitmix64 never yields four zero words, which would stall xoshiro.
  for (uint64_t& w : s_) w = SplitMix64(seed);
}

uint64_t Xoshiro256::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Xoshiro256::Range(int a, int b) {
  if (b <= a) return a;
  // int64 so spans like [INT_MIN, INT_MAX) do not overflow; the span always fits 32 bits.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  uint64_t m = static_cast<uint64_t>(Next32()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(Next32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(a + static_cast<int64_t>(m >> 32));
}

float Xoshiro256::Unit() {
  // 24 bits fill a float mantissa exactly, so the result stays below 1.
  return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float Xoshiro256::MapInclusive(float a, float b, uint32_t bits) {
  const double u = bits / 4294967295.0;
  const auto v = static_cast<float>(a + (static_cast<double>(b) - a) * u);
  // Rounding must never step outside the requested interval.
  return std::clamp(v, std::min(a, b), std::max(a, b));
}

}  // namespace detail

namespace {

// Keeps the seed stream apart from the shared one when both come from the same seed.
constexpr uint64_t kSeedStreamSalt = 0x5EED5EED5EED5EEDull;
constexpr uint64_t kNoiseDefaultSeed = 0x7A11707500000001ull;

uint64_t StartupSeed() {
  std::random_device rd;
  const uint64_t fromDevice = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  // The clock guards against a random_device that is deterministic on some platforms.
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return fromDevice ^ ticks;
}

struct SharedStreams {
  detail::Xoshiro256 draws{0};
  detail::Xoshiro256 seeds{0};
  SharedStreams() { Reseed(StartupSeed()); }
  void Reseed(uint64_t seed) {
    draws.Reseed(seed);
    seeds.Reseed(seed ^ kSeedStreamSalt);
  }
};

// Function-local statics so other static initialisers may already draw.
SharedStreams& Shared() {
  static SharedStreams streams;
  return streams;
}

detail::Xoshiro256& Noise() {
  static detail::Xoshiro256 noise{kNoiseDefaultSeed};
  return noise;
}

}  // namespace

int Random::Range(int a, int b) { return Shared().draws.Range(a, b); }
float Random::Range(float a, float b) { return Shared().draws.RangeInclusive(a, b); }
void Random::Seed(uint64_t seed) { Shared().Reseed(seed); }
uint64_t Random::NextSeed() { return Shared().seeds.Next(); }

SeededRandom::SeededRandom() : gen_(Random::NextSeed()) {}
SeededRandom::SeededRandom(uint64_t seed) : gen_(seed) {}
int SeededRandom::Next(int a, int b) { return gen_.Range(a, b); }
float SeededRandom::NextFloat() { return gen_.Unit(); }

float EngineNoise::Range(float a, float b) { return Noise().RangeInclusive(a, b); }
void EngineNoise::Seed(uint64_t seed) { Noise().Reseed(seed); }

}  // namespace tt
