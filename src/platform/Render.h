#pragma once
// The drawing model: what is drawn, in what order. Pixels come from a backend.
//
// World objects are drawn by sortingOrder (higher in front), then by depth (larger z
// is farther, drawn first), then in creation order. Objects under a Canvas are
// screen-space UI: drawn above every world object, canvas by canvas (sortingOrder),
// each in hierarchy order. UI positions and sizes are in the camera's world units.
#include <functional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Graphic.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };
enum class TextAlign { Left, Center, Right };

class SpriteRenderer : public Graphic {
 public:
  TT_COPYABLE(SpriteRenderer)
  const Sprite* sprite = nullptr;
  bool flipX = false;
  MaskInteraction maskInteraction = MaskInteraction::None;
  // World-space bounds of the drawn sprite (axis-aligned).
  Rect bounds() const;
};

// Sprites with mask interaction are drawn only inside (or outside) the bounds of
// the active masks.
class SpriteMask : public Component {
 public:
  TT_COPYABLE(SpriteMask)
  SpriteMask() { SetReceivesFrames(false); }
  const Sprite* sprite = nullptr;
  Rect bounds() const;
};

class TextBase : public Graphic {
 public:
  std::string text;
  float fontSize = 0.6f;  // the font's em size in world units (a line is about 1.2 of it)
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  std::string font = "andika";
};

// Text in the world (a label on a board, a number on a bubble).
class TextMesh : public TextBase {
 public:
  TT_COPYABLE(TextMesh)
};

// Marks its object's subtree as screen-space UI.
class Canvas : public Component {
 public:
  TT_COPYABLE(Canvas)
  Canvas() { SetReceivesFrames(false); }
  int sortingOrder = 0;
};

class UIText : public TextBase {
 public:
  TT_COPYABLE(UIText)
  Vec2 size{0, 0};  // wrap width (0: no wrapping)
};

class UIImage : public Graphic {
 public:
  TT_COPYABLE(UIImage)
  const Sprite* sprite = nullptr;
  Vec2 size{0, 0};  // world units; zero means the sprite's own size
  bool raycastTarget = true;
  // Presses count only where the picture's alpha is at least this (0: everywhere).
  float alphaHitTestMinimumThreshold = 0;
  // Presses land anywhere in at least this size (world units) round its centre,
  // whatever its scale: a control that grows in takes a tap where it is going to be.
  Vec2 minHitSize{0, 0};
  float fillAmount = 1;  // horizontal fill from the left (slider fills)
  Vec2 drawnSize() const;
  // World rectangle before rotation.
  Rect rect() const;
  // Whether a press at this world point lands on the image (its rectangle, and the
  // picture's alpha there when a threshold is set; anywhere in minHitSize).
  bool HitTest(Vec2 world) const;
};

// Reads a picture's alpha (0..1) at texture coordinates u, v (0..1, v from the top);
// a backend that holds the pixels installs one. Without one every pixel is opaque.
using AlphaSampler = float (*)(const Sprite& sprite, float u, float v);
void SetAlphaSampler(AlphaSampler sampler);

// A UI control that runs onClick when a press that began on it ends on it.
class Button : public Component {
 public:
  TT_COPYABLE(Button)
  std::function<void()> onClick;
  bool interactable = true;
  void Click();
};

class Slider : public Component {
 public:
  TT_COPYABLE(Slider)
  float minValue = 0, maxValue = 1;
  Ref<UIImage> fill;  // its fillAmount follows the value
  float value() const { return value_; }
  void SetValue(float v);
  void RemapRefs(const CloneMap& m) override { fill = m.Map(fill); }

 private:
  float value_ = 0;
};

class Toggle : public Component {
 public:
  TT_COPYABLE(Toggle)
  Ref<SceneObject> checkmark;  // shown while on
  std::function<void(bool)> onValueChanged;
  bool isOn() const { return isOn_; }
  // Sets the state; onValueChanged runs only when notify is true and it changed.
  void SetIsOn(bool on, bool notify = true);
  void Click() { SetIsOn(!isOn_); }
  void RemapRefs(const CloneMap& m) override { checkmark = m.Map(checkmark); }

 private:
  bool isOn_ = false;
};

// A small CPU particle system: bursts of sprites that fly, fall and fade.
class ParticleSystem : public Component {
 public:
  TT_COPYABLE(ParticleSystem)
  ParticleSystem() { SetReceivesFrames(false); }
  const Sprite* sprite = nullptr;
  int burstCount = 20;
  float lifetime = 0.8f;
  float speedMin = 2, speedMax = 5;
  float spreadDegrees = 360;  // cone around straight up
  float gravity = 4;          // world units per second squared, downwards
  float startSize = 0.35f, endSize = 0.1f;
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  int sortingOrder = 50;
  bool playOnAwake = false;
  bool worldSpace = true;  // particles stay where they were emitted

  struct Particle {
    Vec3 pos;
    Vec2 vel;
    float age, life, spin, angle;
  };
  void Play();
  void Stop();  // no new particles; live ones finish
  void Clear();
  bool isPlaying() const { return !particles.empty(); }
  std::vector<Particle> particles;
  void Simulate(float dt);

 protected:
  void OnAttach() override;
  void OnDetach() override;
  void Awake() override {
    if (playOnAwake) Play();
  }
};

// Cycles a sprite renderer through frames while enabled; hides it when off.
class SpriteAnimation : public Component {
 public:
  TT_COPYABLE(SpriteAnimation)
  std::vector<const Sprite*> frames;
  float framesPerSecond = 12;
  Ref<SpriteRenderer> target;  // default: the renderer on this object
  bool hideWhenOff = true;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapRefs(const CloneMap& m) override { target = m.Map(target); }

 private:
  SpriteRenderer* Target();
  float t_ = 0;
};

// The immediate-mode pass: OnGUI hooks draw textures over screen rectangles
// (pixels from the bottom-left), after everything else. Each hook starts with
// white and depth 0.
struct GUI {
  static Color color;
  static int depth;  // lower depth is drawn on top
  static void DrawTexture(Rect screenPixels, const Sprite* texture);
};

// ---- what a backend draws -------------------------------------------------

struct DrawItem {
  enum class Kind { Sprite, Text, Overlay } kind = Kind::Sprite;
  const Sprite* sprite = nullptr;
  const TextBase* text = nullptr;
  Vec3 position;       // world position of the pivot (overlay: unused)
  float rotation = 0;  // degrees
  Vec2 size;           // world units, scale applied
  Color color;
  bool flipX = false;
  float fillAmount = 1;
  bool clip = false;
  Rect clipRect;    // world units (overlay: pixels)
  Rect screenRect;  // overlay only
  float wrapWidth = 0;
  bool ui = false;
  bool particle = false;  // one of a particle system's: its size changes as it lives
};

struct DrawList {
  std::vector<DrawItem> items;
  // At no alpha now (a title about to fade in): never drawn, but read and scaled
  // with a frame held back for its pictures, so that its first frame has them.
  std::vector<DrawItem> waiting;
};

// Fills the list with everything visible in the active scene and kept objects, in
// drawing order, then the immediate-mode pass.
void BuildDrawList(DrawList& out);

// Every live particle system (the engine's particle step).
void SimulateParticles(float dt);

}  // namespace tt
