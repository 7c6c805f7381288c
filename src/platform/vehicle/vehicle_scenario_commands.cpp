/*
 * Gives scenario scripts a "car" and a "camera" command for testing driving. Words are first
 * parsed into a Check, a function that tests a car and describes what it found; carCommand()
 * either applies it once or hands it to runUntil(), which runs frames until it holds or time is
 * up. Failures return false with the reason in `error`, which the commands pass back to the
 * scenario host.
 */
#include "platform/vehicle/vehicle_scenario_commands.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/scenario.h"
#include "platform/automation/scenario_args.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/chase_camera.h"

namespace qz {

namespace {

using Words = std::vector<std::string>;
// A condition on a car: true when it holds; `found` says what there was.
using Check = std::function<bool(const Car&, std::string& found)>;

bool number(const std::string& text, float& out) { return scenario_args::toFloat(text, out); }

std::string show(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Every wheel must touch the ground, so a car in a jump is not on the road. When roadLayers is 0
// any ground will do; otherwise the collider hit must be on one of those layers.
bool onRoad(const Car& car) {
  for (const CarWheel& cw : car.wheels) {
    WheelHit hit;
    if (!cw.wheel || !cw.wheel->getGroundHit(hit)) return false;
    if (car.roadLayers != 0 && (!hit.collider || !car.roadLayers.contains(hit.collider->layer()))) return false;
  }
  return true;
}

// A shift in progress counts as the gear going in: a moving car is never in neutral.
std::string gearEngaged(const Car& car) {
  if (car.NGear) return "N";
  if (car.direction < 0) return "R";
  // currentGear counts from 0, so first gear is shown as "1".
  return std::to_string(car.currentGear + 1);
}

float heading(const Car& car) {
  const Vector3 f = car.transform().forward();
  // Facing +z is 0 and +x is 90; repeat() brings the negative half of atan2 into 0 to 360, so -90
  // becomes 270.
  return Mathf::repeat(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 360.f);
}

// Reads a CHECK from `w` at `at`; moves `at` past it. Null with `error` set when it is not one.
Check parseCheck(const Words& w, size_t& at, std::string& error) {
  // Returns an empty word past the end, so the usage tests below need no length checks of their
  // own.
  auto word = [&](size_t i) -> const std::string& {
    static const std::string none;
    return at + i < w.size() ? w[at + i] : none;
  };
  const std::string& what = word(0);
  if (what == "upright") {
    at += 1;
    return [](const Car& c, std::string& found) {
      found = "up axis y " + show(c.transform().up().y);
      // 0.95 allows a lean of about 18 degrees from vertical.
      return c.transform().up().y > 0.95f;
    };
  }
  if (what == "airborne") {
    at += 1;
    return [](const Car& c, std::string& found) {
      int touching = 0;
      for (const CarWheel& cw : c.wheels) touching += cw.wheel && cw.wheel->isGrounded();
      found = std::to_string(touching) + " wheel(s) on the ground";
      return touching == 0;
    };
  }
  if (what == "on" && word(1) == "road") {
    at += 2;
    return [](const Car& c, std::string& found) {
      found = "a wheel off the road";
      return onRoad(c);
    };
  }
  if (what == "heading") {
    float deg = 0.f, tolerance = 0.f;
    // The comma expression stores the message and then returns an empty Check, which callers test
    // for.
    if (!number(word(1), deg) || !number(word(2), tolerance)) return error = "usage: heading DEGREES TOLERANCE", nullptr;
    at += 3;
    return [deg, tolerance](const Car& c, std::string& found) {
      const float h = heading(c);
      found = "heading " + show(h);
      // deltaAngle takes the short way round: a heading of 355 against 5 differs by 10, not 350.
      return std::fabs(Mathf::deltaAngle(h, deg)) <= tolerance;
    };
  }
  if (what == "speed" || what == "x" || what == "y" || what == "z" || what == "vy" || what == "gear") {
    const std::string op = word(1);
    float v = 0.f;
    if ((op != "<" && op != "<=" && op != ">" && op != ">=") || !number(word(2), v))
      return error = "usage: " + what + " <|<=|>|>= VALUE", nullptr;
    at += 3;
    // Captured by value, because the check is run after this function's locals are gone.
    return [what, op, v](const Car& c, std::string& found) {
      const Vector3 p = c.transform().position();
      const float got = what == "speed" ? c.speed
                        : what == "x"   ? p.x
                        : what == "y"   ? p.y
                        : what == "z"   ? p.z
                        : what == "vy"  ? (c.rigid ? c.rigid->velocity().y : 0.f)
                                        : float(c.currentGear + 1);
      found = what + " " + show(got);
      return op == "<" ? got < v : op == "<=" ? got <= v : op == ">" ? got > v : got >= v;
    };
  }
  return error = "unknown car check '" + what + "'", nullptr;
}

// "CHECK [within S] [on road]".
struct Wait {
  Check done;
  float within = 60.f;
  bool keepOnRoad = false;
};

// The check takes its own words first and the options follow in either order. For "speed > 50
// within 10 on road" the check uses three words, then the limit becomes 10 s and the road rule is
// switched on. In "on road on road" the first pair is the check and the second the option.
bool parseWait(const Words& w, size_t at, Wait& out, std::string& error) {
  out.done = parseCheck(w, at, error);
  if (!out.done) return false;
  while (at < w.size()) {
    if (w[at] == "within" && at + 1 < w.size() && number(w[at + 1], out.within)) {
      at += 2;
    } else if (w[at] == "on" && at + 1 < w.size() && w[at + 1] == "road") {
      out.keepOnRoad = true;
      at += 2;
    } else {
      return error = "unexpected '" + w[at] + "'", false;
    }
  }
  return true;
}

// Runs frames until the wait's check holds; after each one the car must still be there, and
// pass `everyFrame` (when given) and the road check.
bool runUntil(ScenarioHost& host, Car& car, const Wait& wait, const std::function<bool(const Car&, std::string&)>& everyFrame,
              std::string& error) {
  // Frames can destroy the car, so it is held through a Ref that is tested after each one instead
  // of through the reference passed in.
  const Ref<Car> ref = &car;
  int limit = 0;
  if (!framesFor(wait.within, host.frameSeconds(), true, limit, error)) return false;
  std::string found;
  // Tests once more than it runs frames: with a limit of 2 it tests, runs, tests, runs and tests.
  // A check that already holds passes without running a frame, and so without the per-frame
  // conditions.
  for (int i = 0; i <= limit; ++i) {
    if (wait.done(*ref, found)) return true;
    if (i == limit) break;
    host.runFrame();
    if (!ref) return error = "the car is gone", false;
    // Comes before the next look at the check, so the frame that fulfils the wait must also meet
    // the per-frame conditions.
    if (everyFrame && !everyFrame(*ref, error)) return false;
    if (wait.keepOnRoad && !onRoad(*ref)) return error = "left the road at speed " + show(ref->speed), false;
  }
  // `found` still describes the last test, which shows how near the car came.
  return error = "waited " + show(wait.within) + " s; found " + found, false;
}

bool carCommand(ScenarioHost& host, const Words& w, std::string& error) {
  if (w.size() < 2) return error = "usage: car PATH place|wait|gear|CHECK ...", false;
  GameObject* o = host.world().findByPath(w[0]);
  Car* car = o ? o->getComponent<Car>() : nullptr;
  if (!car) return error = "no car at " + w[0], false;
  if (w[1] == "place") {
    float v[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
    // PATH, place and four numbers make 6 words, and ROLL makes 7. This bound also keeps the index
    // i - 2 within the five values; a missing roll stays 0.
    if (w.size() < 6 || w.size() > 7) return error = "usage: car PATH place X Y Z YAW [ROLL]", false;
    for (size_t i = 2; i < w.size(); ++i)
      if (!number(w[i], v[i - 2])) return error = "not a number: " + w[i], false;
    car->placeAt({v[0], v[1], v[2]}, Quaternion::euler(0.f, v[3], v[4]));
    return true;
  }
  if (w[1] == "wait") {
    Wait wait;
    if (!parseWait(w, 2, wait, error)) return false;
    // No per-frame condition here beyond the optional road rule.
    return runUntil(host, *car, wait, nullptr, error);
  }
  if (w[1] == "gear" && w.size() > 4 && w[2] == "matches" && w[4] == "until") {
    GameObject* labelObject = host.world().findByPath(w[3]);
    // Held as a Ref because the label too may vanish while frames run; the condition below tests
    // it each time.
    const Ref<Text> labelRef = labelObject ? labelObject->getComponent<Text>() : nullptr;
    if (!labelRef) return error = "no text label at " + w[3], false;
    Wait wait;
    if (!parseWait(w, 5, wait, error)) return false;
    // The captures by reference are valid because runUntil() calls this only before it returns.
    return runUntil(host, *car, wait, [&](const Car& c, std::string& e) {
      if (!labelRef) return e = "the label is gone", false;
      const std::string engaged = gearEngaged(c);
      // Compared as text, so the label must read exactly "N", "R" or the gear number, and must be
      // right in the very frame the gear changes.
      if (labelRef->text == engaged) return true;
      return e = "the label shows \"" + labelRef->text + "\" with gear " + engaged + " engaged at " +
                 show(c.speed) + " km/h",
             false;
    }, error);
  }
  // Any other second word is read as a check on the car as it is now, with no frames run.
  size_t at = 1;
  const Check now = parseCheck(w, at, error);
  if (!now) return false;
  // Leftover words are refused, so options such as "within" work only after "wait" or "until".
  if (at != w.size()) return error = "unexpected '" + w[at] + "'", false;
  std::string found;
  if (now(*car, found)) return true;
  return error = "found " + found, false;
}

bool cameraCommand(ScenarioHost& host, const Words& w, std::string& error) {
  if (w.size() != 2 || w[1] != "clear") return error = "usage: camera PATH clear", false;
  GameObject* o = host.world().findByPath(w[0]);
  const ChaseCamera* cam = o ? o->getComponent<ChaseCamera>() : nullptr;
  if (!cam) return error = "no chase camera at " + w[0], false;
  PhysicsWorld* physics = PhysicsWorld::of(host.world());
  if (!physics) return error = "the world has no physics", false;
  const Car* car = cam->target();
  int mask = ~(1 << kIgnoreRaycastLayer);
  // The car's own layer is left out, as the camera may sit inside its body, for instance at the
  // driver's eyes.
  if (car) mask &= ~(1 << car->gameObject().layer());
  const Vector3 p = cam->transform().position();
  // A sphere of 5 cm stands for the camera point; triggers are ignored because they are not solid.
  const std::vector<Collider*> inside = physics->overlapSphere(p, 0.05f, mask, QueryTriggerInteraction::Ignore);
  if (inside.empty()) return true;
  return error = "the camera at (" + show(p.x) + ", " + show(p.y) + ", " + show(p.z) + ") is inside " +
                 inside.front()->gameObject().name(),
         false;
}

}  // namespace

// Also registered when the program starts, so scripts can use them whoever calls this first;
// registering twice replaces the same.
[[maybe_unused]] static const bool kRegistered = (registerVehicleScenarioCommands(), true);

void registerVehicleScenarioCommands() {
  ScenarioRunner::registerCommand("car", carCommand);
  ScenarioRunner::registerCommand("camera", cameraCommand);
}

}  // namespace qz
