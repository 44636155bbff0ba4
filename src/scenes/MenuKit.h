#pragma once
// The menu's pieces: its dialogs, their panels, the activities' cards and the grid
// they are laid out in. An activity whose card opens a screen first builds that
// screen with these too (src/activities/multiplication/MultiplicationScreens.cpp).
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"

namespace tt::kit {

// Everything in a dialog sits on a dimmed screen that keeps presses off the menu;
// inactive until opened.
SceneObject* Dialog(SceneObject* canvas, const std::string& name);
// The dialog's panel, a little above the middle, clear of the grown-ups' row.
SceneObject* Panel(SceneObject* dialog, Vec2 size);
// A control whose activity is not in this build yet shows faded and does nothing.
void OnlyWithScene(Button* b, const std::string& scene);
// A card with its label, kCardSize across; the label is part of the card's touch area.
Button* Card(SceneObject* parent, const std::string& name, const std::string& picture,
             const std::string& label, Vec3 pos, std::function<void()> onClick,
             const std::string& scene = "");

inline constexpr Vec2 kCardSize{3.0f, 2.4f};

// Where the activities' cards go: rows of equal columns from the top, the last one
// centred, as large as fits (up to kMaxCardScale) between the title and the
// grown-ups' row, inside the 4:3 area and the view (narrower than 4:3 too). Up to 21
// cards, three times today's, stay at least 1.2 units across from 5:4 to 32:9
// (tests/core/ActivitiesTest.cpp); more would need a second page.
struct CardGrid {
  int columns = 0, rows = 0;
  float scale = 1;           // of a card of kCardSize
  std::vector<Vec3> places;  // the cards' centres, in order
};
inline constexpr float kMaxCardScale = 1.2f;
inline constexpr float kCardGapX = 0.2f, kCardGapY = 0.35f;
// The band the cards fill: below the title and the kite, above the grown-ups' row.
inline constexpr float kCardsTop = 2.95f, kCardsBottom = -2.35f;
// On a phone (Screen::small) the cards stand further apart: a finger's gap.
inline constexpr float kPhoneCardGapX = 0.45f;
CardGrid LayOutCards(int count, float viewHalfWidth, float gapX = kCardGapX);

}  // namespace tt::kit
