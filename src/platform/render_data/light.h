#pragma once
// Lights and lens flares, as data the desktop renderer reads each frame.
#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/field_codec.h"

namespace qz {

enum class LightType { Spot, Directional, Point };
QZ_ENUM(LightType, "Spot", "Directional", "Point");

enum class LightShadows { None, Hard, Soft };
QZ_ENUM(LightShadows, "None", "Hard", "Soft");

// Directional lights shine along the object's forward axis; spot lights too, within spotAngle.
// Scene files set the kind of light as "lightType" ("type" names the component there).
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.f;
  float range = 10.f;      // point and spot lights, metres
  float spotAngle = 30.f;  // full cone angle, degrees
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.f;
  LayerMask cullingMask = ~0;  // layers it lights
};

// A flare drawn where its object's light source appears on screen (for cameras with a
// FlareLayer, while lens flares are on in QualitySettings).
class LensFlare : public Component {
 public:
  std::string flare;  // the flare's picture set, by name
  float brightness = 1.f;
  Color color = Color::white();
  float fadeSpeed = 3.f;
};

// Put on a camera object: that camera draws lens flares while this is enabled.
class FlareLayer : public Component {};

}  // namespace qz
