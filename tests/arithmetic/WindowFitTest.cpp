// The scene's fit follows the window: after a resize to any shape, however odd,
// the background covers the view at the scale a scene opened at that shape has,
// the 4:3 area a child touches stays in view, and every bubble's free space lies
// inside the view with the bubbles in it.
#include "arithmetic/ArithmeticFixture.h"
#include "platform/Render.h"
#include "scenes/SceneKit.h"

namespace tt::test {
namespace {

struct Shape {
  int w, h;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class WindowFit : public ArithmeticFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  static constexpr float kEps = 1e-3f;
  static bool Inside(const Rect& in, const Rect& out) {
    return in.x >= out.x - kEps && in.y >= out.y - kEps && in.x + in.w <= out.x + out.w + kEps &&
           in.y + in.h <= out.y + out.h + kEps;
  }
  static Vec3 ScaleOf(const char* name) {
    SceneObject* o = FindObject(name);
    return o ? o->localScale : Vec3{};
  }
};

using WindowFitMenus = ArithmeticFixture;

TEST_P(WindowFit, AfterAResizeTheSceneFitsTheNewShape) {
  const Shape s = GetParam();
  backend.SetScreenSize(s.w, s.h);
  Open("addition_scene", "+");
  const Vec3 fresh = ScaleOf("Background"), freshBackdrop = ScaleOf("Backdrop");

  // Built at a very wide shape, then resized while the question is up.
  backend.SetScreenSize(1920, 60);
  Open("addition_scene", "+");
  backend.SetScreenSize(s.w, s.h);
  Step(3);

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const Rect view = cam->viewRect();
  EXPECT_NEAR(view.w / view.h, static_cast<float>(s.w) / static_cast<float>(s.h), 1e-3f);
  EXPECT_TRUE(Inside({-kit::kHalfWidth43, -5, 2 * kit::kHalfWidth43, 10}, view)) << "the 4:3 area";
  for (const char* name : {"Background", "Backdrop"}) {
    SceneObject* o = FindObject(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(Inside(view, o->GetComponent<SpriteRenderer>()->bounds())) << name << " covers the view";
  }
  EXPECT_NEAR(ScaleOf("Background").x, fresh.x, 1e-4f * fresh.x);
  EXPECT_NEAR(ScaleOf("Background").y, fresh.y, 1e-4f * fresh.y);
  EXPECT_NEAR(ScaleOf("Backdrop").x, freshBackdrop.x, 1e-4f * freshBackdrop.x);
  EXPECT_NEAR(ScaleOf("Backdrop").y, freshBackdrop.y, 1e-4f * freshBackdrop.y);

  const std::vector<SceneObject*> bubbles = Options();
  ASSERT_FALSE(bubbles.empty());
  RunFor(1);
  for (SceneObject* b : bubbles) {
    const auto* f = b->GetComponent<FloatingObj>();
    ASSERT_NE(f, nullptr);
    const float r = 0.75f;  // a bubble's radius round its centre's free space
    const Rect area{f->freeArea.x - r, f->freeArea.y - r, f->freeArea.w + 2 * r, f->freeArea.h + 2 * r};
    EXPECT_TRUE(Inside(area, view)) << b->name << "'s free space";
    const Vec3 p = b->position();
    EXPECT_TRUE(Inside({p.x - r, p.y - r, 2 * r, 2 * r}, view)) << b->name << " at " << p.x << ", " << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowFit,
                         ::testing::Values(Shape{1, 1}, Shape{2, 903}, Shape{1920, 60}, Shape{8000, 100},
                                           Shape{60, 1920}, Shape{1024, 768}, Shape{1280, 1024},
                                           Shape{2520, 1080}),
                         [](const auto& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// Built for one shape, shown at another: the menu's cards and the progress screen's
// panels stand where a build at the new shape puts them.
TEST_F(WindowFitMenus, CardsAndPanelsAreLaidOutAgainForTheNewShape) {
  struct Case {
    const char* scene;
    const char* object;
    Shape built, shown;
  };
  for (const Case c : {Case{"menu", "Canvas/AdditionCard", {1920, 1080}, {1024, 768}},
                       Case{"menu", "Canvas/AdditionCard", {1024, 768}, {2520, 1080}},
                       Case{"progress", "Canvas/ActivitiesPanel", {2520, 1080}, {1920, 1080}},
                       Case{"progress", "Canvas/ActivitiesPanel", {1440, 1080}, {2800, 1080}}}) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.object);
    backend.SetScreenSize(c.shown.w, c.shown.h);
    OpenScene(c.scene);
    SceneObject* fresh = FindObject(c.object);
    ASSERT_NE(fresh, nullptr);
    const Vec3 wantAt = fresh->localPosition, wantScale = fresh->localScale;

    backend.SetScreenSize(c.built.w, c.built.h);
    OpenScene(c.scene);
    backend.SetScreenSize(c.shown.w, c.shown.h);
    Step(2);
    SceneObject* o = FindObject(c.object);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(o->localPosition.x, wantAt.x, 1e-4f);
    EXPECT_NEAR(o->localPosition.y, wantAt.y, 1e-4f);
    EXPECT_NEAR(o->localScale.x, wantScale.x, 1e-4f);
    Engine::Get().Reset();
  }
}

}  // namespace
}  // namespace tt::test
