/*
 * Builds the menu's dialogs and cards, and works out where a set of cards goes. A dialog's
 * returned object is the parent to give its panel, and the grid is arithmetic only: it returns a
 * scale and centres for the caller to apply.
 */
#include "scenes/MenuKit.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "scenes/SceneKit.h"

namespace tt::kit {

SceneObject* Dialog(SceneObject* canvas, const std::string& name) {
  UIImage* dim = Image(canvas, name, Pic("overlay"), {0, 0, 0}, {40, 12});
  dim->color = {0.1f, 0.1f, 0.2f, 0.55f};
  // Starts hidden; the panel is a child, so switching this one object shows or hides both.
  dim->gameObject()->SetActive(false);
  return dim->gameObject();
}

SceneObject* Panel(SceneObject* dialog, Vec2 size) {
  // A little above the middle, clear of the grown-ups' row of buttons below.
  return Image(dialog, "Panel", Pic("panel"), {0, 0.2f, 0}, size)->gameObject();
}

void OnlyWithScene(Button* b, const std::string& scene) {
  // An empty name means the button depends on no scene and stays as it is.
  if (scene.empty() || SceneManager::BuildIndexOf(scene) >= 0) return;
  b->interactable = false;
  if (auto* img = b->GetComponent<UIImage>()) img->color = {0.62f, 0.62f, 0.68f, 1};
}

Button* Card(SceneObject* parent, const std::string& name, const std::string& picture,
             const std::string& label, Vec3 pos, std::function<void()> onClick, const std::string& scene) {
  Button* b = ImageButton(parent, name, Pic(picture), pos, kCardSize, std::move(onClick));
  Label(b->gameObject(), "Label", label, {0, -0.82f, 0}, 0.42f, kWhite);
  OnlyWithScene(b, scene);
  return b;
}

CardGrid LayOutCards(int count, float viewHalfWidth, float gapX) {
  CardGrid g;
  if (count <= 0) return g;
  // Inside the 4:3 area, and a margin in from the view's edges (a 4:3 view's too).
  const float width = 2 * std::min(kHalfWidth43, viewHalfWidth - 0.35f);
  const float height = kCardsTop - kCardsBottom;
  for (int columns = 1; columns <= count; ++columns) {
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    const float across = (width - gapX * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float down = (height - kCardGapY * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    const float scale = std::min({kMaxCardScale, across / kCardSize.x, down / kCardSize.y});
    // The largest cards; of two alike, the fewer columns (rows of even length).
    if (scale > g.scale + 1e-4f || g.columns == 0) {
      g.columns = columns;
      g.rows = rows;
      g.scale = scale;
    }
  }
  // The cards shrink with the scale but the gaps do not, just as the fit above reckoned.
  const float stepX = kCardSize.x * g.scale + gapX, stepY = kCardSize.y * g.scale + kCardGapY;
  const float middle = (kCardsTop + kCardsBottom) / 2;
  for (int i = 0; i < count; ++i) {
    const int row = i / g.columns, column = i % g.columns;
    // A short last row is centred by its own count: of 7 cards in 3 columns it holds 7 - 3 * 2 =
    // 1, which lands at x = 0, while full rows stand at -stepX, 0 and stepX.
    const int inRow = row < g.rows - 1 ? g.columns : count - g.columns * (g.rows - 1);
    const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * stepX;
    const float y = middle + (static_cast<float>(g.rows - 1) / 2 - static_cast<float>(row)) * stepY;
    g.places.push_back({x, y, 0});
  }
  return g;
}

}  // namespace tt::kit
