#include "app/robot/Robot.h"

#include "platform/Engine.h"

namespace tt {

void Robot::NoteErrorLine(std::string_view line) {
  Fail(std::string(name()) + ": error line in '" + SceneManager::activeSceneName() +
       "': " + std::string(line));
}

void Robot::NoteQuit() {
  Fail(std::string(name()) + ": the game quit in '" + SceneManager::activeSceneName() + "'");
}

}  // namespace tt
