#pragma once
// A scene with one of every drawing component, for looking at the desktop backend
// and for its screenshot test.
namespace tt {

// "demo" moves (a spinning apple, a sliding slider, a flipping toggle, an animated
// rocket); "demo_still" is the same picture with nothing moving, for idle measurements.
// Both burst sparkles and play a sound where the screen is pressed.
void RegisterDemoScene();
void BuildDemoScene(bool moving);

}  // namespace tt
