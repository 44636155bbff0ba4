// Colliders hit by presses, front-most order, 3D boxes and falling bodies.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/EngineFixture.h"

namespace tt::test {
namespace {

class PhysicsTest : public EngineFixture {
 protected:
  void Boot(std::function<void()> build) {
    SceneManager::Register("t", std::move(build));
    Engine::Get().Boot(0);
  }
  static std::string NameAt(Vec2 p) {
    Collider2D* c = Physics2D::OverlapPoint(p);
    return c ? c->gameObject()->name : "-";
  }
};

// An object with a unit box collider; sortingOrder set through a renderer.
SceneObject* Box(std::string name, Vec3 pos, std::optional<int> order = std::nullopt) {
  SceneObject* o = NewObject(std::move(name));
  o->localPosition = pos;
  if (order) o->AddComponent<SpriteRenderer>()->sortingOrder = *order;
  o->AddComponent<BoxCollider2D>();
  return o;
}

struct FrontCase {
  std::optional<int> orderA;
  float zA;
  std::optional<int> orderB;
  float zB;
  std::string front;  // a is registered first
};

TEST_F(PhysicsTest, FrontMostIsHigherOrderThenNearerZThenLater) {
  const FrontCase cases[] = {
      {1, 5, 0, 0, "a"},  // order beats a nearer z
      {0, 0, 2, 3, "b"},
      {0, -1, 0, 0, "a"},  // equal order: nearer z
      {0, 0, 0, -1, "b"},
      {0, 0, 0, 0, "b"},               // equal both: later
      {std::nullopt, 0, -1, -5, "a"},  // no graphic counts as 0
      {std::nullopt, 0, std::nullopt, 0, "b"},
  };
  for (const auto& c : cases) {
    Engine::Get().Reset();
    SceneManager::ClearRegistry();
    Boot([&] {
      Box("a", {0, 0, c.zA}, c.orderA);
      Box("b", {0.2f, 0, c.zB}, c.orderB);
    });
    std::string back = c.front == "a" ? "b" : "a";
    SCOPED_TRACE(c.front);
    EXPECT_EQ(NameAt({0.1f, 0}), c.front);
    std::vector<Collider2D*> all;
    Physics2D::OverlapPointAll({0.1f, 0}, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->gameObject()->name, c.front);
    EXPECT_EQ(all[1]->gameObject()->name, back);
    EXPECT_EQ(NameAt({5, 5}), "-");
  }
}

TEST_F(PhysicsTest, DisabledCollidersInactiveObjectsAndTemplatesAreNotHit) {
  SceneObject *a = nullptr, *parent = nullptr, *proto = nullptr;
  Boot([&] {
    a = Box("a", {0, 0, 0});
    parent = NewObject("parent");
    Box("child", {3, 0, 0})->SetParent(parent);
    proto = NewTemplate("proto");
    proto->AddComponent<BoxCollider2D>();
  });
  EXPECT_EQ(NameAt({0, 0}), "a");
  EXPECT_EQ(NameAt({3, 0}), "child");

  a->GetComponent<BoxCollider2D>()->SetEnabled(false);
  parent->SetActive(false);
  EXPECT_EQ(NameAt({0, 0}), "-");
  EXPECT_EQ(NameAt({3, 0}), "-");
  a->GetComponent<BoxCollider2D>()->SetEnabled(true);
  parent->SetActive(true);
  EXPECT_EQ(NameAt({0, 0}), "a");
  EXPECT_EQ(NameAt({3, 0}), "child");

  EXPECT_EQ(NameAt({-6, 0}), "-");  // the template sits at the origin too, but far from here
  a->SetActive(false);
  EXPECT_EQ(NameAt({0, 0}), "-");  // the template is never hit
  SceneObject* copy = Instantiate(proto, {-6, 0, 0});
  EXPECT_EQ(NameAt({-6, 0}), "proto");
  EXPECT_EQ(Physics2D::OverlapPoint({-6, 0})->gameObject(), copy);
}

TEST_F(PhysicsTest, BoxFollowsPositionRotationScaleAndOffset) {
  SceneObject* o = nullptr;
  Boot([&] {
    SceneObject* parent = NewObject("parent");
    parent->localScale = {2, 1, 1};
    o = NewObject("o", parent);
    o->localPosition = {1.5f, 1, 0};  // world (3, 1)
    o->localRotation = 90;            // local x points along world y
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = {2, 1};
    box->offset = {0.5f, 0};
  });
  // Turned 90 degrees, the box's local x (length 2, shifted 0.5) runs along world
  // y from 0.5 to 2.5; its local y (length 1) along world x, stretched to 2 by
  // the parent.
  struct Case {
    Vec2 p;
    bool hit;
  };
  const Case cases[] = {
      {{3, 1.5f}, true},    {{3, 2.4f}, true},     {{3, 0.6f}, true},
      {{3, 2.6f}, false},   {{3, 0.4f}, false},    {{3.9f, 1.5f}, true},
      {{2.1f, 1.5f}, true}, {{4.1f, 1.5f}, false}, {{1.9f, 1.5f}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Physics2D::OverlapPoint(c.p) != nullptr, c.hit) << c.p.x << "," << c.p.y;
  }
  o->localScale = {0, 1, 1};  // squashed flat: nothing to press
  EXPECT_EQ(Physics2D::OverlapPoint({3, 1.5f}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 1}), nullptr);
}

TEST_F(PhysicsTest, PolygonDefaultOutlineFollowsTheSprite) {
  const Sprite* small = Assets::AddSprite("phys_small", 108, 108, 108);  // 1 x 1
  const Sprite* wide = Assets::AddSprite("phys_wide", 432, 108, 108);    // 4 x 1
  SceneObject* o = nullptr;
  SpriteRenderer* r = nullptr;
  Boot([&] {
    o = NewObject("fruit");
    o->localPosition = {2, 0, 0};
    r = o->AddComponent<SpriteRenderer>();
    o->AddComponent<PolygonCollider2D>();
  });
  EXPECT_EQ(NameAt({2, 0}), "-");  // no sprite yet
  r->sprite = small;
  EXPECT_EQ(NameAt({2.4f, 0.4f}), "fruit");
  EXPECT_EQ(NameAt({3.5f, 0}), "-");
  r->sprite = wide;
  EXPECT_EQ(NameAt({3.9f, 0}), "fruit");
  EXPECT_EQ(NameAt({2, 0.6f}), "-");
  o->localScale = {1, 2, 1};
  EXPECT_EQ(NameAt({2, 0.9f}), "fruit");
}

TEST_F(PhysicsTest, PolygonWithPointsUsesItsOutline) {
  Boot([&] {
    SceneObject* o = NewObject("tri");
    o->localPosition = {1, 1, 0};
    o->localScale = {2, 2, 1};
    o->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {0, 1}};  // world (1,1) (3,1) (1,3)
  });
  EXPECT_EQ(NameAt({1.5f, 1.5f}), "tri");
  EXPECT_EQ(NameAt({2.9f, 1.05f}), "tri");
  EXPECT_EQ(NameAt({2.5f, 2.5f}), "-");
  EXPECT_EQ(NameAt({0.9f, 1.5f}), "-");
}

TEST_F(PhysicsTest, OverlapSphereAtItsRadiusEdge) {
  BoxCollider* box = nullptr;
  Boot([&] {
    box = NewObject("box")->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};  // closest face at x = 1
  });
  struct Case {
    float radius;
    bool hit;
  };
  const Case cases[] = {{2.001f, true}, {2, true}, {1.999f, false}};
  std::vector<BoxCollider*> out;
  for (const auto& c : cases) {
    Physics::OverlapSphere({3, 0, 0}, c.radius, out);
    EXPECT_EQ(out.size(), c.hit ? 1u : 0u) << c.radius;
  }
  box->gameObject()->localRotation = 45;  // corner now at x = sqrt(2)
  Physics::OverlapSphere({3, 0, 0}, 1.6f, out);
  EXPECT_EQ(out.size(), 1u);
  box->SetEnabled(false);
  Physics::OverlapSphere({0, 0, 0}, 5, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(PhysicsTest, RaycastZHitsTheNearestFootprint) {
  BoxCollider *a = nullptr, *b = nullptr, *c = nullptr;
  Boot([&] {
    a = NewObject("a")->AddComponent<BoxCollider>();  // front face z = -0.5
    SceneObject* ob = NewObject("b");
    ob->localPosition = {0.5f, 0, 1};
    b = ob->AddComponent<BoxCollider>();
    b->size = {1, 1, 4};  // front face z = -1: nearer than a although its centre is farther
    SceneObject* oc = NewObject("c");
    oc->localPosition = {5, 0, 0};
    oc->localRotation = 90;
    c = oc->AddComponent<BoxCollider>();
    c->size = {3, 0.5f, 1};  // rotated: tall and thin
  });
  EXPECT_EQ(Physics::RaycastZ({0.2f, 0}), b);
  EXPECT_EQ(Physics::RaycastZ({-0.4f, 0}), a);
  EXPECT_EQ(Physics::RaycastZ({5, 1.4f}), c);
  EXPECT_EQ(Physics::RaycastZ({5.4f, 0}), nullptr);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Physics::RaycastZ({0.2f, 0}), a);
}

TEST_F(PhysicsTest, BodiesFallWithTheirGravityScale) {
  struct Case {
    float scale;
    Vec3 parentScale;
  };
  const Case cases[] = {{1, {1, 1, 1}}, {0.5f, {1, 1, 1}}, {-1, {1, 1, 1}}, {0, {1, 1, 1}}, {1, {3, 3, 1}}};
  for (const auto& c : cases) {
    Engine::Get().Reset();
    SceneManager::ClearRegistry();
    SceneObject *o = nullptr, *idle = nullptr;
    Rigidbody2D* body = nullptr;
    Boot([&] {
      SceneObject* parent = NewObject("parent");
      parent->localScale = c.parentScale;
      o = NewObject("o", parent);
      o->SetPosition({1, 2, 4});
      body = o->AddComponent<Rigidbody2D>();
      body->gravityScale = c.scale;
      body->velocity = {0.5f, 0};
      idle = NewObject("idle");
      idle->AddComponent<Rigidbody2D>();
      idle->SetActive(false);
    });
    const float dt = 0.01f;
    const int n = 100;
    for (int i = 0; i < n; ++i) Physics2D::Step(dt);
    float g = Physics2D::gravity.y * c.scale;
    SCOPED_TRACE(c.scale);
    EXPECT_NEAR(body->velocity.y, g * n * dt, 1e-3f);
    EXPECT_NEAR(body->velocity.x, 0.5f, 1e-6f);
    Vec3 p = o->position();  // world units whatever the parent's scale
    EXPECT_NEAR(p.y, 2 + g * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(p.x, 1 + 0.5f * n * dt, 1e-3f);
    EXPECT_FLOAT_EQ(p.z, 4);
    if (c.scale > 0) {
      EXPECT_LT(p.y, 2);
    } else if (c.scale < 0) {
      EXPECT_GT(p.y, 2);
    }
    EXPECT_EQ(idle->position(), Vec3(0, 0, 0));
  }
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveNoCollider) {
  std::vector<SceneObject*> objs;
  SceneObject *box3d = nullptr, *body = nullptr;
  Boot([&] {
    // append, not "o" + ...: g++ 12 at -O3 warns falsely (stringop-overflow) on the insert at the front.
    for (int i = 0; i < 100; ++i)
      objs.push_back(Box(std::string("o").append(std::to_string(i)), {float(i % 10), 0, 0}));
    box3d = NewObject("box3d");
    box3d->AddComponent<BoxCollider>();
    body = NewObject("body");
    body->AddComponent<Rigidbody2D>();
  });
  EXPECT_EQ(NameAt({0, 0}), "o90");  // the latest of the ten at x = 0
  DestroyNow(objs[90]);
  EXPECT_EQ(NameAt({0, 0}), "o80");
  // Enough removals to compact the registry; order must survive.
  for (int i = 0; i < 80; ++i) DestroyNow(objs[i]);
  EXPECT_EQ(NameAt({0, 0}), "o80");
  EXPECT_EQ(NameAt({1, 0}), "o91");
  std::vector<Collider2D*> all;
  Physics2D::OverlapPointAll({3, 0}, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->gameObject()->name, "o93");
  EXPECT_EQ(all[1]->gameObject()->name, "o83");
  Destroy(objs[93]);  // at the end of the frame
  Step();
  EXPECT_EQ(NameAt({3, 0}), "o83");

  DestroyNow(box3d);
  DestroyNow(body);
  EXPECT_EQ(Physics::RaycastZ({0, 0}), nullptr);
  Physics2D::Step(0.1f);  // must not touch the dead body
  Engine::Get().Reset();
  EXPECT_EQ(NameAt({1, 0}), "-");
}

}  // namespace
}  // namespace tt::test
