#pragma once
// How a robot player (and the gallery) reads a question off the scene graph. Each
// activity's descriptor (core/Activity.h) gives its look, written beside it in the
// activity's folder. A look reads names, texts, scales, colliders and what a press
// would reach; it never calls the game's components.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

// What an activity's look sees of its question; the robot decides which to touch.
struct Look {
  bool open = false;          // a question waits for its answer
  std::string question;       // what is asked (a new one starts the question's clock)
  std::optional<Vec3> right;  // where a touch would give the answer now
  std::optional<Vec3> wrong;  // where a touch would give a wrong answer now
  // Pieces are dragged, not tapped: from right (wrong) to here (with --input taps,
  // the piece tapped, then here).
  std::optional<Vec3> rightTo, wrongTo;
  int triedWrong = 0;  // wrong answers the scene shows as given
  // A wrong piece goes home and leaves nothing to see: the try counts once made.
  bool wrongCountsWhenMade = false;
  bool done = false;  // nothing more to do here: home
};

// The looks' eyes: where things are on the screen and what a press there would reach.
namespace look {

Vec2 ScreenOf(Vec3 world);
Vec3 WorldOf(Vec2 screen);
// Inside the camera's view, margin world units in from its edges.
bool InView(Vec3 world, float margin = 0.3f);
// A screen-space image that takes presses lies under this world point (a control
// or a panel: the press goes there and not into the scene).
bool UnderUI(Vec2 world);
// A press at world point p reaches this object: its collider (or a child's) is the
// front-most there and nothing of the UI lies above.
bool Reaches(const SceneObject* target, Vec3 p);
// An active control (button or toggle) by path that a tap would work.
SceneObject* Control(std::string_view path);
// A number shown by a text on the object or its children; nullopt while it shows
// none ("?" or nothing yet).
std::optional<int> ShownNumber(const SceneObject* o);

}  // namespace look

}  // namespace tt
