#pragma once
// The game state that carries a child's progress from scene to scene. Nothing here
// is saved; each launch starts from these values.
#include <array>
#include <string>

#include "platform/Math.h"

namespace tt {

struct StaticArrays {
  static inline int gameNo = 0;            // the k-th question of the running set
  static inline int activityCount = 5;     // questions in a set
  static inline std::string currentScene;  // the activity to play again
  static inline int countPlayCount = 0;
  static inline int sortPlayCount = 0;
  static inline std::string operation = "-";
  static inline int basicAdditionPoints = 0;
  static inline int basicSubtractionPoints = 0;
  static inline int prevFirstNo = 0;
  static inline int prevSecondNo = 0;
  static inline int prevObjectcount = 0;
  static inline bool isTouchDevice = false;
  // Start-up replaces this with the stored range (20 when none is stored).
  static inline int upperRange = 100;
  static inline int multiplicationQuizNumber = 0;
  // The comparing signs' meaning has been heard to its end in this run.
  static inline bool signsExplained = false;
  // The grown-ups' gate rests after three wrong numbers, twice as long each time:
  // mashing gets a child nowhere (core/GrownUpGate.h).
  static inline int gateWrong = 0;  // wrong numbers, over every opening, since the last rest
  static inline int gateRests = 0;
  static inline double gateRestUntil = 0;  // unscaled game seconds
  // The goodbye scene's grown-ups' buttons: the menu's control of the same name
  // ("SettingsButton", "ProgressButton") is pressed on arrival, opening its gate.
  static inline std::string pressOnMenu;

  static constexpr const char* RANGE = "RANGE";  // preferences key of the number range
  // Switch scanning: 0 off, 1 one switch stepping by itself, 2 two switches (platform/Focus.h);
  // the tenths of a second between its steps (10..40).
  static constexpr const char* SCANNING = "scanning";
  static constexpr const char* SCAN_TENTHS = "scanTenths";

  // After a right answer: the next question of the set (this scene again), or
  // the reward scene after the last one.
  static void ApplyQuestionSetRule(bool async = false);

  // Back to the values of a fresh launch (tests).
  static void Reset();
};

}  // namespace tt
