#pragma once
// Layer masks: one bit per object layer (0..31). Scene files write a mask as an integer, or as a
// list of layer names and numbers (["Default", "Cars", 9]); names come from the project's layers.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/reflect/field_codec.h"

namespace qz {

constexpr int kLayerCount = 32;
constexpr int kDefaultLayer = 0;
constexpr int kIgnoreRaycastLayer = 2;

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}  // NOLINT: masks pass as plain ints, as games expect
  constexpr operator int() const { return value; }
  constexpr bool contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value >> layer) & 1; }

  // The mask of the named layers (unknown names add nothing, with a log line).
  static LayerMask getMask(std::initializer_list<std::string_view> names);
  // The layer of a name, -1 when the project has no such layer.
  static int nameToLayer(std::string_view name);
  // The name of a layer, "" when it has none.
  static std::string layerToName(int layer);
};

template <>
struct FieldCodec<LayerMask> {
  static std::string typeName() { return "LayerMask"; }
  static bool read(LayerMask& value, const nlohmann::json& v, FieldReader& r);
  static void write(const LayerMask& value, nlohmann::json& out, FieldWriter& w);
};

}  // namespace qz
