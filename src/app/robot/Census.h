#pragma once
// What the soak watches (--census): resident memory and what is alive.
#include <cstddef>
#include <string>

namespace tt::robot {

struct Census {
  long residentKiB = 0;
  size_t handles = 0, objects = 0, routines = 0;
};
Census TakeCensus();
std::string Describe(const Census& c);

}  // namespace tt::robot
