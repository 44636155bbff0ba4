#pragma once
// The orthographic camera and the screen. Screen points are pixels from the
// bottom-left corner, with z the depth in front of the camera; viewport points
// run from 0 to 1.
#include <cstdint>

#include "platform/Math.h"
#include "platform/Object.h"

namespace tt {

struct Screen {
  static int width();
  static int height();
  static void SetSize(int w, int h);  // the backend tells the engine
  // Counts the changes of size: what is laid out from the screen's shape compares
  // it with the count it was laid out at.
  static uint64_t changes();
  // Pixels to the inch as the backend knows them (0: not known). A change counts
  // as a change of size: what is sized in millimetres follows it.
  static float pixelsPerInch();
  static void SetPixelsPerInch(float ppi);
  // The screen's height in millimetres (0 when its density is not known).
  static float heightMm();
  // A phone's screen: less than kSmallBelowMm high. Layouts grow their targets there;
  // on anything larger, or of unknown density, they stay as they are.
  static constexpr float kSmallBelowMm = 90;
  static bool small();
};

class Camera : public Component {
 public:
  TT_COPYABLE(Camera)
  Camera() { SetReceivesFrames(false); }
  float orthographicSize = 5;  // half the view height in world units
  // Half a width kept in view, world units: on a screen narrower than that at
  // orthographicSize, the view grows taller instead (0: none).
  float keptHalfWidth = 0;
  Color backgroundColor{0.55f, 0.8f, 0.95f, 1};

  // The camera of the running scene (the first one enabled), or nullptr.
  static Camera* main();

  float aspect() const;
  // Half the view height as the screen's shape makes it: orthographicSize, or more
  // to keep keptHalfWidth in view.
  float halfHeight() const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // World rectangle seen by the camera.
  Rect viewRect() const;

 protected:
  void OnAttach() override;
  void OnDetach() override;
};

}  // namespace tt
