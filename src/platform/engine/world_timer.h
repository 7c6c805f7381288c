#pragma once
// A routine waiting to resume, or a delayed call by name (private to engine/). Both live in one
// list kept in the order they were (re)scheduled, which is the order they fire in.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/world.h"

namespace qz {

struct MethodInfo;

struct World::Timer {
  uint64_t id = 0;
  Component* owner = nullptr;
  bool dead = false;
  bool isRoutine = false;
  // routine
  Handle handle;
  RoutineWait::Kind kind = RoutineWait::Kind::None;
  double due = 0.0;
  int frame = 0;
  std::function<bool()> condition;
  uint64_t parent = 0;        // routine to resume when this one finishes
  uint64_t waitingChild = 0;  // child this routine waits for
  bool executing = false;
  bool stopRequested = false;
  // delayed call
  std::string method;
  const MethodInfo* target = nullptr;
  float repeat = -1.f;
};

}  // namespace qz
