/*
 * Adds a "drift" command to the scenario runner and evaluates it against the live scene. The first
 * word selects either a label test or a car's scorer; for a scorer, one CHECK is parsed and then
 * tested once, or repeatedly while the command itself runs the host's frames. Failures return
 * false with the reason in `error`, and for checks that reason includes the value found.
 */
#include "drift/drift_scenario_commands.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/QZ_SaveData.h"
#include "drift/PlayerManager.h"
#include "platform/automation/scenario_args.h"
#include "platform/automation/scenario.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"

namespace qz {

namespace {

bool number(const std::string& text, float& out) { return scenario_args::toFloat(text, out); }

// One parsed CHECK.
struct Check {
  std::string name, op;
  float value = 0.f;
  bool negate = false;

  // Relies on parseCheck having accepted the name, since a name not matched above falls through to
  // speed. A scorer without a car reads as 0 km/h.
  float read(const PlayerManager& p) const {
    if (name == "points") return p.currentDriftPoints;
    if (name == "total") return p.totalDriftPoints;
    if (name == "coins") return p.currentCoins;
    if (name == "mp") return float(p.currentMP);
    if (name == "limit") return p.speedLimit;
    if (name == "timer") return p.resetDriftTimer;
    return p.carController ? p.carController->speed : 0.f;  // speed
  }

  // Fills `found` whether or not the check holds, because the caller builds its failure message
  // from it.
  bool holds(const PlayerManager& p, std::string& found) const {
    if (name == "drifting") {
      const bool drifting = p.carController && p.carController->drifting;
      found = fmt::format("drifting {} at {:.1f} km/h", drifting, p.carController ? p.carController->speed : 0.f);
      // The comparison applies the negation: for "not drifting" `negate` is true, so the check
      // holds when `drifting` is false.
      return drifting != negate;
    }
    const float v = read(p);
    found = fmt::format("{} {:.3f}", name, v);
    if (op == "<") return v < value;
    if (op == "<=") return v <= value;
    if (op == ">") return v > value;
    if (op == ">=") return v >= value;
    // The tolerance absorbs float rounding: "total == 12.5" accepts 12.5004 but not 12.502.
    return std::fabs(v - value) <= 1e-3f;  // ==
  }
};

// Parses the CHECK that starts at word `at` and reports in `used` how many words it took, 1 to 3,
// so the caller knows where the optional time limit begins.
bool parseCheck(const std::vector<std::string>& w, size_t at, Check& check, size_t& used, std::string& error) {
  static const char* usage = "CHECK: drifting | not drifting | points|total|coins|mp|limit|timer|speed OP VALUE";
  // The comma expressions assign from left to right and return their last operand.
  if (at < w.size() && w[at] == "drifting") return used = 1, check.name = "drifting", true;
  if (at + 1 < w.size() && w[at] == "not" && w[at + 1] == "drifting")
    return used = 2, check.name = "drifting", check.negate = true, true;
  // Adding to `at` instead of subtracting from the size keeps the unsigned arithmetic from
  // wrapping on a short command.
  if (at + 3 > w.size()) return error = usage, false;
  check.name = w[at];
  check.op = w[at + 1];
  static const std::vector<std::string> names{"points", "total", "coins", "mp", "limit", "timer", "speed"};
  static const std::vector<std::string> ops{"<", "<=", ">", ">=", "=="};
  bool knownName = false, knownOp = false;
  for (const auto& n : names) knownName |= n == check.name;
  for (const auto& o : ops) knownOp |= o == check.op;
  if (!knownName || !knownOp || !number(w[at + 2], check.value)) return error = usage, false;
  used = 3;
  return true;
}

// The banked drifts went into the saved coins as whole points (from `before`) and into the
// scene's tally as tenths.
bool paid(const PlayerManager& p, const std::vector<std::string>& w, std::string& error) {
  float before = 0.f;
  if (w.size() != 3 || !number(w[2], before)) return error = "usage: drift PATH paid COINS_BEFORE", false;
  const int coins = QZ_SaveData::Instance().Coins();
  // With 100 coins before and a total of 57.8, this expects 157 saved coins and a tally of 5.78.
  // It fits a single banked drift: two of 10.6, each truncated, would add 20, while their total
  // truncates to 21.
  const int expected = int(before) + int(std::trunc(p.totalDriftPoints));
  if (coins == expected && std::fabs(p.currentCoins - p.totalDriftPoints / 10.f) < 1e-3f) return true;
  return error = fmt::format("total {:.3f}: coins {} (expected {}), tally {:.4f}", p.totalDriftPoints, coins, expected,
                             p.currentCoins),
         false;
}

// "\n" in a script word stands for a line break.
std::string withNewlines(std::string text) {
  // Each search resumes after the break just inserted, so the loop moves forward through the text
  // and ends.
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
  return text;
}

// A label showing PREFIX, a whole number, then SUFFIX (a speed the dashboard rounded).
bool numberLabel(ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
  float least = 0.f;
  // `bounded` stays false for six words with a bad operator or number, and the usage check below
  // then rejects them rather than ignoring the bound.
  const bool bounded = w.size() == 6 && (w[4] == ">=" || w[4] == "==") && number(w[5], least);
  const bool exact = bounded && w[4] == "==";
  if (w.size() != 4 && !bounded) return error = "usage: drift label PATH PREFIX SUFFIX [>=|== N]", false;
  const GameObject* o = host.world().findByPath(w[1]);
  const Text* label = o ? o->getComponent<Text>() : nullptr;
  if (!label || !o->activeInHierarchy()) return error = "no active text label at " + w[1], false;
  const std::string& t = label->text;
  const std::string prefix = withNewlines(w[2]), suffix = withNewlines(w[3]);
  // The strict size test demands at least one character between prefix and suffix, and stops the
  // two from overlapping in a short text.
  bool ok = t.size() > prefix.size() + suffix.size() && t.starts_with(prefix) && t.ends_with(suffix);
  const std::string digits = ok ? t.substr(prefix.size(), t.size() - prefix.size() - suffix.size()) : "";
  ok = ok && digits.find_first_not_of("0123456789") == std::string::npos;
  // Must follow the digit test: std::stof throws on text it can't convert, and the short-circuit
  // keeps it from running once `ok` is false.
  ok = ok && (!bounded || (exact ? std::stof(digits) == least : std::stof(digits) >= least));
  return ok ? true : (error = "found \"" + t + "\"", false);
}

bool drift(ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
  if (!w.empty() && w[0] == "label") return numberLabel(host, w, error);
  if (w.size() < 2) return error = "usage: drift PATH [wait|hold] CHECK ...", false;
  const GameObject* o = host.world().findByPath(w[0]);
  // Held as a Ref because the frames run below may destroy the car; the loop tests it again after
  // each frame, before the next read.
  const Ref<PlayerManager> scorer = o ? o->getComponent<PlayerManager>() : nullptr;
  if (!scorer) return error = "no drift scorer at " + w[0], false;
  if (w[1] == "paid") return paid(*scorer, w, error);
  const bool wait = w[1] == "wait", hold = w[1] == "hold";
  Check check;
  size_t used = 0;
  if (!parseCheck(w, wait || hold ? 2 : 1, check, used, error)) return false;
  size_t next = (wait || hold ? 2 : 1) + used;
  std::string found;
  if (!wait && !hold) {
    if (next != w.size()) return error = "unexpected words after the check", false;
    return check.holds(*scorer, found) ? true : (error = "found " + found, false);
  }
  // A hold starts at 0 s, so leaving out "for S" is caught as a usage error below, while a wait
  // falls back to 30 s.
  float seconds = wait ? 30.f : 0.f;
  if (next + 2 == w.size() && (w[next] == (wait ? "within" : "for")) && number(w[next + 1], seconds)) next += 2;
  if (next != w.size() || (hold && seconds <= 0.f)) return error = wait ? "usage: ... wait CHECK [within S]" : "usage: ... hold CHECK for S", false;
  // Rounds up so that the frames cover the full time: 1 s at 0.03 s a frame is 34 frames. The loop
  // checks once more than that, as it also tests the state before the first frame.
  const int frames = int(std::ceil(seconds / host.frameSeconds()));
  for (int i = 0; i <= frames; ++i) {
    const bool ok = check.holds(*scorer, found);
    if (wait && ok) return true;
    if (hold && !ok) return error = fmt::format("after {:.2f} s found {}", float(i) * host.frameSeconds(), found), false;
    if (i == frames) break;
    host.runFrame();
    if (!scorer) return error = "the drift scorer is gone", false;
  }
  // Reaching the end means the check held at each test of a hold, but was never met in a wait.
  if (hold) return true;
  return error = fmt::format("waited {} s; found {}", seconds, found), false;
}

}  // namespace

// Initialising this constant performs the registration, so no explicit call is needed; the
// header's declaration allows the call above the definition.
[[maybe_unused]] static const bool kRegistered = (registerDriftScenarioCommands(), true);

void registerDriftScenarioCommands() { ScenarioRunner::registerCommand("drift", drift); }

}  // namespace qz
