// Scene objects, hooks, routines, schedules, templates and scene loading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "support/EngineFixture.h"

namespace tt::test {
namespace {

// Runs the engine's objects, routines, schedules, templates and scenes frame by frame and checks
// what happens in which order. Recorder's hooks and the Tick routine append to this one shared
// log, and tests compare whole sequences, clearing it again after set-up steps that do not matter.
// Scenes are registered before Engine::Boot, which takes an index in registration order; Step then
// advances frames and RunFor seconds. Plain pointers serve while an object lives, and a Ref is
// used where a test asks whether it has died.
std::vector<std::string> events;

class Recorder : public Component {
 public:
  // The template test needs a copy to keep its tag: it expects "copy.awake" and not the default
  // "r.awake".
  TT_COPYABLE(Recorder)
  explicit Recorder(std::string tag = "r") : tag(std::move(tag)) {}
  std::string tag;
  void Awake() override { events.push_back(tag + ".awake"); }
  void OnEnable() override { events.push_back(tag + ".enable"); }
  void Start() override { events.push_back(tag + ".start"); }
  void Update() override { events.push_back(tag + ".update"); }
  void LateUpdate() override { events.push_back(tag + ".late"); }
  void OnDisable() override { events.push_back(tag + ".disable"); }
  void OnDestroy() override { events.push_back(tag + ".destroy"); }
};

class CoreTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The log is a global and outlives each test, so entries of an earlier one would spoil the
    // comparisons.
    events.clear();
  }
  // A scene whose build function is given by the test.
  void Boot(std::function<void()> build) {
    // The build function runs inside Engine::Boot, so pointers it assigns can be used as soon as
    // this returns.
    SceneManager::Register("test", std::move(build));
    Engine::Get().Boot(0);
  }
};

// Runs up to its first wait as soon as it is started, so ".begin" is logged inside StartRoutine.
// The tag is taken by value because a reference could dangle once the caller has moved on.
Routine Tick(std::string tag, double wait) {
  events.push_back(tag + ".begin");
  co_await Wait(wait);
  events.push_back(tag + ".end");
}

TEST_F(CoreTest, HooksRunInFrameOrderAndStartOnceBeforeTheFirstFrame) {
  Recorder* r = nullptr;
  Boot([&] { r = NewObject("a")->AddComponent<Recorder>(); });
  // Awake and OnEnable on load; nothing of the frame yet.
  EXPECT_EQ(events, (std::vector<std::string>{"r.awake", "r.enable"}));
  // "w.begin" is logged at once and cleared below. A wait of 0 still ends in the next frame,
  // between Update and LateUpdate.
  r->StartRoutine(Tick("w", 0));
  events.clear();
  Step(2);
  EXPECT_EQ(events,
            (std::vector<std::string>{"r.start", "r.update", "w.end", "r.late", "r.update", "r.late"}));
}

TEST_F(CoreTest, InactiveObjectsWakeOnFirstActivationAndStopTheirRoutines) {
  SceneObject* o = nullptr;
  Recorder* r = nullptr;
  Boot([&] {
    o = NewObject("a");
    r = o->AddComponent<Recorder>();
    // Switched off while the scene is still being built, before any hook has run, so even Awake is
    // held back until the first activation.
    o->SetActive(false);
  });
  EXPECT_TRUE(events.empty());
  o->SetActive(true);
  Step();
  RoutineHandle h = r->StartRoutine(Tick("w", 1));
  EXPECT_TRUE(h.IsRunning());
  // Stops the routine for good. Two seconds pass and the object is switched on again, yet "w.end"
  // never appears; Awake and Start do not repeat either, only OnEnable does.
  o->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  RunFor(2);
  o->SetActive(true);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r.awake", "r.enable", "r.start", "r.update", "r.late",
                                              "w.begin", "r.disable", "r.enable", "r.update", "r.late"}));
}

TEST_F(CoreTest, RoutinesResumeInOrderAndHonourTheTimeScale) {
  Recorder* r = nullptr;
  Boot([&] { r = NewObject("a")->AddComponent<Recorder>(); });
  Step();
  // "b" and "c" are due at the same moment, so the expected order also shows that equal waits
  // resume in the order they were started.
  r->StartRoutine(Tick("b", 0.5));
  r->StartRoutine(Tick("a", 0.25));
  r->StartRoutine(Tick("c", 0.5));
  events.clear();
  Time::SetTimeScale(0.5f);
  RunFor(0.45);  // 0.225 scaled seconds
  EXPECT_TRUE(std::find(events.begin(), events.end(), "a.end") == events.end());
  // Now 0.51 real seconds, or 0.255 scaled, which is just past the 0.25 that "a" waits for.
  RunFor(0.06);
  EXPECT_TRUE(std::find(events.begin(), events.end(), "a.end") != events.end());
  RunFor(0.6);
  // Drops the Recorder's own hook entries, leaving only those of the routines.
  std::erase_if(events, [](auto& e) { return e.rfind("r.", 0) == 0; });
  EXPECT_EQ(events, (std::vector<std::string>{"a.end", "b.end", "c.end"}));
}

Routine Child(int* steps) {
  ++*steps;
  co_await Wait(0.1);
  ++*steps;
}

Routine Parent(int* steps, bool* after) {
  // The child starts inside this call, which is why steps is already 1 when StartRoutine returns.
  // When it ends steps is 2, so the condition that follows is met at once.
  co_await Child(steps);
  co_await WaitUntil([steps] { return *steps >= 2; });
  co_await NextFrame();
  co_await EndOfFrame();
  *after = true;
}

TEST_F(CoreTest, AwaitingRoutinesAndConditions) {
  Recorder* r = nullptr;
  Boot([&] { r = NewObject("a")->AddComponent<Recorder>(); });
  int steps = 0;
  bool after = false;
  RoutineHandle p = r->StartRoutine(Parent(&steps, &after));
  EXPECT_EQ(steps, 1);
  RunFor(0.1);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(after);
  // Two frames cover the waits for the next frame and for the end of a frame that still stand
  // before the flag is set.
  Step(2);
  EXPECT_TRUE(after);
  EXPECT_FALSE(p.IsRunning());

  // Awaiting a handle waits for that routine's end, or its stop.
  RoutineHandle longOne = r->StartRoutine(Tick("long", 5));
  bool done = false;
  // Captures nothing on purpose: a coroutine's captures live in the lambda object and not in its
  // own frame, while parameters are copied into the frame.
  auto waiter = [](RoutineHandle h, bool* flag) -> Routine {
    co_await h;
    *flag = true;
  };
  r->StartRoutine(waiter(longOne, &done));
  Step(3);
  EXPECT_FALSE(done);
  longOne.Stop();
  Step();
  EXPECT_TRUE(done);
}

Routine SelfDestroy(SceneObject* self, int* after) {
  co_await Wait(0.1);
  DestroyNow(self);  // stops this very routine; it must not resume again
  // Still runs, since stopping takes hold only at the next wait. The count therefore ends at
  // exactly 1.
  ++*after;
  co_await Wait(0.1);
  ++*after;
}

TEST_F(CoreTest, DestroyingTheOwnerStopsRoutinesSchedulesAndTweens) {
  SceneObject* o = nullptr;
  Recorder* r = nullptr;
  Boot([&] {
    o = NewObject("a");
    r = o->AddComponent<Recorder>();
  });
  Step();
  int after = 0, called = 0;
  bool completed = false;
  r->StartRoutine(SelfDestroy(o, &after));
  r->Schedule(0.5, [&] { ++called; });
  // The owner is gone after 0.1 seconds, before the schedule at 0.5 and the end of this tween at
  // 1. Running for 1.5 seconds passes both moments, so a survivor would show.
  Tween::ScaleTo(o, {2, 2, 2}, 1).OnComplete([&] { completed = true; });
  Ref<SceneObject> handle(o);
  RunFor(1.5);
  EXPECT_FALSE(handle);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Scheduler::Get().RunningCount(), 0u);
}

TEST_F(CoreTest, SchedulesRunOnceAfterTheirDelay) {
  Recorder* r = nullptr;
  Boot([&] { r = NewObject("a")->AddComponent<Recorder>(); });
  int n = 0;
  r->Schedule(2.4, [&] { ++n; });
  // Stops just short of the delay of 2.4 seconds; the next step of 0.04 takes the time to 2.42,
  // just past it.
  RunFor(2.38);
  EXPECT_EQ(n, 0);
  RunFor(0.04);
  EXPECT_EQ(n, 1);
  RunFor(3);
  EXPECT_EQ(n, 1);
}

TEST_F(CoreTest, SceneLoadDestroysTheOldSceneButNotKeptAliveObjects) {
  Recorder* kept = nullptr;
  Recorder* local = nullptr;
  SceneManager::Register("first", [&] {
    SceneObject* k = NewObject("kept");
    kept = k->AddComponent<Recorder>("kept");
    KeepAlive(k);
    local = NewObject("local")->AddComponent<Recorder>("local");
  });
  SceneManager::Register("second", [] { NewObject("fresh"); });
  Engine::Get().Boot(0);
  Step();
  int keptTicks = 0, localTicks = 0;
  // An endless counter: only the stopping of its owner's routines can end it.
  auto count = [](int* n) -> Routine {
    for (;;) {
      co_await Wait(0.1);
      ++*n;
    }
  };
  kept->StartRoutine(count(&keptTicks));
  local->StartRoutine(count(&localTicks));
  // Adds to the same counter as the routine, so one comparison after the switch catches either of
  // them outliving the scene.
  local->Schedule(1, [&] { ++localTicks; });
  Tween::MoveTo(local->gameObject(), {5, 0, 0}, 1);
  Ref<Recorder> localRef(local);
  EXPECT_TRUE(SceneManager::LoadScene("second"));
  EXPECT_EQ(SceneManager::activeSceneName(), "first");  // switches at the end of the frame
  Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "second");
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
  EXPECT_FALSE(localRef);
  EXPECT_NE(FindObject("kept"), nullptr);
  EXPECT_NE(FindObject("fresh"), nullptr);
  EXPECT_EQ(FindObject("local"), nullptr);
  int localBefore = localTicks;
  RunFor(1.5);
  EXPECT_EQ(localTicks, localBefore);
  // 1.5 seconds hold fifteen waits of 0.1; one is given away to frame rounding.
  EXPECT_GE(keptTicks, 14);
}

TEST_F(CoreTest, UnknownSceneIsLoggedAndTheSceneStays) {
  AllowErrorLine("is not registered");
  SceneManager::Register("menu", [] { NewObject("m"); });
  Engine::Get().Boot(0);
  EXPECT_FALSE(SceneManager::LoadScene("counting_scene"));
  // A refused request hands back an operation that is already done, so a caller waiting on it does
  // not hang. Done does not mean that the scene was switched.
  AsyncOperation op = SceneManager::LoadSceneAsync("nowhere");
  EXPECT_TRUE(op.isDone());
  Step(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "menu");
  EXPECT_NE(FindObject("m"), nullptr);
  EXPECT_TRUE(Logged("scene 'counting_scene' is not registered; staying in 'menu'"));
}

TEST_F(CoreTest, AsyncLoadReportsProgressThenSwitches) {
  int prepared = 0;
  SceneManager::Register("a", [] {});
  // The last function reports how far preparation has come and is asked once a frame: 0.25, 0.5,
  // 0.75, 1. Progress shows 0.9 of that, hence 0.225 up to 0.9, and reaches 1 only with the switch
  // itself.
  SceneManager::Register(
      "b", [] { NewObject("b-root"); }, [&] { return ++prepared / 4.f; });
  Engine::Get().Boot(0);
  AsyncOperation op = SceneManager::LoadSceneAsync(1);
  std::vector<float> seen;
  while (!op.isDone() && seen.size() < 20) {
    Step();
    seen.push_back(op.progress());
  }
  ASSERT_TRUE(op.isDone());
  EXPECT_THAT(seen, ::testing::Pointwise(::testing::FloatNear(1e-6),
                                         std::vector<float>{0.225f, 0.45f, 0.675f, 0.9f, 1.f}));
  EXPECT_EQ(SceneManager::activeSceneName(), "b");
}

// Going home while the next question loads in the background must land in the
// menu, and two requests for the same reload must count one question.
TEST_F(CoreTest, TheLastLoadRequestStandsAndARepeatIsOneLoad) {
  struct Case {
    const char* name;
    std::function<void(std::vector<AsyncOperation>&)> request;
    const char* lands;
    // How often each scene may be built in all; 0 shows that a replaced request never built its
    // scene.
    int activityBuilds, menuBuilds;
    std::vector<bool> opsDoneAtOnce;  // each kept operation, right after the requests
  };
  const std::vector<Case> cases = {
      {"home during a background reload",
       [](auto& ops) {
         // The replaced operation counts as done at once, though its scene is never built, so
         // nothing waiting on it is left hanging.
         ops.push_back(SceneManager::LoadSceneAsync("activity"));
         SceneManager::LoadScene("menu");
       },
       "menu",
       0,
       1,
       {true}},
      {"a later background load replaces an earlier one",
       [](auto& ops) {
         ops.push_back(SceneManager::LoadSceneAsync("activity"));
         ops.push_back(SceneManager::LoadSceneAsync("menu"));
       },
       "menu",
       0,
       1,
       {true, false}},
      {"a background load replaces a pending switch",
       [](auto& ops) {
         SceneManager::LoadScene("menu");
         ops.push_back(SceneManager::LoadSceneAsync("activity"));
       },
       "activity",
       1,
       0,
       {false}},
      {"two background reloads",
       [](auto& ops) {
         ops.push_back(SceneManager::LoadSceneAsync("activity"));
         ops.push_back(SceneManager::LoadSceneAsync("activity"));
       },
       "activity",
       1,
       0,
       {false, false}},
      {"two reloads",
       [](auto&) {
         SceneManager::LoadScene("activity");
         // Index 1 is "activity", registered second, so the name and the index ask for the same
         // scene.
         SceneManager::LoadScene(1);
       },
       "activity",
       1,
       0,
       {}},
      {"a background request joins a pending reload",
       [](auto& ops) {
         SceneManager::LoadScene("activity");
         ops.push_back(SceneManager::LoadSceneAsync("activity"));
       },
       "activity",
       1,
       0,
       {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Engine and registry are both emptied for each case, so that indexes start again at 0 and no
    // request is carried over.
    Engine::Get().Reset();
    SceneManager::ClearRegistry();
    int activityBuilds = 0, menuBuilds = 0, prepared = 0;
    SceneManager::Register("start", [] {});
    SceneManager::Register(
        "activity", [&] { ++activityBuilds; }, [&] { return ++prepared / 3.f; });
    SceneManager::Register("menu", [&] { ++menuBuilds; });
    Engine::Get().Boot(0);
    std::vector<AsyncOperation> ops;
    c.request(ops);
    ASSERT_EQ(ops.size(), c.opsDoneAtOnce.size());
    for (size_t i = 0; i < ops.size(); ++i)
      EXPECT_EQ(ops[i].isDone(), c.opsDoneAtOnce[i]) << "operation " << i;
    // Applies only to the two background reloads, where both operations are still pending and must
    // move together.
    if (ops.size() == 2 && !c.opsDoneAtOnce[0]) {
      Step();
      EXPECT_FLOAT_EQ(ops[0].progress(), ops[1].progress()) << "the repeat gets the pending operation";
    }
    // Ten frames are more than the three that preparation takes plus the switch.
    Step(10);
    EXPECT_EQ(SceneManager::activeSceneName(), c.lands);
    EXPECT_EQ(activityBuilds, c.activityBuilds);
    EXPECT_EQ(menuBuilds, c.menuBuilds);
    for (const AsyncOperation& op : ops) EXPECT_TRUE(op.isDone());
  }
}

TEST_F(CoreTest, TemplatesAreCopiedAndHandlesNeverDangle) {
  SceneObject* proto = nullptr;
  Boot([&] {
    proto = NewTemplate("Fall");
    proto->localScale = {2, 2, 1};
    proto->localRotation = 30;
    proto->AddComponent<Recorder>("copy");
    NewObject("child", proto)->localPosition = {0, 1, 0};
  });
  EXPECT_TRUE(events.empty());  // templates never wake
  SceneObject* parent = NewObject("spawner");
  parent->localPosition = {1, 0, 0};
  // The position given is in world units: under a parent at x = 1 the copy's local x becomes 2.
  // The template's scale is kept, but its rotation of 30 is not.
  SceneObject* c = Instantiate(proto, {3, 4, 0}, parent);
  EXPECT_EQ(c->name, "Fall");
  EXPECT_EQ(c->position(), (Vec3{3, 4, 0}));
  EXPECT_EQ(c->rotation(), 0.f);
  EXPECT_EQ(c->parent(), parent);
  EXPECT_NE(c->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"copy.awake", "copy.enable"}));
  ASSERT_NE(c->Find("child"), nullptr);
  // The child's offset of 1 is doubled by the copied scale and added to 4, giving 6.
  EXPECT_NEAR(c->Find("child")->position().y, 6.f, 1e-5);
  Ref<SceneObject> h(c);
  Destroy(c);
  EXPECT_TRUE(h);  // end of frame
  Step();
  EXPECT_FALSE(h);
  // A Ref to a destroyed object throws when it is used instead of reaching freed memory.
  EXPECT_THROW((void)h->name, DeadHandle);
}

TEST_F(CoreTest, TransformRoundTrips) {
  SceneObject *p = nullptr, *c = nullptr;
  Boot([&] {
    p = NewObject("p");
    p->localPosition = {1, 2, 0};
    p->localRotation = 90;
    p->localScale = {2, 2, 1};
    c = NewObject("c", p);
    c->localPosition = {1, 0, -1};
  });
  // Scale comes first, then rotation, then position: (1, 0) becomes (2, 0), turns by 90 degrees to
  // (0, 2) and moves by (1, 2) to (1, 4).
  Vec3 w = c->position();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 4, 1e-5);
  EXPECT_NEAR(w.z, -1, 1e-5);
  Vec3 back = p->InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 1, 1e-5);
  // Leaving the parent keeps the world pose, so the local values must take over the parent's turn
  // and offset.
  c->SetParent(nullptr);
  EXPECT_NEAR(c->position().y, 4, 1e-5);
  EXPECT_NEAR(c->rotation(), 90, 1e-4);
}

}  // namespace
}  // namespace tt::test
