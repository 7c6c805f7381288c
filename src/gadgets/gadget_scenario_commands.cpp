#include "gadgets/gadget_scenario_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/automation/scenario.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/services/random.h"

namespace qz {

namespace {

bool number(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

std::string show(const Vector3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

std::map<std::string, Vector3>& marks() {
  static std::map<std::string, Vector3> m;
  return m;
}

bool placed(ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
  const char* usage = "usage: placed PATH ahead of REF MIN MAX | placed PATH at mark OTHER | placed PATH mark|unmoved|gone";
  if (w.size() < 2) return error = usage, false;
  const GameObject* o = host.world().findByPath(w[0]);
  if (w.size() == 2 && w[1] == "gone") {
    if (!o) return true;
    return error = w[0] + " is still there", false;
  }
  if (!o) return error = "no object at " + w[0], false;
  const Vector3 at = o->transform().position();
  if (w.size() == 2 && w[1] == "mark") {
    marks()[w[0]] = at;
    return true;
  }
  const bool unmoved = w.size() == 2 && w[1] == "unmoved";
  if (unmoved || (w.size() == 4 && w[1] == "at" && w[2] == "mark")) {
    const std::string& marked = unmoved ? w[0] : w[3];
    auto it = marks().find(marked);
    if (it == marks().end()) return error = marked + " was never marked", false;
    // Where another object stood: a car put there settles on its springs in its first frame.
    if ((at - it->second).magnitude() <= (unmoved ? 1e-3f : 0.1f)) return true;
    return error = marked + " marked at " + show(it->second) + ", " + w[0] + " at " + show(at), false;
  }
  float lo = 0.f, hi = 0.f;
  if (w.size() != 6 || w[1] != "ahead" || w[2] != "of" || !number(w[4], lo) || !number(w[5], hi))
    return error = usage, false;
  const GameObject* ref = host.world().findByPath(w[3]);
  if (!ref) return error = "no object at " + w[3], false;
  Vector3 forward = ref->transform().forward();
  forward.y = 0.f;
  if (forward.sqrMagnitude() < 1e-8f) return error = w[3] + " faces straight up or down", false;
  forward = forward.normalized();
  Vector3 offset = at - ref->transform().position();
  offset.y = 0.f;
  const float ahead = Vector3::dot(offset, forward);
  const float aside = (offset - forward * ahead).magnitude();
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.2f m ahead and %.2f m aside of ", ahead, aside);
  if (ahead >= lo && ahead <= hi && aside <= 0.1f) return true;
  return error = std::string("found ") + buf + w[3] + " at " + show(ref->transform().position()), false;
}

}  // namespace

// Also registered when the program starts, so scripts can use it whoever calls this first;
// registering twice replaces the same.
[[maybe_unused]] static const bool kRegistered = (registerGadgetScenarioCommands(), true);

void registerGadgetScenarioCommands() {
  ScenarioRunner::registerCommand("placed", placed);
  ScenarioRunner::registerCommand(
      "random", [](ScenarioHost&, const std::vector<std::string>& w, std::string& error) {
        char* end = nullptr;
        const unsigned long seed = w.size() == 2 ? std::strtoul(w[1].c_str(), &end, 10) : 0;
        if (w.size() != 2 || w[0] != "seed" || end != w[1].c_str() + w[1].size())
          return error = "usage: random seed N", false;
        Random::seed(uint32_t(seed));
        return true;
      });
}

}  // namespace qz
