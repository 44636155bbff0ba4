// "sorting_scene": a row of four pictures growing (ascending) or shrinking
// (descending) in size, a dashed place under each, and four numbered tiles at
// their home spots below.
#include <string>

#include "activities/numbersense/NumbersenseActivities.h"
#include "activities/numbersense/SortingController.h"
#include "activities/numbersense/SortingDraggable.h"
#include "core/TapChoice.h"
#include "effects/ObjectEffects.h"
#include "platform/Physics.h"
#include "scenes/SceneKit.h"

namespace tt {

using kit::Pic;

namespace {

// Columns of the pictures, the places and the tiles' home spots: inside the 4:3
// area with a tile's width between neighbours.
constexpr float kColumn[4] = {-4.2f, -1.4f, 1.4f, 4.2f};
// The pictures stand on one line, so their sizes read as a staircase.
constexpr float kPictureFloor = 0.45f;
constexpr float kPlaceY = -0.85f;
constexpr float kHomeY = -3.45f;
// Tiles in front of the places for presses too.
constexpr float kTileZ = -0.5f;
// The order's picture right of the title: past the end of the longer title
// ("ARRANGE IN DESCENDING"), under the speaker button, above the tallest picture.
constexpr Vec3 kCueAt{5.0f, 3.15f, 0};
constexpr Vec2 kCueSize{1.2f, 0.77f};

std::array<Ref<SceneObject>, 4> PictureRow(const std::string& row, bool growing) {
  std::array<Ref<SceneObject>, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const float s = 0.85f + 0.3f * static_cast<float>(growing ? i : 3 - i);
    // The picture is 1.2 units at scale 1.
    SceneObject* p = kit::SpriteObject(row + "Tile" + std::to_string(i), nullptr,
                                       {kColumn[i], kPictureFloor + 0.6f * s, 0}, 0);
    p->localScale = {s, s, 1};
    p->AddComponent<ObjectEffects>();
    out[static_cast<size_t>(i)] = p;
  }
  return out;
}

}  // namespace

void BuildSortingScene() {
  kit::Surroundings around = kit::ActivitySurroundings("bg_meadow");
  SceneObject* cam = around.camera;
  SceneObject* canvas = around.canvas;
  UIText* title = kit::Label(canvas, "Instruction", "", {0, 3.2f, 0}, 0.62f, kit::kInk);

  auto* ctl = cam->AddComponent<SortingController>();
  ctl->title = title;
  ctl->orderCue = kit::Image(canvas, "OrderCue", Pic("order_cue_ascending"), kCueAt, kCueSize);
  ctl->orderCue->raycastTarget = false;
  ctl->ascendingCue = Pic("order_cue_ascending");
  ctl->descendingCue = Pic("order_cue_descending");
  ctl->AscendingObjects = PictureRow("Ascending", true);
  ctl->DescendingObjects = PictureRow("Descending", false);

  for (int i = 0; i < 4; ++i) {
    const std::string tile = "Tile" + std::to_string(i);
    SceneObject* place = kit::SpriteObject(tile + "_slot", Pic("number_slot"), {kColumn[i], kPlaceY, 0}, -1);
    place->AddComponent<BoxCollider>()->size = {1.5f, 1.5f, 1};
    kit::Finger(place);
    // A tile chosen by a tap comes here at a tap on the place.
    place->AddComponent<TapPlace>();
  }

  SceneObject* options = NewObject("Options");
  ctl->optionsObject = options;
  for (int i = 0; i < 4; ++i) {
    SceneObject* t = kit::SpriteObject("Tile" + std::to_string(i), Pic("number_tile"),
                                       {kColumn[i], kHomeY, kTileZ}, 0, options);
    t->AddComponent<BoxCollider>()->size = {1.4f, 1.4f, 1};
    kit::Finger(t);
    TextMesh* label = kit::Text("Label", "?", {0, 0, 0}, 0.85f, kit::kInk, 1, t);
    label->font = "andika";
    auto* drag = t->AddComponent<SortingDraggable>();
    drag->textMesh = label;
    // The plain glow's yellow rim runs into the yellow tile's.
    drag->glowPicture = Pic("chosen_glow_tile");
    t->AddComponent<ObjectEffects>();
    ctl->NumberObjects[static_cast<size_t>(i)] = t;
  }
}

}  // namespace tt
