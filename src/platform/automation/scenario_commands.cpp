// The built-in scenario line kinds, one handler each (DESIGN.md lists them).
#include "platform/automation/scenario_commands.h"

#include <cmath>

#include "platform/automation/scenario_args.h"
#include "platform/automation/scenario_expectations.h"
#include "platform/automation/ui_actions.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/clock.h"
#include "platform/services/input.h"

namespace qz {

namespace {

using namespace scenario_args;
using Args = std::vector<std::string>;

// ---------------------------------------------------------------- time and scenes

bool frames(ScenarioContext& ctx, const Args& a, std::string& error) {
  int n = 0;
  // need() comes first, so a[0] is read only when the word is there. The comma expression sets the
  // error and returns false in one statement, a form used throughout these handlers.
  if (!need(a, 1, "frames N", error) || !toInt(a[0], n) || n < 0) return error = "usage: frames N", false;
  ctx.runFrames(n);
  return true;
}

bool seconds(ScenarioContext& ctx, const Args& a, std::string& error) {
  float s = 0.f;
  if (!need(a, 1, "seconds S", error) || !toFloat(a[0], s)) return error = "usage: seconds S", false;
  int n = 0;
  if (!framesFor(s, ctx.host.frameSeconds(), false, n, error)) return false;
  ctx.runFrames(n);
  return true;
}

// until CONDITION [within S]: checks before each frame, 60 s by default.
bool until(ScenarioContext& ctx, const Args& a, std::string& error) {
  float within = 60.f;
  size_t end = a.size();
  // At least three words are required, so that a condition of one word or more is left in front of
  // "within S".
  if (a.size() >= 3 && a[a.size() - 2] == "within") {
    if (!toFloat(a.back(), within)) return error = "within needs seconds", false;
    end -= 2;
  }
  const Args clause(a.begin(), a.begin() + long(end));
  int limit = 0;
  // Rounded up, so the wait is not cut short of the time asked for by a fraction of a frame.
  if (!framesFor(within, ctx.host.frameSeconds(), true, limit, error)) return false;
  std::string found;
  // The condition is checked once more than frames are run: 1 s at 0.25 s a frame gives 4 frames
  // and 5 checks, the last one after the final frame. "within 0" checks once and runs none.
  for (int i = 0; i <= limit && !ctx.quit && ctx.host.running(); ++i) {
    std::string err;
    if (checkExpectation(ctx.host.world(), clause, found, err)) return true;
    // An error means the clause itself could not be checked, so waiting longer would not help; a
    // condition that is merely false leaves err empty.
    if (!err.empty()) return error = err, false;
    if (i < limit) ctx.host.runFrame();
  }
  error = "waited " + formatFloat(within) + " s; found " + found;
  return false;
}

bool load(ScenarioContext& ctx, const Args& a, std::string& error) {
  if (!need(a, 1, "load SCENE", error)) return false;
  if (!ctx.host.world().loadScene(a[0])) return error = "no scene named " + a[0], false;
  // The line uses up one frame, so the next command sees the world after that frame and not
  // straight after loadScene.
  ctx.host.runFrame();
  return true;
}

// ---------------------------------------------------------------- the UI and input

bool click(ScenarioContext& ctx, const Args& a, std::string& error) {
  if (!need(a, 1, "click PATH", error)) return false;
  return ui_actions::click(ctx.host.world(), a[0], error);
}

bool toggle(ScenarioContext& ctx, const Args& a, std::string& error) {
  if (!need(a, 2, "toggle PATH on|off", error) || (a[1] != "on" && a[1] != "off"))
    return error = "usage: toggle PATH on|off", false;
  return ui_actions::toggle(ctx.host.world(), a[0], a[1] == "on", error);
}

bool slider(ScenarioContext& ctx, const Args& a, std::string& error) {
  float v = 0.f;
  if (!need(a, 2, "slider PATH VALUE", error) || !toFloat(a[1], v)) return error = "usage: slider PATH VALUE", false;
  return ui_actions::slider(ctx.host.world(), a[0], v, error);
}

bool type(ScenarioContext& ctx, const Args& a, std::string& error) {
  if (!need(a, 2, "type PATH \"TEXT\"", error)) return false;
  return ui_actions::type(ctx.host.world(), a[0], a[1], error);
}

bool key(ScenarioContext& ctx, const Args& a, std::string& error) {
  if (!need(a, 2, "key NAME down|up|tap", error)) return false;
  // No frame runs for down or up, so the key can be held over the lines that follow until an "up"
  // line.
  if (a[1] == "down" || a[1] == "up") {
    Input::setKey(a[0], a[1] == "down");
  } else if (a[1] == "tap") {
    Input::setKey(a[0], true);
    // The frame between press and release is what lets the game see the key down; without it both
    // would happen before any frame ran.
    ctx.host.runFrame();
    Input::setKey(a[0], false);
  } else {
    return error = "usage: key NAME down|up|tap", false;
  }
  return true;
}

bool axis(ScenarioContext&, const Args& a, std::string& error) {
  float v = 0.f;
  if (!need(a, 2, "axis NAME VALUE", error) || !toFloat(a[1], v)) return error = "usage: axis NAME VALUE", false;
  Input::setAxis(a[0], v);
  return true;
}

// The argument of a described method, from the line's last word.
bool methodArg(World& world, const MethodInfo& m, const Args& a, Arg& arg, std::string& error) {
  // The words are PATH COMPONENT METHOD [ARG], so a count of 4 means an argument was given. With
  // no parameter, arg stays as the caller constructed it.
  if (m.param == ArgKind::None) {
    if (a.size() == 4) return error = a[2] + " takes no argument", false;
    return true;
  }
  if (a.size() != 4) return error = a[2] + " takes one " + std::string(toString(m.param)) + " argument", false;
  // Objects are named by their path and looked up in the world when the line runs; the other kinds
  // are parsed from the word's text.
  if (m.param == ArgKind::Object) {
    GameObject* target = world.findByPath(a[3]);
    if (!target) return error = "no object at " + a[3], false;
    arg = Arg::ofObject(target);
    return true;
  }
  if (!Arg::parse(m.param, a[3], arg)) return error = "'" + a[3] + "' is not " + std::string(toString(m.param)), false;
  return true;
}

bool call(ScenarioContext& ctx, const Args& a, std::string& error) {
  if (a.size() != 3 && a.size() != 4) return error = "usage: call PATH COMPONENT METHOD [ARG]", false;
  World& world = ctx.host.world();
  GameObject* o = world.findByPath(a[0]);
  if (!o) return error = "no object at " + a[0], false;
  Component* c = o->getComponent(a[1]);
  if (!c) return error = "no " + a[1] + " on " + a[0], false;
  const MethodInfo* m = c->typeInfo().method(a[2]);
  if (!m) return error = a[1] + " has no method " + a[2], false;
  Arg arg;
  // The argument is settled before the call, so a bad one fails the line without the game's method
  // having run.
  if (!methodArg(world, *m, a, arg, error)) return false;
  // Nothing is taken back from the method: the line passes once it was called, and its effect has
  // to be checked by an "expect" line.
  m->call(*c, arg);
  return true;
}

// ---------------------------------------------------------------- stored state, clock and app

bool pref(ScenarioContext&, const Args& a, std::string& error) {
  // No result is looked at, so deleting passes whether or not the key was stored.
  if (a.size() == 2 && a[0] == "delete") {
    Prefs::deleteKey(a[1]);
    return true;
  }
  // From here on the words are "set", the type, the key and the value; the count is checked before
  // any of them is read.
  if (a.size() != 4 || a[0] != "set") return error = "usage: pref set int|float|string KEY VALUE | pref delete KEY", false;
  const std::string& key = a[2];
  const std::string& value = a[3];
  if (a[1] == "int") {
    int v = 0;
    if (!toInt(value, v)) return error = "not an integer: " + value, false;
    Prefs::setInt(key, v);
  } else if (a[1] == "float") {
    float v = 0.f;
    if (!toFloat(value, v)) return error = "not a number: " + value, false;
    Prefs::setFloat(key, v);
  } else if (a[1] == "string") {
    Prefs::setString(key, value);
  } else {
    return error = "pref type must be int, float or string", false;
  }
  return true;
}

bool clock(ScenarioContext&, const Args& a, std::string& error) {
  float hours = 0.f;
  // Fractions and negative numbers get through the parse, so 0.5 asks for half an hour; whether
  // the move is possible is left to Clock::shift.
  if (a.size() != 2 || a[0] != "advance" || !toFloat(a[1], hours)) return error = "usage: clock advance HOURS", false;
  if (!Clock::shift(hours))
    return error = "cannot move the clock " + formatFloat(hours) + " hours: it stays within a million hours of its start",
           false;
  return true;
}

bool app(ScenarioContext& ctx, const Args& a, std::string& error) {
  if (!need(a, 1, "app pause|resume|quit|restart", error)) return false;
  if (a[0] == "pause" || a[0] == "resume") {
    ctx.host.world().setApplicationPaused(a[0] == "pause");
  } else if (a[0] == "quit") {
    ctx.host.quit();
    // Ending the game is not enough to end the script: this flag also stops the loop in until().
    ctx.quit = true;
  } else if (a[0] == "restart") {
    // The quit flag stays unset, so the script goes on with the restarted game. Handlers ask the
    // host for its world on each line and do not keep it from one line to the next.
    ctx.host.restart();
  } else {
    return error = "usage: app pause|resume|quit|restart", false;
  }
  return true;
}

// ---------------------------------------------------------------- the simulated ad network

bool ads(ScenarioContext&, const Args& a, std::string& error) {
  auto& net = SimulatedAdNetwork::instance();
  if (a.size() == 1 && a[0] == "reward") return net.grantReward() ? true : (error = "no rewarded video is open", false);
  if (a.size() == 1 && a[0] == "close") return net.closeAd() ? true : (error = "no full-screen advert is open", false);
  // Left unset until parseAdFormat succeeds; each use below sits behind such a check in the same
  // condition.
  AdFormat format;
  // An unknown format fails this condition and ends at the usage text, while a bad value after a
  // known format gets its own message.
  if (a.size() == 3 && a[0] == "revenue" && parseAdFormat(a[1], format)) {
    float v = 0.f;
    if (!toFloat(a[2], v)) return error = "not a number: " + a[2], false;
    return net.payRevenue(format, v) ? true : (error = "no " + a[1] + " advert was shown", false);
  }
  Availability availability;
  if (a.size() == 2 && parseAdFormat(a[0], format) && parseAvailability(a[1], availability)) {
    net.setAvailability(format, availability);
    return true;
  }
  return error = "usage: ads FORMAT ready|fail|none | ads reward | ads close | ads revenue FORMAT VALUE", false;
}

// ---------------------------------------------------------------- expectations

bool expect(ScenarioContext& ctx, const Args& a, std::string& error) {
  std::string found;
  // Looks at the world as it is now and runs no frame; until() is the form that waits.
  if (checkExpectation(ctx.host.world(), a, found, error)) return true;
  // error already has text when the expectation could not be checked; an empty one means it was
  // checked and did not hold, so what was found is reported.
  if (error.empty()) error = "found " + found;
  return false;
}

ScenarioCommandTable builtIns() {
  using Handler = bool (*)(ScenarioContext&, const Args&, std::string&);
  const std::pair<const char*, Handler> handlers[] = {
      {"frames", frames}, {"seconds", seconds}, {"until", until}, {"load", load},     {"click", click},
      {"toggle", toggle}, {"slider", slider},   {"type", type},   {"key", key},       {"axis", axis},
      {"call", call},     {"pref", pref},       {"clock", clock}, {"app", app},       {"ads", ads},
      {"expect", expect},
  };
  ScenarioCommandTable table;
  // The true marks the entry as built in, which is what makes registerCommand refuse a game
  // command of the same name.
  for (const auto& [name, handler] : handlers) table[name] = ScenarioCommand{handler, true};
  return table;
}

}  // namespace

ScenarioCommandTable& scenarioCommands() {
  // Built on first use, so a game command can be registered at any time, even before a runner
  // exists, and still meets the built-in names. The one table serves all runners.
  static ScenarioCommandTable table = builtIns();
  return table;
}

}  // namespace qz
