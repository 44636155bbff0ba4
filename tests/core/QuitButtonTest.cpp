// The menu's way out follows the platform: a page cannot quit itself.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

class QuitButtonTest : public GameFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    Application::DeclareCannotQuit(false);
    GameFixture::TearDown();
  }
};

TEST_P(QuitButtonTest, ShownOnlyWhereThePlatformCanQuit) {
  const bool canQuit = GetParam();
  Application::DeclareCannotQuit(!canQuit);
  OpenScene("menu");
  RunFor(0.5);
  SceneObject* quit = Find("Canvas/QuitButton");
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->activeInHierarchy(), canQuit);
  // The rest of the grown-ups' row stays.
  EXPECT_TRUE(Find("Canvas/RateButton")->activeInHierarchy());
  EXPECT_TRUE(Find("Canvas/PrivacyButton")->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Platforms, QuitButtonTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CanQuit" : "CannotQuit"; });

}  // namespace
}  // namespace tt::test
