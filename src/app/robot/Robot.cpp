#include "app/robot/Robot.h"

#include <utility>

#include "platform/Engine.h"

namespace tt {

bool ParseRobotInput(std::string_view word, RobotInput& input) {
  static constexpr std::pair<std::string_view, RobotInput> kWords[] = {{"pointer", RobotInput::Pointer},
                                                                       {"keys", RobotInput::Keys},
                                                                       {"switch", RobotInput::Switch},
                                                                       {"switch2", RobotInput::Switch2},
                                                                       {"taps", RobotInput::Taps}};
  for (const auto& [w, in] : kWords) {
    if (w == word) {
      input = in;
      return true;
    }
  }
  return false;
}

void Robot::NoteErrorLine(std::string_view line) {
  Fail(std::string(name()) + ": error line in '" + SceneManager::activeSceneName() +
       "': " + std::string(line));
}

void Robot::NoteQuit() {
  Fail(std::string(name()) + ": the game quit in '" + SceneManager::activeSceneName() + "'");
}

}  // namespace tt
