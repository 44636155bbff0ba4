#pragma once
// The engine: time, scenes, the frame loop and the bookkeeping of objects.
//
// One frame: sample input, physics step, press and release hooks, start of new
// components, every-frame hooks, routines whose wait is over and scheduled calls,
// tweens, after-update hooks, drawing (immediate-mode pass last), end-of-frame
// routines, destruction of objects marked this frame, a pending scene switch.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace tt {

class Backend;

struct Time {
  static float deltaTime();  // scaled seconds of this frame
  static float unscaledDeltaTime();
  static double time();  // scaled seconds since the engine started
  static double unscaledTime();
  static float timeScale();
  static void SetTimeScale(float s);
  static uint64_t frameCount();
};

class Scene {
 public:
  Scene(std::string n, int index) : name(std::move(n)), buildIndex(index) {}
  std::string name;
  int buildIndex;
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::vector<std::unique_ptr<SceneObject>> templates;
};

// Progress of an asynchronous scene load: progress reaches 0.9 when the scene is
// ready, the switch follows at the end of the next frame, then isDone is true.
class AsyncOperation {
 public:
  struct State {
    int index = -1;
    float progress = 0;
    bool ready = false;
    bool done = false;
  };
  AsyncOperation() = default;
  explicit AsyncOperation(std::shared_ptr<State> s) : s_(std::move(s)) {}
  bool valid() const { return static_cast<bool>(s_); }
  // An operation for an unknown scene reads as done, with no progress.
  bool isDone() const { return !s_ || s_->done; }
  float progress() const { return s_ ? s_->progress : 0.f; }

 private:
  std::shared_ptr<State> s_;
};

class SceneManager {
 public:
  // Build order is registration order: index 0 first. prepare, if given, is called
  // once a frame during an asynchronous load and returns how much is done (0..1).
  static void Register(std::string name, std::function<void()> build, std::function<float()> prepare = {});
  static void ClearRegistry();
  static int sceneCount();
  static std::vector<std::string> sceneNames();    // in build order
  static int BuildIndexOf(std::string_view name);  // -1 when unknown
  // Switch at the end of this frame; false (and one log line) for an unknown scene.
  // One load is pending at a time and the last request stands: a request for
  // another scene replaces the pending one (a replaced asynchronous operation ends
  // as done without switching), and a request for the scene already pending is
  // ignored (an asynchronous one gets the pending operation).
  static bool LoadScene(std::string_view name);
  static bool LoadScene(int buildIndex);
  static AsyncOperation LoadSceneAsync(std::string_view name);
  static AsyncOperation LoadSceneAsync(int buildIndex);
  static const std::string& activeSceneName();
  static int activeSceneBuildIndex();
};

// Work a backend does while the first scenes load (decoding sounds, say): called
// once a frame by the loading scene's asynchronous load, returns the part done
// (0..1). Without any, loading is done at once.
void SetLoadingWork(std::function<float()> step);
float StepLoadingWork();

// The game sees the engine through this class's public part: booting a scene,
// stepping frames, the time, the active scene and the objects kept alive. The
// bookkeeping below it belongs to the engine's own objects, scenes and backends.
class Engine {
 public:
  static Engine& Get();

  Backend* backend() const { return backend_; }

  // Starts the scene with this build index (or name) at once, outside any frame.
  bool Boot(int buildIndex);
  bool Boot(std::string_view name);
  void Frame(double unscaledDt);
  // Destroys every object, routine, tween and schedule; time back to zero.
  void Reset();

  Scene* activeScene() const { return active_.get(); }
  std::vector<std::unique_ptr<SceneObject>>& persistentRoots() { return persistent_; }

  // Calls a hook, turning any error into one log line.
  static void Call(Component* c, void (Component::*hook)());

  // Time, read through Time.
  float dt = 0, unscaledDt = 0;
  double now = 0, unscaledNow = 0;
  float timeScale = 1;
  uint64_t frames = 0;

 private:
  // Hooks for the systems of other modules, run at their place in the frame.
  struct Systems {
    std::function<void()> sampleInput;
    std::function<void(float)> physics;
    std::function<void()> pointer;
    std::function<void(float)> particles;
    std::function<void()> draw;
    std::function<void()> afterFrame;
    std::function<void()> reset;
  };

  // Scene loading, driven through SceneManager.
  struct SceneDef {
    std::string name;
    std::function<void()> build;
    std::function<float()> prepare;
  };
  // The one pending load; op is set for an asynchronous request (or when one
  // joined a synchronous request for the same scene).
  struct PendingLoad {
    int index = -1;
    bool async = false;
    std::shared_ptr<AsyncOperation::State> op;
  };

  bool constructing() const { return constructing_ > 0; }
  void QueueStart(Component* c);
  void RegisterFrames(Component* c);
  void UnregisterFrames(Component* c);
  void Graveyard(std::unique_ptr<SceneObject> o) { graveyard_.push_back(std::move(o)); }
  void MarkForDestroy(SceneObject* o) { pendingDestroy_.push_back(Ref<SceneObject>(o)); }
  std::vector<std::unique_ptr<SceneObject>>& rootsForNewObjects();
  // Returns the pending operation (empty for a synchronous load nobody waits on).
  std::shared_ptr<AsyncOperation::State> RequestLoad(int index, bool async);
  void CancelPendingLoad();
  void SwitchTo(int index);

  void RunStarts();
  void DestroyPending();
  void LoadStep();
  void CompactBehaviours();

  std::vector<SceneDef> registry;
  PendingLoad pending;
  Backend* backend_ = nullptr;
  Systems systems_;
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<SceneObject>> persistent_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  // Every live behaviour in creation order, for the frame's draw and pointer systems.
  std::vector<Component*> behaviours_;
  bool behavioursDirty_ = false;
  std::vector<Ref<Component>> startQueue_;
  int constructing_ = 0;
  friend class SceneObject;
  friend class Component;
  friend class SceneManager;
  friend struct ConstructionScope;
  friend SceneObject* Instantiate(const SceneObject*, Vec3, SceneObject*);
  friend SceneObject* NewObject(std::string, SceneObject*);
  friend SceneObject* NewTemplate(std::string);
  friend void Destroy(SceneObject*);
  friend void DestroyNow(SceneObject*);
  friend void InstallBackend(Backend*);
};

// While alive, new objects and components get no hooks (a scene being built).
struct ConstructionScope {
  ConstructionScope() { ++Engine::Get().constructing_; }
  ~ConstructionScope() { --Engine::Get().constructing_; }
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace tt
