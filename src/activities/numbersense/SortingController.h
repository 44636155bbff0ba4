#pragma once
// Ordering: four numbered tiles dragged onto their places below a row of four
// pictures, in ascending or descending order. One load of the scene is one
// question; the direction and the numbers follow how many were finished before.
#include <array>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace tt {

class SortingController : public Component {
 public:
  std::array<Ref<SceneObject>, 4> NumberObjects{};
  std::array<Ref<SceneObject>, 4> AscendingObjects{};
  std::array<Ref<SceneObject>, 4> DescendingObjects{};
  Ref<UIText> title;
  // Beside the title, the order in a picture (small to big, or big to small) for a
  // child who cannot read the word.
  Ref<UIImage> orderCue;
  const Sprite* ascendingCue = nullptr;
  const Sprite* descendingCue = nullptr;
  Ref<SceneObject> optionsObject;
  std::array<Vec3, 4> positions{};
  std::vector<int> numbers;
  int snappedCount = 0;
  bool ascending = true;
  static inline Ref<SortingController> instance;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The tile's own picture shakes, and encouragement.
  void ShakeIt(const std::string& objName);
  // The tile's own picture pulses.
  void MoveIt(const std::string& objName);
  // The last tile is placed: what is left of the spoken instruction is not read.
  void EndInstruction();

  // The step of the progression for a question after `played` finished ones with
  // the range 20: its direction and its pool (empty from 16 on: direction drawn).
  struct Step {
    bool ascending;
    std::vector<int> pool;
  };
  static Step Progression(int played);

 private:
  void Initialize();
  std::vector<int> GetAscendingOrDescendingSet();
  std::array<Vec3, 4> GetRandomPositions();
  const std::array<Ref<SceneObject>, 4>& ActiveRow() const {
    return ascending ? AscendingObjects : DescendingObjects;
  }
  SceneObject* PictureNamed(const std::string& objName) const;
  // Registers the question once the tiles are out (activity::SetQuestion).
  void Ask(const std::vector<int>& set, const std::array<Vec3, 4>& spots);
  Routine PopulateSceneRoutine();
  Routine GameCompleted();
  Routine ClearScreenRoutine();
  bool instructionEnded_ = false;
};

}  // namespace tt
