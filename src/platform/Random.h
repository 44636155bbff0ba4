#pragma once
// Random numbers: the game's shared source, per-component seeded generators and
// engine-only noise, each on its own stream so one never shifts another's draws.
#include <cstdint>

namespace tt {

namespace detail {

// xoshiro256**: small, fast and good enough for gameplay; seeded through splitmix64.
class Xoshiro256 {
 public:
  explicit Xoshiro256(uint64_t seed) { Reseed(seed); }
  void Reseed(uint64_t seed);
  uint64_t Next();
  uint32_t Next32() { return static_cast<uint32_t>(Next() >> 32); }
  // Unbiased integer in [a, b) (Lemire); a when b <= a.
  int Range(int a, int b);
  // Real in [a, b] with both bounds reachable.
  float RangeInclusive(float a, float b) { return MapInclusive(a, b, Next32()); }
  // Real in [0, 1).
  float Unit();

  // Maps bits 0 -> a and UINT32_MAX -> b exactly; exposed so tests can hit the bounds.
  static float MapInclusive(float a, float b, uint32_t bits);

 private:
  uint64_t s_[4]{};
};

}  // namespace detail

// The shared random source of the game (one per process).
struct Random {
  static int Range(int a, int b);        // uniform integer in [a, b); a when b <= a
  static float Range(float a, float b);  // uniform real in [a, b], both bounds included, either order
  static void Seed(uint64_t seed);       // tests and --seed
  // Seed for a new SeededRandom, from a separate stream (also reset by Seed) so
  // creating generators never disturbs the shared draws.
  static uint64_t NextSeed();
};

// A seeded generator a component owns; default-constructed ones take Random::NextSeed().
class SeededRandom {
 public:
  SeededRandom();
  explicit SeededRandom(uint64_t seed);
  int Next(int a, int b);  // [a, b); a when b <= a
  float NextFloat();       // [0, 1)

 private:
  detail::Xoshiro256 gen_;
};

// Engine-internal noise (shakes, particles): separate from the shared source so
// effects never change the game's draws.
struct EngineNoise {
  static float Range(float a, float b);  // like Random::Range(float, float)
  static void Seed(uint64_t seed);
};

}  // namespace tt
