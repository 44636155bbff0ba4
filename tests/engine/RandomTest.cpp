#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/Random.h"

namespace tt {
namespace {

std::vector<int> SharedInts(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::Range(0, 1000000));
  return out;
}

TEST(Random, SameSeedSameSequence) {
  Random::Seed(42);
  auto first = SharedInts(50);
  std::vector<float> firstReals{Random::Range(0.f, 1.f), Random::Range(-5.f, 5.f)};
  Random::Seed(42);
  EXPECT_EQ(SharedInts(50), first);
  EXPECT_EQ((std::vector<float>{Random::Range(0.f, 1.f), Random::Range(-5.f, 5.f)}), firstReals);

  Random::Seed(43);
  EXPECT_NE(SharedInts(50), first);

  SeededRandom a(7), b(7);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(a.Next(0, 1000000), b.Next(0, 1000000));
    EXPECT_EQ(a.NextFloat(), b.NextFloat());
  }
}

TEST(Random, IntsStayInRangeAndHitBothEnds) {
  Random::Seed(1);
  SeededRandom own(1);
  std::set<int> shared, owned;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    shared.insert(v);
    int w = own.Next(10, 13);
    ASSERT_GE(w, 10);
    ASSERT_LT(w, 13);
    owned.insert(w);
  }
  EXPECT_EQ(shared.size(), 7u);
  EXPECT_EQ(*shared.begin(), -3);
  EXPECT_EQ(*shared.rbegin(), 3);
  EXPECT_EQ(owned, (std::set<int>{10, 11, 12}));
}

TEST(Random, FullIntSpanDoesNotOverflow) {
  Random::Seed(2);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, IntsAreRoughlyUniform) {
  Random::Seed(3);
  int counts[3] = {};
  const int n = 30000;
  for (int i = 0; i < n; ++i) ++counts[Random::Range(0, 3)];
  for (int c : counts) EXPECT_NEAR(c, n / 3, n / 30);
}

TEST(Random, EmptyRangeReturnsA) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  SeededRandom own(9);
  EXPECT_EQ(own.Next(3, 3), 3);
  EXPECT_EQ(own.Next(3, -1), 3);
}

TEST(Random, RealsStayWithinBothBoundsInEitherOrder) {
  Random::Seed(4);
  for (int i = 0; i < 2000; ++i) {
    float v = Random::Range(2.f, 5.f);
    ASSERT_GE(v, 2.f);
    ASSERT_LE(v, 5.f);
    float w = Random::Range(5.f, 2.f);
    ASSERT_GE(w, 2.f);
    ASSERT_LE(w, 5.f);
    float n = EngineNoise::Range(-1.f, 1.f);
    ASSERT_GE(n, -1.f);
    ASSERT_LE(n, 1.f);
  }
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, InclusiveMappingReachesBothBounds) {
  using detail::Xoshiro256;
  const float pairs[][2] = {{0.f, 1.f}, {2.f, 5.f}, {5.f, 2.f}, {-3.25f, 0.1f}, {-1e6f, 1e-3f}, {0.3f, 0.7f}};
  for (const auto& p : pairs) {
    EXPECT_EQ(Xoshiro256::MapInclusive(p[0], p[1], 0), p[0]);
    EXPECT_EQ(Xoshiro256::MapInclusive(p[0], p[1], UINT32_MAX), p[1]);
  }
  EXPECT_FLOAT_EQ(Xoshiro256::MapInclusive(0.f, 10.f, UINT32_MAX / 2), 5.f);
}

TEST(Random, NextFloatIsHalfOpenUnit) {
  SeededRandom own(5);
  for (int i = 0; i < 5000; ++i) {
    float f = own.NextFloat();
    ASSERT_GE(f, 0.f);
    ASSERT_LT(f, 1.f);
  }
}

TEST(Random, CreatingSeededRandomLeavesSharedSequenceAlone) {
  Random::Seed(11);
  auto expected = SharedInts(20);

  Random::Seed(11);
  SeededRandom a, b;
  a.Next(0, 100);
  b.NextFloat();
  (void)Random::NextSeed();
  EXPECT_EQ(SharedInts(20), expected);
}

TEST(Random, DefaultSeededRandomsAreReproducibleAndDistinct) {
  Random::Seed(12);
  SeededRandom first, second;
  Random::Seed(12);
  SeededRandom firstAgain;
  std::vector<int> x, y, z;
  for (int i = 0; i < 20; ++i) {
    x.push_back(first.Next(0, 1000000));
    y.push_back(second.Next(0, 1000000));
    z.push_back(firstAgain.Next(0, 1000000));
  }
  EXPECT_EQ(x, z);
  EXPECT_NE(x, y);
}

TEST(Random, EngineNoiseLeavesSharedSequenceAlone) {
  Random::Seed(13);
  auto expected = SharedInts(20);

  Random::Seed(13);
  for (int i = 0; i < 100; ++i) EngineNoise::Range(0.f, 1.f);
  EngineNoise::Seed(99);
  EXPECT_EQ(SharedInts(20), expected);
}

TEST(Random, EngineNoiseIsReproducibleFromItsOwnSeed) {
  EngineNoise::Seed(21);
  float a = EngineNoise::Range(0.f, 1.f);
  Random::Seed(1);
  Random::Range(0, 10);
  EngineNoise::Seed(21);
  EXPECT_EQ(EngineNoise::Range(0.f, 1.f), a);
}

}  // namespace
}  // namespace tt
