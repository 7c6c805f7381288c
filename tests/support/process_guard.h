#pragma once
// Every process-wide service back to how a freshly started test process has it, once when the
// guard is made and again when it goes, so no test sees what an earlier one left behind: the log
// (muted), input, the audio listener, mixer and clips, the analytics and
// attribution recorders, the simulated ad network, the clock, the random seed, the quality,
// drawing and vehicle settings, the screen and the overlay, the fallback preference store, the
// browser (recording, never the system one), the quit request, HTTP, and the game's own statics
// (save data in memory, the reward callback, the race and currency events, hooks and hand-offs).
// The options-changed event is private to its manager; its listeners are components that leave
// it when disabled.
#include "platform/services/clock.h"

namespace qz::test {

class ProcessGuard {
 public:
  ProcessGuard();
  ~ProcessGuard();  // leaves the log printing again, as for code outside any test
  ProcessGuard(const ProcessGuard&) = delete;
  ProcessGuard& operator=(const ProcessGuard&) = delete;

  // Where the clock stands at the start of every test: a fixed midday, so a run never depends
  // on the date or crosses midnight by chance.
  static DateTime startTime();

  // What the guard does at both ends, the log left muted (tests read it through LogCapture).
  static void resetAll();
};

}  // namespace qz::test
