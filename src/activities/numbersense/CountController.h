#pragma once
// Counting: up to 18 objects in three rows, or baskets of ten and up to nine loose
// objects from 19 on, and four number options. Touching an object counts it aloud;
// touching the option that names how many there are answers. One load of the
// scene is one question.
#include <array>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace tt {

class CountController : public Component {
 public:
  Ref<SceneObject> row1, row2, row3;
  Ref<SceneObject> basketCountObject;
  std::array<Ref<SceneObject>, 18> objects{};
  std::array<Ref<SceneObject>, 4> options{};
  int countAudioIndex = 0;
  Color greyColor{200 / 255.f, 200 / 255.f, 200 / 255.f, 200 / 255.f};

  static inline int objectCount = 0;
  static inline Ref<CountController> instance;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Counts one object or basket aloud and greys it out.
  void PlaySequenceNumber(SceneObject* currentCountObj);

 private:
  void Initialize();
  std::array<int, 4> PopulateOptions();
  Routine RestartRoutine(Ref<SceneObject> correctOptionObj);
  bool answered_ = false;
};

}  // namespace tt
