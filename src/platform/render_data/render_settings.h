#pragma once
// Scene-wide drawing settings and the quality levels, as plain statics the desktop renderer
// reads each frame. Headless runs keep and report them like any other state.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/reflect/field_codec.h"

namespace qz {

class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };
QZ_ENUM(FogMode, "Linear", "Exponential", "ExponentialSquared");

class RenderSettings {
 public:
  static Color ambientLight;
  static float ambientIntensity;
  static bool fog;
  static FogMode fogMode;
  static Color fogColor;
  static float fogDensity;
  static float fogStartDistance;
  static float fogEndDistance;
  static std::shared_ptr<Material> skybox;
  static float flareStrength;  // scales every lens flare

  // Back to the defaults (a scene without settings of its own).
  static void reset();
};

// 0 no shadows, 1 hard shadows only, 2 hard and soft.
enum class ShadowQuality { Disable, HardOnly, All };
QZ_ENUM(ShadowQuality, "Disable", "HardOnly", "All");

struct QualityLevel {
  std::string name;
  ShadowQuality shadows = ShadowQuality::All;
  float shadowDistance = 40.f;  // metres from the camera
  int antiAliasing = 0;         // samples: 0, 2, 4 or 8
  int pixelLightCount = 2;
  float lodBias = 1.f;
};

class QualitySettings {
 public:
  // The levels, lowest first. By default five ("Very Low" .. "Very High"); the project's names
  // replace them through setLevelNames, which keeps the defaults of each index.
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static void setLevels(std::vector<QualityLevel> levels);
  static void setLevelNames(const std::vector<std::string>& names);

  // The current level; setting one applies its shadows, distance and anti-aliasing. An index
  // out of range is refused with a log line.
  static int getQualityLevel();
  static void setQualityLevel(int index, bool applyExpensiveChanges = true);

  // The current values (a level sets them; they can then be changed one by one).
  static ShadowQuality shadows();
  static void setShadows(ShadowQuality q);
  static float shadowDistance();
  static void setShadowDistance(float metres);
  static int antiAliasing();
  // 0, 2, 4 or 8; anything else is refused with a log line.
  static void setAntiAliasing(int samples);
  static int pixelLightCount();
  static float lodBias();
  // Lens flares are drawn at all (each camera also needs its FlareLayer enabled).
  static bool lensFlares();
  static void setLensFlares(bool on);

  // Default levels, the highest one current, lens flares on.
  static void reset();
};

}  // namespace qz
