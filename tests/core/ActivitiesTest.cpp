// The game's list of activity descriptors and what comes from it: the table of
// scenes, the menu's grid of cards at every aspect, what each card opens at each
// range, and an activity added to the list that gets all of it with no other change.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Activity.h"
#include "core/MenuController.h"
#include "scenes/MenuKit.h"
#include "scenes/SceneKit.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class ActivitiesTest : public GameFixture {
 protected:
  void Click(const std::string& path) {
    RunFor(0.6);
    SceneObject* o = Find(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    Tap(o->position());
  }
};

TEST_F(ActivitiesTest, EveryDescriptorNamesWhatTheAssetsHaveAndIsInTheTable) {
  ASSERT_FALSE(Activities().empty());
  EXPECT_EQ(ActivityProblems(Activities()), std::vector<std::string>{});
  std::set<std::string> cards;
  for (const Activity& a : Activities()) {
    EXPECT_TRUE(cards.insert(a.card.object).second) << a.card.object;
    ASSERT_FALSE(a.scenes.empty()) << a.name;
    for (const ActivityScene& s : a.scenes) {
      EXPECT_GE(SceneManager::BuildIndexOf(s.name), 0) << s.name;
      EXPECT_EQ(ActivityOfScene(s.name), &a) << s.name;
      EXPECT_NE(s.look, nullptr) << s.name << " gives the robot no look";
      EXPECT_EQ(s.setLength > 0, s.opens == Opens::Set) << s.name;
    }
  }
  // The shell comes first: start-up, the loader, the menu, the reward scene.
  EXPECT_EQ(SceneManager::BuildIndexOf("startup"), 0);
  EXPECT_EQ(SceneManager::BuildIndexOf("loader"), 1);
  EXPECT_EQ(ActivityOfScene("menu"), nullptr);
  // A descriptor naming what the assets lack is reported, a line each.
  ActivityList broken = Activities();
  broken.front().card.picture = "no_such_card";
  broken.front().clips.push_back("noSuchQuestion");
  broken.push_back(broken.back());
  const std::vector<std::string> problems = ActivityProblems(broken);
  ASSERT_EQ(problems.size(), 3u + broken.back().scenes.size());
  EXPECT_NE(problems[0].find("no picture 'no_such_card'"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("no clip field 'noSuchQuestion'"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("a second card"), std::string::npos) << problems[2];
}

// Every card a child touches stays inside the 4:3 area and the view, a fingertip
// across at least, clear of the other cards, for any number of activities up to
// three times today's, from a 5:4 screen to one wider than 21:9.
TEST(CardGrid, FitsAnyNumberOfCardsAtEveryAspect) {
  for (float aspect : {5.f / 4, 4.f / 3, 16.f / 10, 16.f / 9, 19.5f / 9, 21.f / 9, 32.f / 9}) {
    const float halfWidth = 5 * aspect;
    for (int n = 1; n <= 21; ++n) {
      const kit::CardGrid g = kit::LayOutCards(n, halfWidth);
      ASSERT_EQ(g.places.size(), static_cast<size_t>(n));
      EXPECT_EQ(g.columns * g.rows >= n && g.columns * (g.rows - 1) < n, true) << n;
      const Vec2 size{kit::kCardSize.x * g.scale, kit::kCardSize.y * g.scale};
      EXPECT_GE(size.y, 1.2f) << n << " cards at " << aspect;
      EXPECT_LE(g.scale, kit::kMaxCardScale);
      std::vector<Rect> rects;
      for (Vec3 p : g.places) rects.push_back({p.x - size.x / 2, p.y - size.y / 2, size.x, size.y});
      for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        EXPECT_GE(r.x, -std::min(kit::kHalfWidth43, halfWidth) - 1e-4f) << n << " cards at " << aspect;
        EXPECT_LE(r.x + r.w, std::min(kit::kHalfWidth43, halfWidth) + 1e-4f) << n << " cards at " << aspect;
        EXPECT_GE(r.y, kit::kCardsBottom - 1e-4f) << n;
        EXPECT_LE(r.y + r.h, kit::kCardsTop + 1e-4f) << n;
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(r, rects[j])) << n << ": " << i << " and " << j;
      }
    }
  }
  // Today's seven: four and three, the second row centred under the first.
  const kit::CardGrid seven = kit::LayOutCards(7, 5 * 16.f / 9);
  EXPECT_EQ(seven.columns, 4);
  EXPECT_EQ(seven.rows, 2);
  EXPECT_GE(seven.scale, 1.f);
  EXPECT_FLOAT_EQ(seven.places[0].x, -seven.places[3].x);
  EXPECT_FLOAT_EQ(seven.places[4].x, -seven.places[6].x);
  EXPECT_FLOAT_EQ(seven.places[5].x, 0);
}

// In the real menu at the gallery's sizes: the cards (and the compare card's corner
// at 100) lie inside the 4:3 area, apart, and clear of the grown-ups' row.
TEST_F(ActivitiesTest, TheMenusCardsFitTheScreenClearOfTheOtherButtons) {
  Preferences::SetInt("privacy", 1);
  Preferences::SetInt(StaticArrays::RANGE, 100);
  for (Vec2 screen : {Vec2{1024, 768}, Vec2{1920, 1080}, Vec2{2340, 1080}, Vec2{1280, 1024}}) {
    Restart();
    RegisterGameScenes();
    backend.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    StartGame();
    Camera* cam = Camera::main();
    const float halfWidth = std::min(kit::kHalfWidth43, cam->orthographicSize * cam->aspect());
    struct Touched {
      std::string name, card;  // a corner lies on its card
      Rect rect;
    };
    std::vector<Touched> touched;
    for (const Activity& a : Activities()) {
      const std::string path = "Canvas/" + a.card.object;
      touched.push_back({a.card.object, a.card.object, Find(path)->GetComponent<UIImage>()->rect()});
      for (const ActivityScene& s : a.scenes) {
        if (s.cornerCard.empty()) continue;
        SceneObject* corner = Find(path + "/" + s.cornerCard);
        ASSERT_TRUE(corner->activeInHierarchy()) << s.cornerCard;
        touched.push_back({s.cornerCard, a.card.object, corner->GetComponent<UIImage>()->rect()});
      }
    }
    std::vector<Rect> others;
    for (const char* b : {"SettingsButton", "PrivacyButton", "RateButton", "QuitButton"})
      others.push_back(Find(std::string("Canvas/") + b)->GetComponent<UIImage>()->rect());
    for (size_t i = 0; i < touched.size(); ++i) {
      const Touched& t = touched[i];
      EXPECT_GE(std::min(t.rect.w, t.rect.h), 1.12f - 1e-4f) << t.name << " at " << screen.x;
      EXPECT_GE(t.rect.w, 1.2f) << t.name << " at " << screen.x;
      EXPECT_GE(t.rect.x, -halfWidth) << t.name << " at " << screen.x;
      EXPECT_LE(t.rect.x + t.rect.w, halfWidth) << t.name << " at " << screen.x;
      for (const Rect& o : others) EXPECT_FALSE(Overlap(t.rect, o)) << t.name << " at " << screen.x;
      for (size_t j = 0; j < i; ++j) {
        if (touched[j].card == t.card) continue;
        EXPECT_FALSE(Overlap(t.rect, touched[j].rect))
            << t.name << " and " << touched[j].name << " at " << screen.x;
      }
    }
  }
}

// Each card opens, at each range, the scene its descriptor says, as a set or a
// visit, with its operation; its corner card at its range.
TEST_F(ActivitiesTest, EveryCardOpensWhatItsDescriptorSaysAtBothRanges) {
  Preferences::SetInt("privacy", 1);
  for (int range : {20, 100}) {
    Preferences::SetInt(StaticArrays::RANGE, range);
    Restart();
    RegisterGameScenes();
    StartGame();
    for (const Activity& a : Activities()) {
      for (const ActivityScene& s : a.scenes) {
        std::vector<std::string> route = {"Canvas/" + a.card.object};
        if (!s.cornerCard.empty()) {
          if (s.range != range) {
            EXPECT_FALSE(Find(route.front() + "/" + s.cornerCard)->activeSelf()) << s.cornerCard;
            continue;
          }
          route.front() += "/" + s.cornerCard;
        } else if (s.route.empty() && CardScene(a, range) != &s) {
          continue;  // the card opens another scene at this range
        }
        route.insert(route.end(), s.route.begin(), s.route.end());
        StaticArrays::gameNo = 3;
        StaticArrays::currentScene = "";
        StaticArrays::operation = "?";
        for (const std::string& step : route) Click(step);
        Step();
        EXPECT_EQ(SceneManager::activeSceneName(), s.name) << a.name << " at " << range;
        EXPECT_EQ(StaticArrays::currentScene, s.name) << a.name << " at " << range;
        EXPECT_EQ(StaticArrays::operation, s.operation.empty() ? "?" : s.operation) << s.name;
        // A set counts its first question; a visit leaves the count alone.
        EXPECT_EQ(StaticArrays::gameNo, s.opens == Opens::Set ? 1 : 3) << s.name;
        SceneManager::LoadScene("menu");
        Step(2);
      }
    }
  }
}

// What adding an activity asks of the rest of the game: nothing but its descriptor.
// Its card takes a place in the grid, opens its scene as a set, and its speaker
// button says its first clip.
TEST_F(ActivitiesTest, AnActivityAddedToTheListHasItsCardSceneAndSpeaker) {
  ActivityList list = Activities();
  list.push_back({
      .name = "probe",
      .card = {.object = "ProbeCard", .picture = "card_counting", .label = "Probe"},
      .scenes = {{.name = "probe_scene",
                  .build = [] { kit::ActivitySurroundings("bg_sky"); },
                  .look = [] { return Look{}; }}},
      .clips = {"countQuestion"},
  });
  SetActivities(list);
  SceneManager::Register("probe_scene", list.back().scenes.front().build);
  Preferences::SetInt("privacy", 1);
  StartGame();
  SceneObject* card = Find("Canvas/ProbeCard");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->GetComponent<UIImage>()->color.r, 1.f) << "not faded";
  // The last place of a grid for one more card than before.
  const kit::CardGrid grid = kit::LayOutCards(static_cast<int>(list.size()), 5 * Camera::main()->aspect());
  EXPECT_FLOAT_EQ(card->position().x, grid.places.back().x);
  EXPECT_FLOAT_EQ(card->position().y, grid.places.back().y);
  EXPECT_FLOAT_EQ(card->localScale.x, grid.scale);
  Click("Canvas/ProbeCard");
  Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "probe_scene");
  EXPECT_EQ(StaticArrays::currentScene, "probe_scene");
  EXPECT_EQ(StaticArrays::gameNo, 0);
  RunFor(1);
  ClearAudio();
  ASSERT_TRUE(TapObject("Canvas/SpeakerButton"));
  EXPECT_EQ(ClipsPlayed(), std::vector<std::string>{"count_question"});
}

}  // namespace
}  // namespace tt::test
