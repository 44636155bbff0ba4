#pragma once
// Bodies that fall, colliders that are hit by presses, and 3D boxes for overlap
// tests. Queries look only at enabled colliders on active objects.
//
// Front-most order: the object whose own Graphic has the higher sortingOrder (no
// Graphic counts as 0), then the smaller world z (the camera looks towards +z),
// then the collider registered later.
#include <cstdint>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

namespace physics_detail {
// Place in a registry; a copy starts unregistered.
struct RegSlot {
  int32_t index = -1;
  uint64_t seq = 0;  // registration order
  RegSlot() = default;
  RegSlot(const RegSlot&) {}
  RegSlot& operator=(const RegSlot&) { return *this; }
};
}  // namespace physics_detail

class Rigidbody2D : public Component {
 public:
  TT_COPYABLE(Rigidbody2D)
  Rigidbody2D() { SetReceivesFrames(false); }
  ~Rigidbody2D() override;
  Vec2 velocity;
  float gravityScale = 1;

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  friend struct Physics2D;
  physics_detail::RegSlot reg_;
};

class Collider2D : public Component {
 public:
  Collider2D() { SetReceivesFrames(false); }
  ~Collider2D() override;
  // Whether the world point is inside, whatever enabled() and activity say.
  virtual bool OverlapPoint(Vec2 world) const = 0;
  // The world rectangle round the shape (axis-aligned), for the key highlight.
  virtual Rect WorldBounds() const = 0;
  // Presses land anywhere in at least this size (world units, axis-aligned) round
  // the shape's centre: a finger's width where the picture is smaller (0: the shape).
  Vec2 minHitSize{0, 0};

 protected:
  void OnAttach() override;
  void OnDetach() override;
  // Whether the point is within minHitSize round the shape's centre.
  bool InLeast(Vec2 world) const;

 private:
  friend struct Physics2D;
  physics_detail::RegSlot reg_;
};

// A rectangle in local units; follows the object's position, rotation and scale.
class BoxCollider2D : public Collider2D {
 public:
  TT_COPYABLE(BoxCollider2D)
  Vec2 size{1, 1};
  Vec2 offset;
  bool OverlapPoint(Vec2 world) const override;
  Rect WorldBounds() const override;
};

class SpriteRenderer;

class PolygonCollider2D : public Collider2D {
 public:
  TT_COPYABLE(PolygonCollider2D)
  // Local outline. Empty: the quad of the current sprite of the SpriteRenderer on
  // this object, so the collider follows sprite changes.
  std::vector<Vec2> points;
  bool OverlapPoint(Vec2 world) const override;
  Rect WorldBounds() const override;

 private:
  const SpriteRenderer* Renderer() const;
  mutable Ref<SpriteRenderer> renderer_;  // saves a component search per query
};

// A 3D box in local units.
class BoxCollider : public Component {
 public:
  TT_COPYABLE(BoxCollider)
  BoxCollider() { SetReceivesFrames(false); }
  ~BoxCollider() override;
  Vec3 center;
  Vec3 size{1, 1, 1};
  // A press into the screen meets it anywhere in at least this size (world units,
  // axis-aligned) round its footprint's centre (0: the footprint).
  Vec2 minHitSize{0, 0};
  // Its x,y footprint in the world (what a press into the screen meets).
  Rect WorldFootprint() const;

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  friend struct Physics;
  physics_detail::RegSlot reg_;
};

struct Physics2D {
  static Vec2 gravity;  // world units per second squared
  // Every body on an active object: v += gravity * gravityScale * dt, then the
  // world position moves by v * dt (z unchanged).
  static void Step(float dt);
  // The front-most collider containing the point, or nullptr. Allocation-free.
  static Collider2D* OverlapPoint(Vec2 world);
  // Every collider containing the point, front-most first (out is cleared).
  static void OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out);
};

struct Physics {
  // Boxes whose closest point to the centre is within radius (at the radius counts).
  // out is cleared; registration order.
  static void OverlapSphere(Vec3 center, float radius, std::vector<BoxCollider*>& out);
  // The front-most box whose x,y footprint contains the point (a ray into the
  // screen); boxes tie on z by their front face.
  static BoxCollider* RaycastZ(Vec2 world);
};

}  // namespace tt
