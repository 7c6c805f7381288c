// The clauses of `expect` and `until` lines, one handler per kind.
#include "platform/automation/scenario_expectations.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>

#include "platform/automation/scenario_args.h"
#include "platform/automation/ui_actions.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/field_codec.h"
#include "platform/scene_io/json_file.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"

namespace qz {

namespace {

using namespace scenario_args;
using Clause = std::vector<std::string>;
// `c[0]` is the clause's kind, its arguments follow.
using Expectation = bool (*)(World& world, const Clause& c, std::string& found, std::string& error);

// The kind at c[0] is not counted in n, so "scene NAME" with n = 1 needs two words. A wrong count
// goes into error, which marks the clause itself as bad.
bool arity(const Clause& c, size_t n, std::string_view usage, std::string& error) {
  if (c.size() == 1 + n) return true;
  error = "usage: expect " + std::string(usage);
  return false;
}

// Compares a field's scene-file form with the text a script wrote.
bool fieldMatches(const nlohmann::json& value, const std::string& expected) {
  if (value.is_number()) {
    float e = 0.f;
    // The tolerance grows with the expected value above 1 and stays at 0.0001 below it: an
    // expected 200 allows a difference of 0.02, an expected 0.5 only 0.0001. Expected text that is
    // not a number counts as a mismatch.
    return toFloat(expected, e) && std::fabs(value.get<double>() - e) <= 1e-4 * std::max(1.0, std::fabs(double(e)));
  }
  if (value.is_boolean()) return (value.get<bool>() ? "true" : "false") == expected;
  if (value.is_string()) return value.get<std::string>() == expected;
  if (value.is_null()) return expected == "null";
  nlohmann::json parsed;
  std::string notJson;
  // Arrays and objects get here. Expected text that does not parse as JSON is compared with the
  // compact dump instead, and the parser's reason is dropped.
  if (!parseJson(expected, "expected value", parsed, notJson)) return value.dump() == expected;
  if (parsed.is_array() && value.is_array() && parsed.size() == value.size()) {
    // Going element by element keeps the number tolerance inside arrays, so [1.00005, 2] matches
    // "[1, 2]". String elements are passed without quotes because the string branch compares raw
    // text.
    for (size_t i = 0; i < parsed.size(); ++i)
      if (!fieldMatches(value[i], parsed[i].is_string() ? parsed[i].get<std::string>() : parsed[i].dump()))
        return false;
    return true;
  }
  // Objects, and arrays of different lengths, are compared exactly, with no tolerance for numbers.
  return parsed == value;
}

// Strings are shown without the quotes dump() would add, the way fieldMatches compares them.
std::string describe(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

bool scene(World& world, const Clause& c, std::string& found, std::string& error) {
  if (!arity(c, 1, "scene NAME", error)) return false;
  found = "scene " + world.activeScene().name();
  return world.activeScene().name() == c[1];
}

// "active PATH" and "inactive PATH".
bool activity(World& world, const Clause& c, std::string& found, std::string& error) {
  if (!arity(c, 1, c[0] + " PATH", error)) return false;
  GameObject* o = world.findByPath(c[1]);
  // A missing object fails both kinds: "inactive PATH" does not hold for an object that is not
  // there.
  if (!o) {
    found = "no object at " + c[1];
    return false;
  }
  found = o->activeInHierarchy() ? "active" : (o->activeSelf() ? "inactive (a parent is inactive)" : "inactive");
  // One comparison answers both kinds: for "inactive" the right side is false, so the clause holds
  // when the object is not active in the hierarchy.
  return o->activeInHierarchy() == (c[0] == "active");
}

bool text(World& world, const Clause& c, std::string& found, std::string& error) {
  if (!arity(c, 2, "text PATH \"TEXT\"", error)) return false;
  std::string shown, why;
  // The reason goes into found, not error: a missing object or label means the clause does not
  // hold, not that it is badly written.
  if (!ui_actions::text(world, c[1], shown, why)) {
    found = why;
    return false;
  }
  found = "\"" + shown + "\"";
  return shown == c[2];
}

bool pref(World&, const Clause& c, std::string& found, std::string& error) {
  // Handled before the arity check because this form has two arguments where the typed forms have
  // three.
  if (c.size() == 3 && c[1] == "missing") {
    found = Prefs::hasKey(c[2]) ? "the key is present" : "missing";
    return !Prefs::hasKey(c[2]);
  }
  if (!arity(c, 3, "pref int|float|string KEY VALUE | pref missing KEY", error)) return false;
  const std::string& type = c[1];
  const std::string& key = c[2];
  const std::string& value = c[3];
  // Settling presence first lets the typed branches below read a returned default as a value of
  // another type.
  if (!Prefs::hasKey(key)) {
    found = "missing";
    return false;
  }
  if (type == "int") {
    int e = 0;
    if (!toInt(value, e)) return error = "not an integer: " + value, false;
    const int v = Prefs::getInt(key, std::numeric_limits<int>::min());
    found = v == std::numeric_limits<int>::min() ? "not an int" : std::to_string(v);
    return v == e;
  }
  if (type == "float") {
    float e = 0.f;
    if (!toFloat(value, e)) return error = "not a number: " + value, false;
    // NaN as the default needs no separate failure path: comparisons with NaN are false, so the
    // tolerance test below fails by itself.
    const float v = Prefs::getFloat(key, NAN);
    found = std::isnan(v) ? "not a float" : formatFloat(v);
    return std::fabs(v - e) <= 1e-4f;
  }
  if (type == "string") {
    // The one-character control string stands in for "no text here", which keeps a stored empty
    // string distinct from a value that is not text.
    const std::string v = Prefs::getString(key, "\x01");
    found = v == "\x01" ? "not text" : "\"" + v + "\"";
    return v == value;
  }
  error = "pref type must be int, float or string";
  return false;
}

bool timescale(World& world, const Clause& c, std::string& found, std::string& error) {
  if (!arity(c, 1, "timescale VALUE", error)) return false;
  float e = 0.f;
  if (!toFloat(c[1], e)) return error = "not a number: " + c[1], false;
  found = "time scale " + formatFloat(world.timeScale());
  // The tolerance is absolute here, unlike the one for fields, which widens for large values.
  return std::fabs(world.timeScale() - e) <= 1e-5f;
}

// "event NAME" and "no event NAME".
bool event(World&, const Clause& c, std::string& found, std::string& error) {
  const bool negate = c[0] == "no";
  // The table is keyed on the first word alone, so "no" arrives here whatever follows it, and the
  // second word has to be checked.
  if (negate && (c.size() < 2 || c[1] != "event")) return error = "unknown expectation 'no'", false;
  if (!arity(c, negate ? 2 : 1, negate ? "no event NAME" : "event NAME", error)) return false;
  // The name is the last word in both forms, at index 1 for "event NAME" and index 2 for "no event
  // NAME".
  const int n = analyticsRecorder().count(c.back());
  found = std::to_string(n) + " event(s) " + c.back();
  return negate ? n == 0 : n > 0;
}

bool logged(World&, const Clause& c, std::string& found, std::string& error) {
  if (!arity(c, 1, "log \"TEXT\"", error)) return false;
  found = Log::contains(c[1]) ? "logged" : "no such log line";
  return Log::contains(c[1]);
}

bool field(World& world, const Clause& c, std::string& found, std::string& error) {
  if (!arity(c, 4, "field PATH COMPONENT FIELD VALUE", error)) return false;
  GameObject* o = world.findByPath(c[1]);
  // A missing object or component is a state of the world and goes into found; a field name the
  // component lacks is a mistake in the clause and goes into error.
  if (!o) return found = "no object at " + c[1], false;
  Component* comp = o->getComponent(c[2]);
  if (!comp) return found = "no " + c[2] + " on " + c[1], false;
  // "TPS.maximumFOV": a member of a record field.
  const size_t dot = c[3].find('.');
  // Without a dot, dot is npos: substr takes the whole text and the member loop below does not
  // run.
  const std::string name = c[3].substr(0, dot);
  const FieldInfo* f = comp->typeInfo().field(name);
  nlohmann::json value;
  if (f) {
    FieldWriter writer;
    f->write(*comp, value, writer);
  } else if (name == "enabled") {  // every component's own flag, for those that describe no such field
    value = comp->enabled();
  } else {
    return error = c[2] + " has no field " + name, false;
  }
  // Walks down one member per dot. For "a.b.c" the field is a, the first pass takes key b, the
  // second takes c and finds no further dot, which ends the loop.
  for (size_t at = dot; at != std::string::npos;) {
    const size_t next = c[3].find('.', at + 1);
    const std::string key = c[3].substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (!value.is_object() || !value.contains(key)) return error = c[3] + ": " + name + " has no member " + key, false;
    // The member lives inside value, so a separate copy is made before value is overwritten.
    value = nlohmann::json(value[key]);
    at = next;
  }
  found = describe(value);
  return fieldMatches(value, c[4]);
}

bool ads(World&, const Clause& c, std::string& found, std::string& error) {
  AdFormat format;
  // The size test comes first because c[1] and c[2] are read from here on; format is used only
  // once parsing has succeeded.
  if (c.size() < 3 || !parseAdFormat(c[1], format))
    return error = "usage: expect ads FORMAT shown N | expect ads FORMAT visible|hidden", false;
  auto& net = SimulatedAdNetwork::instance();
  if (c[2] == "shown") {
    int n = 0;
    if (c.size() != 4 || !toInt(c[3], n)) return error = "usage: expect ads FORMAT shown N", false;
    found = std::to_string(net.shownCount(format)) + " shown";
    return net.shownCount(format) == n;
  }
  if (c[2] == "visible" || c[2] == "hidden") {
    found = net.isVisible(format) ? "visible" : "hidden";
    // Covers both words: when the ad is not visible and the clause says "hidden", both sides are
    // false and the clause holds.
    return net.isVisible(format) == (c[2] == "visible");
  }
  error = "expect ads FORMAT shown N | visible | hidden";
  return false;
}

// Built on the first call and shared afterwards. A new kind needs a handler and a row here; kinds
// that share a handler are told apart by c[0].
const std::map<std::string, Expectation, std::less<>>& expectations() {
  static const std::map<std::string, Expectation, std::less<>> table = {
      {"scene", scene}, {"active", activity},   {"inactive", activity}, {"text", text},   {"pref", pref},
      {"timescale", timescale}, {"event", event}, {"no", event},         {"log", logged},     {"field", field},
      {"ads", ads},
  };
  return table;
}

}  // namespace

// Neither string is cleared here, and found may also be set when the clause holds, so a caller
// that tells the two failures apart by an empty error must pass in fresh strings.
bool checkExpectation(World& world, const std::vector<std::string>& clause, std::string& found, std::string& error) {
  // The lookup and the handlers read c[0] unchecked, so an empty clause has to stop here.
  if (clause.empty()) {
    error = "expect what?";
    return false;
  }
  const auto it = expectations().find(clause[0]);
  if (it == expectations().end()) {
    error = "unknown expectation '" + clause[0] + "'";
    return false;
  }
  return it->second(world, clause, found, error);
}

}  // namespace qz
