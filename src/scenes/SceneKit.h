#pragma once
// Small helpers the scene files build their objects with.
#include <functional>
#include <string>

#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt {
class MenuController;
}

namespace tt::kit {

// Reference layout: 10 units high; what a child touches stays within x ±6.6 (4:3).
inline constexpr float kHalfWidth43 = 6.6f;

// A picture by name; a missing one logs a line and gives nullptr (drawn as nothing).
const Sprite* Pic(const std::string& name);
const AudioClip* Clip(const std::string& name);

// "Main Camera" at (0, 0, -10), orthographic size 5.
SceneObject* MainCamera();
// A picture that covers the view at every aspect from 4:3 to 21:9, behind everything,
// over a backdrop of its sky colour stretched to the view's every edge.
SceneObject* Background(const std::string& picture);
// A picture a child may poke for fun: it shakes, zooms or jumps, inside a window of
// maskSize around it, and answers nothing else (a 3D collider: activities and the
// reward scene cast for 2D ones).
SceneObject* Decoration(const std::string& name, const std::string& picture, Vec3 pos, float scale,
                        Vec2 maskSize, int order, float mm = 12);

SceneObject* SpriteObject(const std::string& name, const Sprite* sprite, Vec3 pos, int order,
                          SceneObject* parent = nullptr);
TextMesh* Text(const std::string& name, const std::string& text, Vec3 pos, float size, Color color, int order,
               SceneObject* parent = nullptr);

// A screen-space canvas root.
SceneObject* UICanvas(const std::string& name, int order);
UIImage* Image(SceneObject* parent, const std::string& name, const Sprite* sprite, Vec3 pos,
               Vec2 size = {0, 0});
UIText* Label(SceneObject* parent, const std::string& name, const std::string& text, Vec3 pos, float size,
              Color color = {0.2f, 0.2f, 0.3f, 1}, bool bold = true);
// An image that runs onClick when tapped.
Button* ImageButton(SceneObject* parent, const std::string& name, const Sprite* sprite, Vec3 pos, Vec2 size,
                    std::function<void()> onClick);

// On a phone's small screen, the object's hit area (its UI image's or its 2D
// colliders') at least mm millimetres across: 12 for what a child plays with, 9 for
// the rest (effects/FingerSize.h). Returns the object.
inline constexpr float kPlayMm = 12, kShellMm = 9;
SceneObject* Finger(SceneObject* o, float mm = kPlayMm);

// Runs fit once the scene is built and again at every change of the screen: for a
// layout that differs on a phone's small screen (Screen::small) or follows the
// view's width. Everything fit moves it must reach through Refs.
void FitToScreen(std::function<void()> fit);
// Half the width of MainCamera's view, world units (the 4:3 area's on a screen narrower).
float ViewHalfWidth();

// The MenuController of a scene, on its own object.
MenuController* Navigation(SceneObject* parent = nullptr);
// The home button in the top-left corner of the 4:3 area, bound to HomeButtonClicked.
// The corner buttons are round: a press on their clear corners (a bubble or balloon
// passing there) is not theirs.
Button* HomeButton(SceneObject* canvas, MenuController* menu);

// What every activity scene has around its play: the camera, the background, the
// scene's MenuController, a canvas with the home button and, in the top-right
// corner, the speaker button that says the question again, and the Prompter that
// says it to a child left alone (for a scene of an activity's descriptor:
// core/Activity.h).
struct Surroundings {
  SceneObject* camera;
  MenuController* menu;
  SceneObject* canvas;
};
Surroundings ActivitySurroundings(const std::string& background);

inline constexpr Color kInk{0.22f, 0.2f, 0.32f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

}  // namespace tt::kit
