// The example of tests/README.md: load a tiny scene, tap an object, check the clip.
#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "support/GameHarness.h"

namespace tt::test {
namespace {

// Plays a clip when touched.
struct Squeaker : Component {
  // Set by the scene builder after AddComponent returns, so it is null until then.
  const AudioClip* squeak = nullptr;
  void OnMouseDown() override { GetComponent<AudioSource>()->PlayOneShot(squeak); }
};

class HarnessExample : public GameHarness {};

TEST_F(HarnessExample, TappingTheDuckSqueaks) {
  const AudioClip* squeak = Assets::AddClip("squeak", 0.3f);
  // Captures the local clip pointer by reference, so the scene has to be built while this test
  // body is still running.
  SceneManager::Register("pond", [&] {
    NewObject("Main Camera")->AddComponent<Camera>()->gameObject()->localPosition = {0, 0, -10};
    SceneObject* duck = NewObject("duck");
    duck->localPosition = {2, 1, 0};
    // Centred on (2, 1), the box spans 1.25 to 2.75 across and 0.25 to 1.75 up.
    duck->AddComponent<BoxCollider2D>()->size = {1.5f, 1.5f};
    duck->AddComponent<AudioSource>();
    duck->AddComponent<Squeaker>()->squeak = squeak;
  });
  Engine::Get().Boot("pond");
  Step();

  TapObject("duck");

  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"squeak"});
  // The clip lasts 0.3 s, so the source falls silent well within the limit of 1.
  EXPECT_TRUE(RunUntil([&] { return !Find("duck")->GetComponent<AudioSource>()->isPlaying(); }, 1));
}

}  // namespace
}  // namespace tt::test
