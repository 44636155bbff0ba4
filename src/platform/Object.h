#pragma once
// Scene objects and the script components attached to them.
//
// Activation: an object is active in the hierarchy when it and all its parents are
// active and it belongs to a live scene (templates never are). A component is
// created ("on creation", Awake) the first time its object is active in the
// hierarchy, then enabled (OnEnable) and started (Start) before its first frame.
// Deactivating an object sends OnDisable, stops the routines of its components
// and suspends their frame, press and release hooks; its colliders are not hit and
// its renderers not drawn. Tweens on it and scheduled calls of its components go
// on (they end only when the object or component is destroyed), so a hide tween
// that deactivates its object at the end still completes. Reactivating sends
// OnEnable again; Start never runs twice.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace tt {

class SceneObject;
class Scene;
struct CloneMap;
SceneObject* Instantiate(const SceneObject* original, Vec3 position, SceneObject* parent);
void DestroyNow(SceneObject* obj);
void KeepAlive(SceneObject* obj);
SceneObject* NewObject(std::string name, SceneObject* parent);
SceneObject* NewTemplate(std::string name);

class Component : public Trackable {
 public:
  Component() = default;
  // A copy takes the settings of the original, none of its run-time state.
  Component(const Component& o) : Trackable(o), enabled_(o.enabled_), receivesFrames_(o.receivesFrames_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject* gameObject() const { return owner_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Hooks, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnMouseDown() {}  // a press began on this object's collider
  virtual void OnMouseUp() {}    // that press ended, wherever the pointer is
  virtual void OnFocus() {}      // the key highlight came to this object (platform/Focus.h)
  virtual void OnGUI() {}        // immediate-mode drawing pass

  // Timed routines owned by this component. Starting one on an inactive object
  // does nothing (one log line).
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle h) { h.Stop(); }
  void StopAllRoutines();
  // Runs fn after delay scaled seconds; dropped if this component is destroyed first.
  void Schedule(double delay, std::function<void()> fn);

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Copies for template instances; components without it cannot be copied.
  virtual Component* CloneComponent() const { return nullptr; }
  // Points references into the copied subtree at the copies.
  virtual void RemapRefs(const CloneMap&) {}

  // Engine bookkeeping.
  void NoteRoutine(uint32_t slot, uint32_t gen);
  std::vector<std::pair<uint32_t, uint32_t>> TakeRoutines() { return std::exchange(routines_, {}); }
  bool started() const { return started_; }

 protected:
  // Engine data components (renderers, colliders) take no frame hooks.
  void SetReceivesFrames(bool v) { receivesFrames_ = v; }
  // Registration with engine systems; called on attach and on destruction.
  virtual void OnAttach() {}
  virtual void OnDetach() {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool receivesFrames_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  int32_t frameIndex_ = -1;
  std::vector<std::pair<uint32_t, uint32_t>> routines_;
};

// Lets a component be copied onto template instances.
#define TT_COPYABLE(Type) \
  ::tt::Component* CloneComponent() const override { return new Type(*this); }

class SceneObject : public Trackable {
 public:
  explicit SceneObject(std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z

  // World transform.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float degrees);
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  SceneObject* parent() const { return parent_; }
  void SetParent(SceneObject* p, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  int siblingIndex() const;
  // A descendant by a path of names ("Panel/Close").
  SceneObject* Find(std::string_view path) const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // This object first, then its children depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplateTree()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_) {
      if (!includeInactive && !ch->activeSelf_) continue;
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeSelf_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    for (const auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool isPersistent() const;
  bool isTemplateTree() const;
  bool isDestroyed() const { return destroyed_; }
  SceneObject* root() const;

 private:
  friend class Engine;
  friend class Component;
  friend SceneObject* Instantiate(const SceneObject*, Vec3, SceneObject*);
  friend void DestroyNow(SceneObject*);
  friend void KeepAlive(SceneObject*);
  friend SceneObject* NewObject(std::string, SceneObject*);
  friend SceneObject* NewTemplate(std::string);
  static std::unique_ptr<SceneObject> CloneTree(const SceneObject* src, CloneMap& map);
  void RemapTree(const CloneMap& map);
  void DestroyTree();
  void Attach(std::unique_ptr<Component> c);
  void RefreshActive();
  bool ParentChainActive() const;

  SceneObject* parent_ = nullptr;
  // Where a root object lives (a scene's roots, templates, kept-alive roots).
  std::vector<std::unique_ptr<SceneObject>>* container_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool liveRoot_ = false;  // set on roots of a running scene or kept alive
  bool persistent_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}

// Object ↔ copy pairs made while copying a template.
struct CloneMap {
  std::vector<std::pair<const Trackable*, Trackable*>> pairs;
  template <class T>
  Ref<T> Map(const Ref<T>& r) const {
    T* p = r.get();
    if (!p) return r;
    for (auto& [from, to] : pairs) {
      if (from == p) return Ref<T>(static_cast<T*>(to));
    }
    return r;
  }
};

// ---- creating and destroying ----------------------------------------------

// A new object in the running scene (or under parent).
SceneObject* NewObject(std::string name, SceneObject* parent);
inline SceneObject* NewObject(std::string name) { return NewObject(std::move(name), nullptr); }
// A template: an inactive object outside the scene, copied by Instantiate; it
// lives as long as the scene that made it.
SceneObject* NewTemplate(std::string name);
// A copy of a template (or any object) at a world position, no rotation.
inline SceneObject* Instantiate(const SceneObject* original, Vec3 position) {
  return Instantiate(original, position, nullptr);
}
// Destroyed at the end of the frame.
void Destroy(SceneObject* obj);
// Destroyed now: handles die, hooks run, it is gone from the scene at once.
void DestroyNow(SceneObject* obj);
// Survives every later scene load (moves a root there; a child's root goes with it).
void KeepAlive(SceneObject* obj);
// An active object by name, or by a path from a root ("Canvas/Menu/Title").
SceneObject* FindObject(std::string_view path, bool includeInactive = false);

}  // namespace tt
