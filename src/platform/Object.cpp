/*
 * Carries scene objects through their life: creating, copying, placing, switching on and off,
 * reparenting and destroying them. A parent owns its children and a root is owned by the list
 * container_ points to, so a move takes the unique_ptr from one list to another. NewObject,
 * Instantiate, SetActive and SetParent end in RefreshActive, which sends Awake, OnEnable and
 * OnDisable down the tree. These hooks may change the tree in mid-walk, so the walks go by index
 * and check the flags again after calls.
 */
#include "platform/Object.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace tt {

namespace {
float Rad(float deg) { return deg * kPi / 180.f; }
// An axis scaled to 0 has lost its coordinate; answering 0 keeps infinity and NaN out of
// localPosition and localScale.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

// ---- Component ----

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // With the object inactive the stored flag is enough: RefreshActive reads enabled_ when the
  // object wakes and sends OnEnable then.
  if (!owner_ || !owner_->activeInHierarchy() || !awoken_ || destroyed_) return;
  if (on && !enableSent_) {
    enableSent_ = true;
    Engine::Call(this, &Component::OnEnable);
    Engine::Get().QueueStart(this);
  } else if (!on && enableSent_) {
    enableSent_ = false;
    Engine::Call(this, &Component::OnDisable);
  }
}

RoutineHandle Component::StartRoutine(Routine r) {
  if (!r.valid()) return {};
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) {
    LogError("routine not started: '" + (owner_ ? owner_->name : std::string("?")) + "' is inactive");
    return {};
  }
  return Scheduler::Get().Start(this, std::move(r));
}

void Component::StopAllRoutines() { Scheduler::Get().StopAllOf(this); }

void Component::Schedule(double delay, std::function<void()> fn) {
  if (destroyed_) return;
  Scheduler::Get().Schedule(this, Engine::Get().now + std::max(delay, 0.0), std::move(fn));
}

void Component::NoteRoutine(uint32_t slot, uint32_t gen) {
  // Forget finished ones now and then so the list stays short.
  if (routines_.size() >= 8) {
    std::erase_if(routines_, [](auto& r) { return !Scheduler::Get().IsRunning(r.first, r.second); });
  }
  routines_.emplace_back(slot, gen);
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}
SceneObject::~SceneObject() = default;

// Scales, then rotates, then shifts, and passes the result up to the parent until the root has
// applied its own. With scale 2, rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0),
// then (0, 2), then (5, 2).
Vec3 SceneObject::TransformPoint(Vec3 p) const {
  float r = Rad(localRotation), c = std::cos(r), s = std::sin(r);
  float x = p.x * localScale.x, y = p.y * localScale.y;
  Vec3 q{c * x - s * y + localPosition.x, s * x + c * y + localPosition.y,
         p.z * localScale.z + localPosition.z};
  return parent_ ? parent_->TransformPoint(q) : q;
}

// Undoes TransformPoint in reverse order, the outermost parent first. In the same example (5, 2)
// becomes (0, 2), then (2, 0), then (1, 0).
Vec3 SceneObject::InverseTransformPoint(Vec3 w) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(w) : w;
  p -= localPosition;
  float r = Rad(-localRotation), c = std::cos(r), s = std::sin(r);
  float x = c * p.x - s * p.y, y = s * p.x + c * p.y;
  return {SafeDiv(x, localScale.x), SafeDiv(y, localScale.y), SafeDiv(p.z, localScale.z)};
}

Vec3 SceneObject::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void SceneObject::SetPosition(Vec3 w) { localPosition = parent_ ? parent_->InverseTransformPoint(w) : w; }

float SceneObject::rotation() const { return localRotation + (parent_ ? parent_->rotation() : 0.f); }

void SceneObject::SetRotation(float deg) { localRotation = deg - (parent_ ? parent_->rotation() : 0.f); }

Vec3 SceneObject::lossyScale() const {
  return parent_ ? parent_->lossyScale().Scaled(localScale) : localScale;
}

SceneObject* SceneObject::root() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return const_cast<SceneObject*>(o);
}

bool SceneObject::isPersistent() const { return root()->persistent_; }
bool SceneObject::isTemplateTree() const {
  const SceneObject* r = root();
  return !r->liveRoot_ && !r->destroyed_;
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : *container_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

// Tries the children in order and goes on after a dead end: for "Panel/Close", a first Panel
// without a Close lets a second Panel answer. Inactive children match too.
SceneObject* SceneObject::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (const auto& c : children_) {
    if (c->name != head) continue;
    if (slash == std::string_view::npos) return c.get();
    if (SceneObject* f = c->Find(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

// The parent's cached flag already covers everything above it. A root has only liveRoot_ to go by,
// which keeps templates asleep whatever their activeSelf_ says.
bool SceneObject::ParentChainActive() const {
  if (parent_) return parent_->activeInHierarchy_;
  return liveRoot_;
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on || destroyed_) return;
  activeSelf_ = on;
  RefreshActive();
}

void SceneObject::RefreshActive() {
  if (Engine::Get().constructing() || destroyed_) return;
  bool now = activeSelf_ && ParentChainActive();
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& e = Engine::Get();
  if (now) {
    // The size is read each round because Awake may add components. Attach wakes such a newcomer
    // itself, and its awoken_ and enableSent_ flags then make this loop pass it by.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        Engine::Call(c, &Component::Awake);
      }
      // Awake may have switched its own object off or destroyed it.
      if (!activeInHierarchy_ || destroyed_) return;
      if (c->enabled_ && !c->enableSent_ && !c->destroyed_) {
        c->enableSent_ = true;
        Engine::Call(c, &Component::OnEnable);
        e.QueueStart(c);
      }
      if (!activeInHierarchy_ || destroyed_) return;
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (c->enableSent_) {
        c->enableSent_ = false;
        Engine::Call(c, &Component::OnDisable);
      }
      // Outside the check above, because StartRoutine asks only for an active object, so a
      // disabled component can own running routines.
      Scheduler::Get().StopAllOf(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    // A hook may have switched this object again. That nested call has already taken the children
    // to the newer state, so this walk has nothing left to do.
    if (activeInHierarchy_ != now || destroyed_) return;
    children_[i]->RefreshActive();
  }
}

// Takes ownership and links owner_ first, so OnAttach can reach the object. On an inactive object
// the component just waits, and RefreshActive sends Awake when the object first becomes active.
void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  raw->OnAttach();
  if (raw->receivesFrames_) Engine::Get().RegisterFrames(raw);
  if (activeInHierarchy_ && !Engine::Get().constructing()) {
    raw->awoken_ = true;
    Engine::Call(raw, &Component::Awake);
    if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) {
      raw->enableSent_ = true;
      Engine::Call(raw, &Component::OnEnable);
      Engine::Get().QueueStart(raw);
    }
  }
}

void SceneObject::SetParent(SceneObject* p, bool worldPositionStays) {
  if (p == parent_ || p == this || destroyed_) return;
  for (SceneObject* a = p; a; a = a->parent_) {
    if (a == this) return;  // would make a cycle
  }
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  auto& from = parent_ ? parent_->children_ : *container_;
  auto it = std::find_if(from.begin(), from.end(), [this](auto& u) { return u.get() == this; });
  if (it == from.end()) return;
  // Moved out first, since erasing the full unique_ptr would delete this object in the middle of
  // its own method.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  Engine& e = Engine::Get();
  if (p) {
    parent_ = p;
    container_ = nullptr;
    liveRoot_ = false;
    p->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    container_ = &e.rootsForNewObjects();
    liveRoot_ = true;
    container_->push_back(std::move(self));
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // The new local scale is the old world scale over the parent's: 6 under a parent of 3 gives 2,
    // and under a parent of 0 gives 0.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    localScale = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
  }
  RefreshActive();
}

// ---- creating and destroying ----

SceneObject* NewObject(std::string name, SceneObject* parent) {
  auto o = std::make_unique<SceneObject>(std::move(name));
  SceneObject* raw = o.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    auto& roots = Engine::Get().rootsForNewObjects();
    raw->container_ = &roots;
    raw->liveRoot_ = true;
    roots.push_back(std::move(o));
  }
  raw->RefreshActive();
  return raw;
}

SceneObject* NewTemplate(std::string name) {
  auto o = std::make_unique<SceneObject>(std::move(name));
  SceneObject* raw = o.get();
  Scene* s = Engine::Get().activeScene();
  auto& list = s ? s->templates : Engine::Get().persistentRoots();
  raw->container_ = &list;
  list.push_back(std::move(o));
  return raw;
}

// Copies the object, then its components, then its children, noting each original and its copy in
// map. References are left alone here: a component may point at something copied later, so
// RemapTree runs once the whole tree exists.
std::unique_ptr<SceneObject> SceneObject::CloneTree(const SceneObject* src, CloneMap& map) {
  auto o = std::make_unique<SceneObject>(src->name);
  o->localPosition = src->localPosition;
  o->localScale = src->localScale;
  o->localRotation = src->localRotation;
  o->activeSelf_ = src->activeSelf_;
  map.pairs.emplace_back(src, o.get());
  for (const auto& c : src->components_) {
    if (c->destroyed_) continue;
    Component* copy = c->CloneComponent();
    if (!copy) {
      const Component& kind = *c;  // typeid of a plain reference: no side effects for clang to warn about
      LogError(std::string("cannot copy a component of '") + src->name + "' (" + typeid(kind).name() + ")");
      continue;
    }
    map.pairs.emplace_back(c.get(), copy);
    o->Attach(std::unique_ptr<Component>(copy));
  }
  for (const auto& ch : src->children_) {
    auto cc = CloneTree(ch.get(), map);
    cc->parent_ = o.get();
    o->children_.push_back(std::move(cc));
  }
  return o;
}

void SceneObject::RemapTree(const CloneMap& map) {
  for (auto& c : components_) c->RemapRefs(map);
  for (auto& ch : children_) ch->RemapTree(map);
}

SceneObject* Instantiate(const SceneObject* original, Vec3 position, SceneObject* parent) {
  if (!original || original->destroyed_) return nullptr;
  CloneMap map;
  std::unique_ptr<SceneObject> copy;
  {
    ConstructionScope building;
    copy = SceneObject::CloneTree(original, map);
    copy->RemapTree(map);
  }
  SceneObject* raw = copy.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    auto& roots = Engine::Get().rootsForNewObjects();
    raw->container_ = &roots;
    raw->liveRoot_ = true;
    roots.push_back(std::move(copy));
  }
  raw->SetPosition(position);
  // World rotation 0, so under a parent turned by 30 degrees localRotation becomes -30. Position
  // and rotation come before RefreshActive, so Awake finds the object in place.
  raw->SetRotation(0);
  raw->RefreshActive();
  return raw;
}

// Ends the object and then its subtree, freeing nothing. destroyed_ goes up first, so a SetActive
// or SetParent from a hook returns at once; wasActive keeps the old state for deciding on
// OnDisable.
void SceneObject::DestroyTree() {
  destroyed_ = true;
  bool wasActive = activeInHierarchy_;
  activeInHierarchy_ = false;
  Engine& e = Engine::Get();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (c->enableSent_ && wasActive) {
      c->enableSent_ = false;
      Engine::Call(c, &Component::OnDisable);
    }
    if (c->awoken_) Engine::Call(c, &Component::OnDestroy);
    // After the hooks, because the component's destroyed_ is still false in them and a Schedule
    // call from OnDestroy is still accepted.
    Scheduler::Get().StopAllOf(c);
    Scheduler::Get().DropSchedulesOf(c);
    c->destroyed_ = true;
    c->OnDetach();
    if (c->receivesFrames_) e.UnregisterFrames(c);
    c->Kill();
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    if (!children_[i]->destroyed_) children_[i]->DestroyTree();
  }
  Kill();
}

void DestroyNow(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  obj->DestroyTree();
  auto& from = obj->parent_ ? obj->parent_->children_ : *obj->container_;
  // Looked up only after DestroyTree, whose hooks may have added or removed siblings and so moved
  // the entry.
  auto it = std::find_if(from.begin(), from.end(), [obj](auto& u) { return u.get() == obj; });
  if (it != from.end()) {
    std::unique_ptr<SceneObject> dead = std::move(*it);
    from.erase(it);
    dead->parent_ = nullptr;
    dead->container_ = nullptr;
    // Freeing it here could delete an object whose own hook is the caller, so Graveyard takes
    // ownership.
    Engine::Get().Graveyard(std::move(dead));
  }
}

void Destroy(SceneObject* obj) {
  if (obj && !obj->isDestroyed()) Engine::Get().MarkForDestroy(obj);
}

void KeepAlive(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  SceneObject* r = obj->root();
  if (r->persistent_ || !r->liveRoot_) return;
  auto& from = *r->container_;
  auto it = std::find_if(from.begin(), from.end(), [r](auto& u) { return u.get() == r; });
  if (it == from.end()) return;
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  auto& kept = Engine::Get().persistentRoots();
  r->container_ = &kept;
  r->persistent_ = true;
  kept.push_back(std::move(self));
}

namespace {
[[maybe_unused]] SceneObject* FindIn(const std::vector<std::unique_ptr<SceneObject>>& list,
                                     std::string_view name, bool includeInactive) {
  for (const auto& o : list) {
    if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    if (o->name == name) return o.get();
  }
  for (const auto& o : list) {
    if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    std::vector<std::unique_ptr<SceneObject>> none;
    for (size_t i = 0; i < o->childCount(); ++i) {
      SceneObject* c = o->child(i);
      if (c->isDestroyed() || (!includeInactive && !c->activeInHierarchy())) continue;
      if (c->name == name) return c;
    }
  }
  return nullptr;
}

// Depth-first, the object before its children. Stopping at an inactive object loses nothing, as
// nothing below it can be active either.
SceneObject* FindDeep(SceneObject* o, std::string_view name, bool includeInactive) {
  if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) return nullptr;
  if (o->name == name) return o;
  for (size_t i = 0; i < o->childCount(); ++i) {
    if (SceneObject* f = FindDeep(o->child(i), name, includeInactive)) return f;
  }
  return nullptr;
}
}  // namespace

// Searches the scene's roots before the persistent ones, so a name in both is found in the scene.
// A lone name matches at any depth; a path must start at a root: "/Canvas/Menu" loses its leading
// slash, then looks for a root Canvas and for Menu under it.
SceneObject* FindObject(std::string_view path, bool includeInactive) {
  Engine& e = Engine::Get();
  std::vector<std::vector<std::unique_ptr<SceneObject>>*> lists;
  if (e.activeScene()) lists.push_back(&e.activeScene()->roots);
  lists.push_back(&e.persistentRoots());
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    for (auto* l : lists) {
      for (auto& o : *l) {
        if (SceneObject* f = FindDeep(o.get(), path, includeInactive)) return f;
      }
    }
    return nullptr;
  }
  std::string_view head = path.substr(0, slash);
  for (auto* l : lists) {
    for (auto& o : *l) {
      if (o->isDestroyed() || o->name != head) continue;
      if (!includeInactive && !o->activeInHierarchy()) continue;
      SceneObject* f = o->Find(path.substr(slash + 1));
      // Find also returns inactive objects, so the result is checked here; when it fails, the next
      // root of that name is tried.
      if (f && (includeInactive || f->activeInHierarchy())) return f;
    }
  }
  return nullptr;
}

}  // namespace tt
