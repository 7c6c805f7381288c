#include "platform/automation/scenario.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/automation/ui_actions.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/field_codec.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/analytics.h"
#include "platform/services/clock.h"
#include "platform/services/input.h"
#include "platform/services/log.h"

namespace qz {

namespace {

std::map<std::string, ScenarioRunner::Command>& commands() {
  static std::map<std::string, ScenarioRunner::Command> c;
  return c;
}

bool toInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc{} && r.ptr == end;
}

bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

std::string formatFloat(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

bool need(const std::vector<std::string>& w, size_t count, std::string_view usage, std::string& error) {
  if (w.size() == count) return true;
  error = "usage: " + std::string(usage);
  return false;
}

// Compares a field's scene-file form with the text a script wrote.
bool fieldMatches(const nlohmann::json& value, const std::string& expected) {
  if (value.is_number()) {
    float e = 0.f;
    return toFloat(expected, e) && std::fabs(value.get<double>() - e) <= 1e-4 * std::max(1.0, std::fabs(double(e)));
  }
  if (value.is_boolean()) return (value.get<bool>() ? "true" : "false") == expected;
  if (value.is_string()) return value.get<std::string>() == expected;
  if (value.is_null()) return expected == "null";
  const auto parsed = nlohmann::json::parse(expected, nullptr, false);
  if (parsed.is_discarded()) return value.dump() == expected;
  if (parsed.is_array() && value.is_array() && parsed.size() == value.size()) {
    for (size_t i = 0; i < parsed.size(); ++i)
      if (!fieldMatches(value[i], parsed[i].is_string() ? parsed[i].get<std::string>() : parsed[i].dump()))
        return false;
    return true;
  }
  return parsed == value;
}

std::string describe(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

bool splitScenarioWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

void ScenarioRunner::registerCommand(std::string name, Command command) { commands()[std::move(name)] = std::move(command); }

bool ScenarioRunner::runFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    failure_ = path + ": cannot read the script";
    std::printf("%s\n", failure_.c_str());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return runText(ss.str(), path);
}

bool ScenarioRunner::runText(std::string_view text, const std::string& name) {
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size() && !quit_) {
    const size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++number;
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    ScenarioLine line;
    line.number = number;
    line.text = std::string(raw.substr(first));
    std::string error;
    if (!splitScenarioWords(line.text, line.words, error) || !runLine(line, error)) {
      failure_ = name + ":" + std::to_string(number) + ": " + line.text + "\n  " + error;
      std::printf("FAIL %s\n", failure_.c_str());
      std::fflush(stdout);
      return false;
    }
    std::printf("ok   %s:%d  %s\n", name.c_str(), number, line.text.c_str());
    std::fflush(stdout);
  }
  return true;
}

bool ScenarioRunner::frames(int n) {
  for (int i = 0; i < n && !quit_; ++i) host_.runFrame();
  return true;
}

bool ScenarioRunner::expect(const std::vector<std::string>& w, size_t at, std::string& found, std::string& error) {
  World& world = host_.world();
  if (w.size() <= at) {
    error = "expect what?";
    return false;
  }
  const std::string& what = w[at];
  auto args = [&](size_t n, std::string_view usage) {
    if (w.size() == at + 1 + n) return true;
    error = "usage: expect " + std::string(usage);
    return false;
  };
  if (what == "scene") {
    if (!args(1, "scene NAME")) return false;
    found = "scene " + world.activeScene().name();
    return world.activeScene().name() == w[at + 1];
  }
  if (what == "active" || what == "inactive") {
    if (!args(1, what + " PATH")) return false;
    GameObject* o = world.findByPath(w[at + 1]);
    if (!o) {
      found = "no object at " + w[at + 1];
      return false;
    }
    found = o->activeInHierarchy() ? "active" : (o->activeSelf() ? "inactive (a parent is inactive)" : "inactive");
    return o->activeInHierarchy() == (what == "active");
  }
  if (what == "text") {
    if (!args(2, "text PATH \"TEXT\"")) return false;
    std::string text, why;
    if (!ui_actions::text(world, w[at + 1], text, why)) {
      found = why;
      return false;
    }
    found = "\"" + text + "\"";
    return text == w[at + 2];
  }
  if (what == "pref") {
    if (w.size() == at + 3 && w[at + 1] == "missing") {
      found = Prefs::hasKey(w[at + 2]) ? "the key is present" : "missing";
      return !Prefs::hasKey(w[at + 2]);
    }
    if (!args(3, "pref int|float|string KEY VALUE | pref missing KEY")) return false;
    const std::string& type = w[at + 1];
    const std::string& key = w[at + 2];
    const std::string& value = w[at + 3];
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
      const float v = Prefs::getFloat(key, NAN);
      found = std::isnan(v) ? "not a float" : formatFloat(v);
      return std::fabs(v - e) <= 1e-4f;
    }
    if (type == "string") {
      const std::string v = Prefs::getString(key, "\x01");
      found = v == "\x01" ? "not text" : "\"" + v + "\"";
      return v == value;
    }
    error = "pref type must be int, float or string";
    return false;
  }
  if (what == "timescale") {
    if (!args(1, "timescale VALUE")) return false;
    float e = 0.f;
    if (!toFloat(w[at + 1], e)) return error = "not a number: " + w[at + 1], false;
    found = "time scale " + formatFloat(world.timeScale());
    return std::fabs(world.timeScale() - e) <= 1e-5f;
  }
  if (what == "event" || (what == "no" && w.size() > at + 1 && w[at + 1] == "event")) {
    const bool negate = what == "no";
    if (!args(negate ? 2 : 1, negate ? "no event NAME" : "event NAME")) return false;
    const int n = analyticsRecorder().count(w.back());
    found = std::to_string(n) + " event(s) " + w.back();
    return negate ? n == 0 : n > 0;
  }
  if (what == "log") {
    if (!args(1, "log \"TEXT\"")) return false;
    found = Log::contains(w[at + 1]) ? "logged" : "no such log line";
    return Log::contains(w[at + 1]);
  }
  if (what == "field") {
    if (!args(4, "field PATH COMPONENT FIELD VALUE")) return false;
    GameObject* o = world.findByPath(w[at + 1]);
    if (!o) return found = "no object at " + w[at + 1], false;
    Component* c = o->getComponent(w[at + 2]);
    if (!c) return found = "no " + w[at + 2] + " on " + w[at + 1], false;
    const FieldInfo* f = c->typeInfo().field(w[at + 3]);
    if (!f) return error = w[at + 2] + " has no field " + w[at + 3], false;
    nlohmann::json value;
    FieldWriter writer;
    f->write(*c, value, writer);
    found = describe(value);
    return fieldMatches(value, w[at + 4]);
  }
  if (what == "ads") {
    AdFormat format;
    if (w.size() < at + 3 || !parseAdFormat(w[at + 1], format))
      return error = "usage: expect ads FORMAT shown N | expect ads FORMAT visible|hidden", false;
    auto& net = SimulatedAdNetwork::instance();
    if (w[at + 2] == "shown") {
      int n = 0;
      if (w.size() != at + 4 || !toInt(w[at + 3], n)) return error = "usage: expect ads FORMAT shown N", false;
      found = std::to_string(net.shownCount(format)) + " shown";
      return net.shownCount(format) == n;
    }
    if (w[at + 2] == "visible" || w[at + 2] == "hidden") {
      found = net.isVisible(format) ? "visible" : "hidden";
      return net.isVisible(format) == (w[at + 2] == "visible");
    }
    error = "expect ads FORMAT shown N | visible | hidden";
    return false;
  }
  error = "unknown expectation '" + what + "'";
  return false;
}

bool ScenarioRunner::runLine(const ScenarioLine& line, std::string& error) {
  const auto& w = line.words;
  const std::string& cmd = w[0];
  World& world = host_.world();

  if (cmd == "frames") {
    int n = 0;
    if (!need(w, 2, "frames N", error) || !toInt(w[1], n) || n < 0) return error = "usage: frames N", false;
    return frames(n);
  }
  if (cmd == "seconds") {
    float s = 0.f;
    if (!need(w, 2, "seconds S", error) || !toFloat(w[1], s) || s < 0) return error = "usage: seconds S", false;
    return frames(int(std::lround(s / host_.frameSeconds())));
  }
  if (cmd == "until") {
    float within = 60.f;
    size_t end = w.size();
    if (w.size() >= 4 && w[w.size() - 2] == "within") {
      if (!toFloat(w.back(), within)) return error = "within needs seconds", false;
      end -= 2;
    }
    const std::vector<std::string> cond(w.begin(), w.begin() + long(end));
    const int limit = int(std::ceil(within / host_.frameSeconds()));
    std::string found;
    for (int i = 0; i <= limit && !quit_; ++i) {
      std::string err;
      if (expect(cond, 1, found, err)) return true;
      if (!err.empty()) return error = err, false;
      if (i < limit) host_.runFrame();
    }
    error = "waited " + formatFloat(within) + " s; found " + found;
    return false;
  }
  if (cmd == "load") {
    if (!need(w, 2, "load SCENE", error)) return false;
    if (!world.loadScene(w[1])) return error = "no scene named " + w[1], false;
    host_.runFrame();
    return true;
  }
  if (cmd == "click" || cmd == "toggle" || cmd == "slider" || cmd == "type") {
    std::string why;
    bool ok = false;
    if (cmd == "click") {
      if (!need(w, 2, "click PATH", error)) return false;
      ok = ui_actions::click(world, w[1], why);
    } else if (cmd == "toggle") {
      if (!need(w, 3, "toggle PATH on|off", error) || (w[2] != "on" && w[2] != "off"))
        return error = "usage: toggle PATH on|off", false;
      ok = ui_actions::toggle(world, w[1], w[2] == "on", why);
    } else if (cmd == "slider") {
      float v = 0.f;
      if (!need(w, 3, "slider PATH VALUE", error) || !toFloat(w[2], v)) return error = "usage: slider PATH VALUE", false;
      ok = ui_actions::slider(world, w[1], v, why);
    } else {
      if (!need(w, 3, "type PATH \"TEXT\"", error)) return false;
      ok = ui_actions::type(world, w[1], w[2], why);
    }
    if (!ok) return error = why, false;
    return true;
  }
  if (cmd == "key") {
    if (!need(w, 3, "key NAME down|up|tap", error)) return false;
    if (w[2] == "down" || w[2] == "up") {
      Input::setKey(w[1], w[2] == "down");
    } else if (w[2] == "tap") {
      Input::setKey(w[1], true);
      host_.runFrame();
      Input::setKey(w[1], false);
    } else {
      return error = "usage: key NAME down|up|tap", false;
    }
    return true;
  }
  if (cmd == "axis") {
    float v = 0.f;
    if (!need(w, 3, "axis NAME VALUE", error) || !toFloat(w[2], v)) return error = "usage: axis NAME VALUE", false;
    Input::setAxis(w[1], v);
    return true;
  }
  if (cmd == "call") {
    if (w.size() != 4 && w.size() != 5) return error = "usage: call PATH COMPONENT METHOD [ARG]", false;
    GameObject* o = world.findByPath(w[1]);
    if (!o) return error = "no object at " + w[1], false;
    Component* c = o->getComponent(w[2]);
    if (!c) return error = "no " + w[2] + " on " + w[1], false;
    const MethodInfo* m = c->typeInfo().method(w[3]);
    if (!m) return error = w[2] + " has no method " + w[3], false;
    Arg arg;
    if (m->param != ArgKind::None) {
      if (w.size() != 5) return error = w[3] + " takes one " + std::string(toString(m->param)) + " argument", false;
      if (m->param == ArgKind::Object) {
        GameObject* target = world.findByPath(w[4]);
        if (!target) return error = "no object at " + w[4], false;
        arg = Arg::ofObject(target);
      } else if (!Arg::parse(m->param, w[4], arg)) {
        return error = "'" + w[4] + "' is not " + std::string(toString(m->param)), false;
      }
    } else if (w.size() == 5) {
      return error = w[3] + " takes no argument", false;
    }
    m->call(*c, arg);
    return true;
  }
  if (cmd == "pref") {
    if (w.size() == 3 && w[1] == "delete") {
      Prefs::deleteKey(w[2]);
      return true;
    }
    if (w.size() != 5 || w[1] != "set") return error = "usage: pref set int|float|string KEY VALUE | pref delete KEY", false;
    if (w[2] == "int") {
      int v = 0;
      if (!toInt(w[4], v)) return error = "not an integer: " + w[4], false;
      Prefs::setInt(w[3], v);
    } else if (w[2] == "float") {
      float v = 0.f;
      if (!toFloat(w[4], v)) return error = "not a number: " + w[4], false;
      Prefs::setFloat(w[3], v);
    } else if (w[2] == "string") {
      Prefs::setString(w[3], w[4]);
    } else {
      return error = "pref type must be int, float or string", false;
    }
    return true;
  }
  if (cmd == "clock") {
    float hours = 0.f;
    if (w.size() != 3 || w[1] != "advance" || !toFloat(w[2], hours)) return error = "usage: clock advance HOURS", false;
    Clock::shift(hours);
    return true;
  }
  if (cmd == "app") {
    if (!need(w, 2, "app pause|resume|quit|restart", error)) return false;
    if (w[1] == "pause" || w[1] == "resume") {
      world.setApplicationPaused(w[1] == "pause");
    } else if (w[1] == "quit") {
      host_.quit();
      quit_ = true;
    } else if (w[1] == "restart") {
      host_.restart();
    } else {
      return error = "usage: app pause|resume|quit|restart", false;
    }
    return true;
  }
  if (cmd == "ads") {
    auto& net = SimulatedAdNetwork::instance();
    if (w.size() == 2 && w[1] == "reward") return net.grantReward() ? true : (error = "no rewarded video is open", false);
    if (w.size() == 2 && w[1] == "close") return net.closeAd() ? true : (error = "no full-screen advert is open", false);
    AdFormat format;
    if (w.size() == 4 && w[1] == "revenue" && parseAdFormat(w[2], format)) {
      float v = 0.f;
      if (!toFloat(w[3], v)) return error = "not a number: " + w[3], false;
      return net.payRevenue(format, v) ? true : (error = "no " + w[2] + " advert was shown", false);
    }
    Availability a;
    if (w.size() == 3 && parseAdFormat(w[1], format) && parseAvailability(w[2], a)) {
      net.setAvailability(format, a);
      return true;
    }
    return error = "usage: ads FORMAT ready|fail|none | ads reward | ads close | ads revenue FORMAT VALUE", false;
  }
  if (cmd == "expect") {
    std::string found;
    if (expect(w, 1, found, error)) return true;
    if (error.empty()) error = "found " + found;
    return false;
  }
  auto it = commands().find(cmd);
  if (it != commands().end()) {
    const std::vector<std::string> args(w.begin() + 1, w.end());
    return it->second(host_, args, error);
  }
  error = "unknown command '" + cmd + "'";
  return false;
}

}  // namespace qz
