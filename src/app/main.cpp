#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
  double seconds = 3;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
  }
  tt::RegisterGameScenes();
  tt::Log("no window yet: running the game loop headless");
  tt::Engine& e = tt::Engine::Get();
  e.Boot(0);
  const double step = 1.0 / 60;
  for (double t = 0; t < seconds; t += step) e.Frame(step);
  e.Reset();
  return 0;
}
