#include "app/robot/Census.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace tt::robot {

Census TakeCensus() {
  Census c;
  long pages = 0, resident = 0;
  if (std::ifstream statm("/proc/self/statm"); statm >> pages >> resident) {
    c.residentKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
  }
  c.handles = SlotTable::Get().liveCount();
  auto count = [&](auto&& self, const SceneObject* o) -> void {
    ++c.objects;
    for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i));
  };
  Engine& e = Engine::Get();
  if (Scene* s = e.activeScene()) {
    for (auto& r : s->roots) count(count, r.get());
    for (auto& r : s->templates) count(count, r.get());
  }
  for (auto& r : e.persistentRoots()) count(count, r.get());
  c.routines = Scheduler::Get().RunningCount();
  return c;
}

std::string Describe(const Census& c) {
  char line[160];
  std::snprintf(line, sizeof line, "resident %ld KiB, %zu handles, %zu objects, %zu routines", c.residentKiB,
                c.handles, c.objects, c.routines);
  return line;
}

}  // namespace tt::robot
