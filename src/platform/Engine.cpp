#include "platform/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Motion.h"
#include "platform/Tween.h"

namespace tt {

// ---- Time ----

float Time::deltaTime() { return Engine::Get().dt; }
float Time::unscaledDeltaTime() { return Engine::Get().unscaledDt; }
double Time::time() { return Engine::Get().now; }
double Time::unscaledTime() { return Engine::Get().unscaledNow; }
float Time::timeScale() { return Engine::Get().timeScale; }
void Time::SetTimeScale(float s) { Engine::Get().timeScale = std::max(0.f, s); }
uint64_t Time::frameCount() { return Engine::Get().frames; }

// ---- SceneManager ----

void SceneManager::Register(std::string name, std::function<void()> build, std::function<float()> prepare) {
  Engine& e = Engine::Get();
  for (auto& d : e.registry) {
    if (d.name == name) {
      d.build = std::move(build);
      d.prepare = std::move(prepare);
      return;
    }
  }
  e.registry.push_back({std::move(name), std::move(build), std::move(prepare)});
}

void SceneManager::ClearRegistry() { Engine::Get().registry.clear(); }
int SceneManager::sceneCount() { return static_cast<int>(Engine::Get().registry.size()); }

std::vector<std::string> SceneManager::sceneNames() {
  std::vector<std::string> names;
  for (const auto& d : Engine::Get().registry) names.push_back(d.name);
  return names;
}

int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& r = Engine::Get().registry;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {
// Built by appending: g++ 12 warns falsely on chains of string additions here.
void LogUnknown(std::string_view name, int index) {
  std::string line = "scene ";
  if (index >= 0) {
    line += '#';
    line += std::to_string(index);
  } else {
    line += '\'';
    line.append(name);
    line += '\'';
  }
  line += " is not registered; staying in '";
  line += SceneManager::activeSceneName();
  line += '\'';
  LogError(line);
}
}  // namespace

bool SceneManager::LoadScene(std::string_view name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    LogUnknown(name, -1);
    return false;
  }
  Engine::Get().RequestLoad(i, false);
  return true;
}

bool SceneManager::LoadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    LogUnknown({}, index);
    return false;
  }
  Engine::Get().RequestLoad(index, false);
  return true;
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    LogUnknown(name, -1);
    return {};
  }
  return LoadSceneAsync(i);
}

AsyncOperation SceneManager::LoadSceneAsync(int index) {
  if (index < 0 || index >= sceneCount()) {
    LogUnknown({}, index);
    return {};
  }
  return AsyncOperation(Engine::Get().RequestLoad(index, true));
}

const std::string& SceneManager::activeSceneName() {
  static const std::string none;
  Scene* s = Engine::Get().activeScene();
  return s ? s->name : none;
}

int SceneManager::activeSceneBuildIndex() {
  Scene* s = Engine::Get().activeScene();
  return s ? s->buildIndex : -1;
}

// ---- loading work ----

namespace {
std::function<float()>& LoadingWork() {
  static std::function<float()> w;
  return w;
}
}  // namespace

void SetLoadingWork(std::function<float()> step) { LoadingWork() = std::move(step); }
float StepLoadingWork() { return LoadingWork() ? LoadingWork()() : 1.f; }

// ---- Engine ----

Engine& Engine::Get() {
  static Engine e;
  return e;
}

void Engine::Call(Component* c, void (Component::*hook)()) {
  try {
    (c->*hook)();
  } catch (const std::exception& ex) {
    LogError(std::string("error in '") + (c->gameObject() ? c->gameObject()->name : "?") + "': " + ex.what());
  } catch (...) {
    LogError(std::string("unknown error in '") + (c->gameObject() ? c->gameObject()->name : "?") + "'");
  }
}

std::vector<std::unique_ptr<SceneObject>>& Engine::rootsForNewObjects() {
  if (!active_) active_ = std::make_unique<Scene>("", -1);
  return active_->roots;
}

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_ || !c->receivesFrames_) return;
  c->startQueued_ = true;
  startQueue_.push_back(Ref<Component>(c));
}

void Engine::RegisterFrames(Component* c) {
  c->frameIndex_ = static_cast<int32_t>(behaviours_.size());
  behaviours_.push_back(c);
}

void Engine::UnregisterFrames(Component* c) {
  if (c->frameIndex_ >= 0 && static_cast<size_t>(c->frameIndex_) < behaviours_.size() &&
      behaviours_[c->frameIndex_] == c) {
    behaviours_[c->frameIndex_] = nullptr;
    behavioursDirty_ = true;
  }
  c->frameIndex_ = -1;
}

void Engine::CompactBehaviours() {
  if (!behavioursDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < behaviours_.size(); ++r) {
    if (Component* c = behaviours_[r]) {
      c->frameIndex_ = static_cast<int32_t>(w);
      behaviours_[w++] = c;
    }
  }
  behaviours_.resize(w);
  behavioursDirty_ = false;
}

void Engine::RunStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Call(c, &Component::Start);
  }
  startQueue_.clear();
}

void Engine::DestroyPending() {
  // Destroying can mark more objects; take the list as it grows.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    if (SceneObject* o = pendingDestroy_[i].get()) DestroyNow(o);
  }
  pendingDestroy_.clear();
}

void Engine::SwitchTo(int index) {
  const SceneDef& def = registry[index];
  Trace("scene load " + def.name + " (#" + std::to_string(index) + ")");
  if (active_) {
    std::vector<SceneObject*> doomed;
    for (auto& o : active_->roots) doomed.push_back(o.get());
    for (auto& o : active_->templates) doomed.push_back(o.get());
    for (SceneObject* o : doomed) DestroyNow(o);
  }
  // Objects marked in the old scene are gone with it.
  pendingDestroy_.clear();
  std::unique_ptr<Scene> old = std::move(active_);
  active_ = std::make_unique<Scene>(def.name, index);
  {
    ConstructionScope building;
    try {
      if (def.build) def.build();
    } catch (const std::exception& ex) {
      LogError("error while building scene '" + def.name + "': " + ex.what());
    }
  }
  // A snapshot: waking an object can move roots (kept alive) or add new ones.
  std::vector<Ref<SceneObject>> roots;
  for (auto& r : active_->roots) roots.emplace_back(r.get());
  for (auto& ref : roots) {
    if (SceneObject* r = ref.get()) {
      r->liveRoot_ = true;
      r->RefreshActive();
    }
  }
  // Objects the new scene kept alive while it was being built.
  for (size_t i = 0; i < persistent_.size(); ++i) persistent_[i]->RefreshActive();
  graveyard_.clear();
}

std::shared_ptr<AsyncOperation::State> Engine::RequestLoad(int index, bool async) {
  if (pending.index == index) {
    // A second request for the same load (two reloads of a question) is one load.
    Trace("scene load " + registry[index].name + " already pending");
    if (async && !pending.op) {
      pending.op = std::make_shared<AsyncOperation::State>();
      pending.op->index = index;
    }
    return pending.op;
  }
  CancelPendingLoad();
  pending.index = index;
  pending.async = async;
  if (async) {
    pending.op = std::make_shared<AsyncOperation::State>();
    pending.op->index = index;
  }
  return pending.op;
}

void Engine::CancelPendingLoad() {
  // Whoever waits on a replaced load sees it end, without a switch.
  if (pending.op) pending.op->done = true;
  pending = {};
}

bool Engine::Boot(int index) {
  if (index < 0 || index >= static_cast<int>(registry.size())) {
    LogError("no scene #" + std::to_string(index) + " to start");
    return false;
  }
  SwitchTo(index);
  return true;
}

bool Engine::Boot(std::string_view name) {
  int i = SceneManager::BuildIndexOf(name);
  if (i < 0) {
    LogError("no scene '" + std::string(name) + "' to start");
    return false;
  }
  SwitchTo(i);
  return true;
}

void Engine::LoadStep() {
  if (pending.index < 0) return;
  // Taken off first: the new scene's building may ask for the next load.
  auto finish = [this] {
    PendingLoad p = std::move(pending);
    pending = {};
    SwitchTo(p.index);
    if (p.op) {
      p.op->progress = 1;
      p.op->done = true;
    }
  };
  if (!pending.async || pending.op->ready) {
    finish();
    return;
  }
  float f = 1;
  const auto& prepare = registry[pending.index].prepare;
  if (prepare) {
    try {
      f = prepare();
    } catch (const std::exception& ex) {
      LogError(std::string("error while preparing a scene: ") + ex.what());
      f = 1;
    }
  }
  f = std::clamp(f, 0.f, 1.f);
  pending.op->progress = 0.9f * f;
  if (f >= 1) pending.op->ready = true;
}

void Engine::Frame(double unscaled) {
  unscaledDt = static_cast<float>(unscaled);
  dt = static_cast<float>(unscaled * timeScale);
  unscaledNow += unscaled;
  now += dt;
  ++frames;

  Scheduler& sched = Scheduler::Get();
  if (systems_.sampleInput) systems_.sampleInput();
  if (systems_.physics) systems_.physics(dt);
  if (systems_.pointer) systems_.pointer();
  RunStarts();
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_) Call(c, &Component::Update);
  }
  sched.RunDue(now);
  Tween::Update(dt);
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_) Call(c, &Component::LateUpdate);
  }
  if (systems_.particles) systems_.particles(dt);
  if (systems_.draw) systems_.draw();
  sched.RunEndOfFrame();
  AudioSource::UpdateDucking();
  DestroyPending();
  CompactBehaviours();
  graveyard_.clear();
  LoadStep();
  CompactBehaviours();
  if (systems_.afterFrame) systems_.afterFrame();
}

void Engine::Reset() {
  std::vector<SceneObject*> doomed;
  if (active_) {
    for (auto& o : active_->roots) doomed.push_back(o.get());
    for (auto& o : active_->templates) doomed.push_back(o.get());
  }
  for (auto& o : persistent_) doomed.push_back(o.get());
  for (SceneObject* o : doomed) DestroyNow(o);
  pendingDestroy_.clear();
  graveyard_.clear();
  active_.reset();
  persistent_.clear();
  startQueue_.clear();
  Scheduler::Get().Reset();
  Tween::Reset();
  Motion::SetCalm(false);
  AudioMix::Reset();
  CompactBehaviours();
  behaviours_.clear();
  CancelPendingLoad();
  dt = unscaledDt = 0;
  now = unscaledNow = 0;
  timeScale = 1;
  frames = 0;
  if (systems_.reset) systems_.reset();
}

}  // namespace tt
