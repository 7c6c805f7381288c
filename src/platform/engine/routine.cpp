#include "platform/engine/routine.h"

#include <exception>

#include "platform/services/log.h"

namespace qz {

void Routine::promise_type::unhandled_exception() {
  // Game logic does not throw; an escaping exception is a programming error.
  Log::error("a routine threw an exception");
  std::terminate();
}

}  // namespace qz
