/*
 * Holds the scene-wide drawing values and the quality state behind QualitySettings, one instance
 * of each for the whole process. Quality keeps a list of levels, the index of the current one, and
 * a working copy of the chosen level's values. Picking a level copies its entry into the working
 * copy, which the getters read and the single-value setters change, so a tweak never alters the
 * level list itself. Lens flares stand apart from the levels.
 */
#include "platform/render_data/render_settings.h"

#include <algorithm>

#include "platform/render_data/material.h"
#include "platform/services/log.h"

namespace qz {

// ---------------------------------------------------------------- RenderSettings

Color RenderSettings::ambientLight{0.21f, 0.23f, 0.26f, 1.f};
float RenderSettings::ambientIntensity = 1.f;
bool RenderSettings::fog = false;
FogMode RenderSettings::fogMode = FogMode::ExponentialSquared;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1.f};
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::fogStartDistance = 0.f;
float RenderSettings::fogEndDistance = 300.f;
std::shared_ptr<Material> RenderSettings::skybox;
float RenderSettings::flareStrength = 1.f;

// Repeats the initial values written above, so a changed default has to be changed in both places.
// Clearing the skybox also drops this class's share in that material.
void RenderSettings::reset() {
  ambientLight = {0.21f, 0.23f, 0.26f, 1.f};
  ambientIntensity = 1.f;
  fog = false;
  fogMode = FogMode::ExponentialSquared;
  fogColor = {0.5f, 0.5f, 0.5f, 1.f};
  fogDensity = 0.01f;
  fogStartDistance = 0.f;
  fogEndDistance = 300.f;
  skybox = nullptr;
  flareStrength = 1.f;
}

// ---------------------------------------------------------------- QualitySettings

namespace {

// Entries are filled by position, in QualityLevel's order: name, shadows, shadow distance,
// anti-aliasing samples, pixel lights, LOD bias. Reordering that struct's fields would silently
// shift these numbers.
std::vector<QualityLevel> defaultLevels() {
  return {
      {"Very Low", ShadowQuality::Disable, 15.f, 0, 0, 0.3f},
      {"Low", ShadowQuality::Disable, 20.f, 0, 0, 0.4f},
      {"Medium", ShadowQuality::HardOnly, 20.f, 0, 1, 0.7f},
      {"High", ShadowQuality::All, 40.f, 2, 2, 1.f},
      {"Very High", ShadowQuality::All, 70.f, 4, 3, 1.5f},
  };
}

struct QualityState {
  std::vector<QualityLevel> levels = defaultLevels();
  // Index 4 is "Very High", and the working copy below starts from the same entry; the two must
  // stay in step.
  int current = 4;
  QualityLevel values = defaultLevels()[4];
  bool lensFlares = true;
};

// Built on first use, so static initialisers elsewhere can call QualitySettings whatever order
// they run in.
QualityState& state() {
  static QualityState s;
  return s;
}

}  // namespace

// Refers to the live list: setLevels and reset replace its elements, so keep no reference to an
// entry across them.
const std::vector<QualityLevel>& QualitySettings::levels() { return state().levels; }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const QualityLevel& l : state().levels) out.push_back(l.name);
  return out;
}

void QualitySettings::setLevels(std::vector<QualityLevel> levels) {
  if (levels.empty()) {
    Log::error("quality levels: an empty list is refused; the old levels stay");
    return;
  }
  QualityState& s = state();
  s.levels = std::move(levels);
  // Keeps the index inside a shorter list: with level 4 current and three new levels, it becomes
  // 2.
  if (s.current >= int(s.levels.size())) s.current = int(s.levels.size()) - 1;
}

void QualitySettings::setLevelNames(const std::vector<std::string>& names) {
  if (names.empty()) {
    Log::error("quality levels: an empty list of names is refused; the old levels stay");
    return;
  }
  // Starts from the built-in table, not the present list, so earlier calls leave no trace. Seven
  // names give indices 5 and 6 the values of "Very High".
  const std::vector<QualityLevel> defaults = defaultLevels();
  std::vector<QualityLevel> levels;
  for (size_t i = 0; i < names.size(); ++i) {
    // Extra levels beyond the defaults take the highest default's values.
    QualityLevel l = defaults[std::min(i, defaults.size() - 1)];
    l.name = names[i];
    levels.push_back(std::move(l));
  }
  setLevels(std::move(levels));
}

int QualitySettings::getQualityLevel() { return state().current; }

void QualitySettings::setQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  QualityState& s = state();
  if (index < 0 || index >= int(s.levels.size())) {
    Log::error("quality level {} does not exist (0..{}); level {} stays", index, int(s.levels.size()) - 1,
               s.current);
    return;
  }
  s.current = index;
  // Overwrites whatever the single-value setters changed since the last switch.
  s.values = s.levels[size_t(index)];
}

ShadowQuality QualitySettings::shadows() { return state().values.shadows; }
void QualitySettings::setShadows(ShadowQuality q) { state().values.shadows = q; }
float QualitySettings::shadowDistance() { return state().values.shadowDistance; }

void QualitySettings::setShadowDistance(float metres) {
  if (metres < 0.f) {
    Log::error("shadow distance {} is negative; {} stays", metres, state().values.shadowDistance);
    return;
  }
  state().values.shadowDistance = metres;
}

int QualitySettings::antiAliasing() { return state().values.antiAliasing; }

void QualitySettings::setAntiAliasing(int samples) {
  if (samples != 0 && samples != 2 && samples != 4 && samples != 8) {
    Log::error("anti-aliasing of {} samples is not 0, 2, 4 or 8; {} stays", samples, state().values.antiAliasing);
    return;
  }
  state().values.antiAliasing = samples;
}

int QualitySettings::pixelLightCount() { return state().values.pixelLightCount; }
float QualitySettings::lodBias() { return state().values.lodBias; }
bool QualitySettings::lensFlares() { return state().lensFlares; }
void QualitySettings::setLensFlares(bool on) { state().lensFlares = on; }

void QualitySettings::reset() { state() = QualityState{}; }

}  // namespace qz
