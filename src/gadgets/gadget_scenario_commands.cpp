/*
 * Lets scenario scripts check where objects stand, read animator bools and HUD buttons, watch
 * traffic and seed the random source. A handler gets the host, the words after the command name
 * and an error string; it returns true when its check holds, otherwise it fills the error and
 * returns false. Objects are looked up by path on each call, while marked positions stay in one
 * static map, so a mark must be set by an earlier command than the one that compares against it.
 * The placed, animator and held commands read the world as it stands, whereas traffic runs frames
 * itself and tests the cars after each one.
 */
#include "gadgets/gadget_scenario_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gadgets/SimpleTrafficCar.h"
#include "platform/automation/scenario_args.h"
#include "platform/anim/animator.h"
#include "platform/vehicle/hud_button.h"
#include "platform/automation/scenario.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/services/random.h"

namespace qz {

namespace {

bool number(const std::string& text, float& out) { return scenario_args::toFloat(text, out); }

// Two decimals are for messages; the comparisons use the unrounded positions. Text longer than the
// buffer is cut short by snprintf, not written past its end.
std::string show(const Vector3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

// Built on first use and kept until the program ends. Marks are stored by path and hold a bare
// position, so marking a path again replaces the old spot, and a mark stays usable after its
// object is gone.
std::map<std::string, Vector3>& marks() {
  static std::map<std::string, Vector3> m;
  return m;
}

// The number of words and the keywords pick the form. A form whose number does not parse falls
// through to the later tests and ends in the usage error.
bool placed(ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
  const char* usage =
      "usage: placed PATH ahead of REF MIN MAX | placed PATH at mark OTHER | placed PATH moved MIN | placed PATH "
      "mark|unmoved|gone";
  if (w.size() < 2) return error = usage, false;
  const GameObject* o = host.world().findByPath(w[0]);
  // Tested before the missing-object error below, because here a missing object is the success.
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
  if (float least = 0.f; w.size() == 3 && w[1] == "moved" && number(w[2], least)) {
    auto it = marks().find(w[0]);
    if (it == marks().end()) return error = w[0] + " was never marked", false;
    if ((at - it->second).magnitude() >= least) return true;
    return error = w[0] + " marked at " + show(it->second) + ", now at " + show(at), false;
  }
  const bool unmoved = w.size() == 2 && w[1] == "unmoved";
  if (unmoved || (w.size() == 4 && w[1] == "at" && w[2] == "mark")) {
    // For unmoved the object is compared with its own mark, otherwise with the mark of the object
    // named last, which need not exist any more.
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
  // Dropping the height shortens the vector, so it is scaled back to length 1 to keep the
  // distances in metres. A heading pitched up 60 degrees has a flat length of 0.5, and 10 m ahead
  // would otherwise read as 5 m.
  forward = forward.normalized();
  Vector3 offset = at - ref->transform().position();
  offset.y = 0.f;
  const float ahead = Vector3::dot(offset, forward);
  // What is left of the offset once its forward part is removed. With forward (0, 0, 1) and offset
  // (0.05, 0, 6), ahead is 6 and aside 0.05. It is a length, so left and right count alike, while
  // an object behind gets a negative ahead.
  const float aside = (offset - forward * ahead).magnitude();
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.2f m ahead and %.2f m aside of ", ahead, aside);
  if (ahead >= lo && ahead <= hi && aside <= 0.1f) return true;
  return error = std::string("found ") + buf + w[3] + " at " + show(ref->transform().position()), false;
}

// Callers must have checked that expected is "true" or "false", since any other word would count
// as false here.
bool flagIs(bool on, const std::string& expected, const std::string& what, std::string& error) {
  if (on == (expected == "true")) return true;
  return error = what + " is " + (on ? "true" : "false"), false;
}

bool animatorBool(ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
  if (w.size() != 3 || (w[2] != "true" && w[2] != "false")) return error = "usage: animator PATH NAME true|false", false;
  const GameObject* o = host.world().findByPath(w[0]);
  const Animator* a = o ? o->getComponent<Animator>() : nullptr;
  if (!a) return error = "no Animator at " + w[0], false;
  return flagIs(a->getBool(w[1]), w[2], w[1], error);
}

bool hudHeld(ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
  if (w.size() != 2 || (w[1] != "true" && w[1] != "false")) return error = "usage: held PATH true|false", false;
  const GameObject* o = host.world().findByPath(w[0]);
  const HudButton* b = o ? o->getComponent<HudButton>() : nullptr;
  if (!b) return error = "no HudButton at " + w[0], false;
  return flagIs(b->pressed, w[1], w[0] + " held", error);
}

// Every traffic car under PATH, for S seconds: on its lane and over a road, clear of the others,
// and driving its speed in game time (jump-backs aside).
bool traffic(ScenarioHost& host, const std::vector<std::string>& w, std::string& error) {
  const char* usage = "usage: traffic PATH for S | traffic PATH place X Y Z YAW";
  GameObject* root = w.empty() ? nullptr : host.world().findByPath(w[0]);
  // With a single word this test is skipped, so a bare path gets the usage error further down.
  if (w.size() > 1 && !root) return error = "no object at " + w[0], false;
  if (float x, y, z, yaw; w.size() == 6 && w[1] == "place" && number(w[2], x) && number(w[3], y) && number(w[4], z) &&
                          number(w[5], yaw)) {
    // Off its lane: it drives straight on from there.
    auto* car = root->getComponent<SimpleTrafficCar>();
    if (!car) return error = "no SimpleTrafficCar at " + w[0], false;
    car->route = nullptr;
    car->transform().setPositionAndRotation({x, y, z}, Quaternion::euler(0.f, yaw, 0.f));
    return true;
  }
  float seconds = 0.f;
  if (w.size() != 3 || w[1] != "for" || !number(w[2], seconds)) return error = usage, false;
  // The cars are collected once, before the first frame. They are held as Ref so that one
  // destroyed during the run reads as null in the loop and is reported.
  std::vector<Ref<SimpleTrafficCar>> cars;
  for (SimpleTrafficCar* c : root->getComponentsInChildren<SimpleTrafficCar>()) cars.emplace_back(c);
  // A lone car would pass the distance test without anything to compare it with.
  if (cars.size() < 2) return error = "fewer than two traffic cars under " + w[0], false;
  std::vector<float> driven(cars.size(), 0.f);
  std::vector<Vector3> last;
  for (const auto& c : cars) last.push_back(c->transform().position());
  const int road = LayerMask::getMask({"Road"});
  // Rounded, because the float division can land just under a whole number: 10 s at 1/60 s should
  // give 600 frames, not a truncated 599.
  const int frames = int(std::lround(seconds / host.frameSeconds()));
  const float startedAt = host.world().time();  // game time: a ringing phone slows the world
  for (int f = 0; f < frames; ++f) {
    host.runFrame();
    for (size_t i = 0; i < cars.size(); ++i) {
      SimpleTrafficCar* c = cars[i].get();
      if (!c) return error = "a traffic car is gone", false;
      const Vector3 p = c->transform().position();
      const std::string name = c->gameObject().name();
      // A car without a lane skips this test but must still be over a road.
      if (const TrafficLane* lane = c->lane()) {
        const float off = Vector3::distance(p, lane->pointAt(lane->project(p)));
        if (off > 0.5f) return error = name + " is " + std::to_string(off) + " m off its lane at " + show(p), false;
      }
      // The ray starts 2 m above the car and is 4 m long, so it finds road surface up to 2 m below
      // the car's position as well as slightly above it.
      if (!Physics::raycast(p + Vector3{0.f, 2.f, 0.f}, Vector3::down(), 4.f, nullptr, road, QueryTriggerInteraction::Ignore))
        return error = name + " left the road at " + show(p), false;
      const float step = Vector3::distance(p, last[i]);
      if (step < 50.f) driven[i] += step;  // a jump-back is no driving
      last[i] = p;
      // Looking at earlier cars alone tests each pair once per frame, and those cars have already
      // passed the null check in this pass.
      for (size_t j = 0; j < i; ++j)
        if (Vector3::distance(p, cars[j]->transform().position()) < 5.f)
          return error = name + " ran into " + cars[j]->gameObject().name() + " at " + show(p), false;
    }
  }
  // Measured on the same clock the cars move by. At a speed of 10 over 20 s of game time a car
  // must have driven 190 m; the 5% slack also has to cover frames left out as jump-backs.
  const float gameSeconds = host.world().time() - startedAt;
  for (size_t i = 0; i < cars.size(); ++i)
    if (driven[i] < 0.95f * cars[i]->speed * gameSeconds)
      return error = cars[i]->gameObject().name() + " drove only " + std::to_string(driven[i]) + " m", false;
  return true;
}

}  // namespace

// Also registered when the program starts, so scripts can use it whoever calls this first;
// registering twice replaces the same.
[[maybe_unused]] static const bool kRegistered = (registerGadgetScenarioCommands(), true);

void registerGadgetScenarioCommands() {
  ScenarioRunner::registerCommand("placed", placed);
  ScenarioRunner::registerCommand("traffic", traffic);
  ScenarioRunner::registerCommand("animator", animatorBool);
  ScenarioRunner::registerCommand("held", hudHeld);
  ScenarioRunner::registerCommand(
      "random", [](ScenarioHost&, const std::vector<std::string>& w, std::string& error) {
        char* end = nullptr;
        const unsigned long seed = w.size() == 2 ? std::strtoul(w[1].c_str(), &end, 10) : 0;
        // The word count is tested first, because end is still null when there is no number to
        // parse. Otherwise end must sit at the end of the word, which rejects "12x".
        if (w.size() != 2 || w[0] != "seed" || end != w[1].c_str() + w[1].size())
          return error = "usage: random seed N", false;
        // Seeds keep their low 32 bits: where unsigned long is wider, 4294967297 seeds the same as
        // 1.
        Random::seed(uint32_t(seed));
        return true;
      });
}

}  // namespace qz
