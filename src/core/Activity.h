#pragma once
// An activity in one place: everything the rest of the game needs to know of it,
// in one descriptor. Each activity folder writes its own
// (src/activities/<group>/<Group>Activities.cpp) and the program collects them in
// menu order (src/app/Game.cpp). From that one list come the table of scenes and
// --scene, the menu's cards and what they open, the speaker button's line, the
// robot players' trips and moves, and the gallery's shots.
//
// The type lives in core, below the activities that fill it and beside the menu and
// the navigation that read it; core itself includes no activity.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Look.h"
#include "platform/Math.h"

namespace tt {

class MenuController;
class SceneObject;

// How the menu opens a scene: a question set (the count of questions, the stars,
// play again), or a visit only recorded to come back to (learning the tables).
enum class Opens { Set, Visit };

// One scene of an activity, and how the menu and the robot reach it.
struct ActivityScene {
  std::string name{};         // the scene's name, for --scene too ("counting_scene")
  void (*build)() = nullptr;  // builds it; nullptr: not in this build yet, its card shows faded
  Opens opens = Opens::Set;
  std::string operation{};  // the StaticArrays::operation it is played with ("+"), or none
  int range = 0;            // the number range at which the menu opens it: 20 or 100 (0: any)
  // The controls tapped after the card, on the screen the card opens (paths from the
  // menu's root: "Canvas/MultiplicationModeScreen/Panel/LearnCard"). Empty: the card
  // itself opens it, at its range.
  std::vector<std::string> route{};
  // Or its own small card on the corner of the activity's card, shown at its range
  // only (the compare card's numbers-only corner): its name and picture.
  std::string cornerCard{}, cornerPicture{};
  std::string label{};  // what the robot and the trace call the way there (else the card's label)
  // The robot's look at the scene (it reads the scene graph only); nullptr: none,
  // and the robot tests name the scene.
  Look (*look)() = nullptr;
  int setLength = 5;  // answers of a set before the reward scene (0: no sets, it goes home itself)
  // The lists of the manifest's groups it builds from ("fullObjectSprites"): checked
  // at start-up, as the catalogue's lists are.
  std::vector<std::string> groups{};
};

// The activity's card in the menu's grid.
struct ActivityCard {
  std::string object{};          // its name under the menu's canvas ("CountingCard")
  std::string picture{};         // "card_counting": CARDS and card() in tools/assets/art.py
  std::string label{};           // the word id of what is written under the picture (text/en.json)
  std::optional<Color> color{};  // a tint for the picture, if any
  // A card that opens a screen first (the times tables' learn or quiz): builds that
  // screen, inactive, on the menu's canvas and returns it. nullptr: the card opens
  // its scene at once.
  SceneObject* (*screen)(SceneObject* canvas, MenuController* menu) = nullptr;
};

// How the grown-ups' progress screen pictures a question of the activity from the
// numbers the history keeps: Text writes it as the child read it ("7 × 8 = ?").
enum class QuestionLook {
  Text,
  Dots,     // {n}: n dots in rows of ten
  Compare,  // {left, right}: two tiles, the empty box between
  Order,    // four tiles and the direction's cue
  Pattern,  // six beads of two colours (1, 2), the gap (0) a question mark
};

struct Activity {
  std::string name{};  // "counting"
  ActivityCard card{};
  QuestionLook questionLook = QuestionLook::Text;
  std::vector<ActivityScene> scenes{};
  // Its instruction clips by their field in the manifest's catalogue (art.py
  // catalogue()), the first the one the speaker button says while no question is
  // registered; checked when the list is registered.
  std::vector<std::string> clips{};
  // The speaker button's line while no question is registered (activity::SetQuestion),
  // where it is more than the first clip (the ordering's depends on the question's
  // direction).
  void (*speak)() = nullptr;
};

using ActivityList = std::vector<Activity>;

// The game's activities, in menu order; the program sets them once its assets are
// loaded (RegisterGameScenes).
const ActivityList& Activities();
void SetActivities(ActivityList list);
// The activity a scene belongs to, and its entry; nullptr for the shell's scenes.
const Activity* ActivityOfScene(std::string_view scene);
const ActivityScene* ActivitySceneNamed(std::string_view scene);
// What the card of an activity opens at this range by itself (no route, no corner).
const ActivityScene* CardScene(const Activity& a, int range);
// A line for each thing a descriptor names that the loaded assets lack (a card
// picture, a catalogue field) or that two descriptors share (a scene, a card).
std::vector<std::string> ActivityProblems(const ActivityList& list);

}  // namespace tt
