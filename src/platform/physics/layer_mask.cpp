/*
 * Translates between layer names, layer numbers and masks, and reads and writes masks in scene
 * files. Names come from the current asset library, or from a short built-in list when there is no
 * library or it names no layers. An unknown name is only logged by getMask, while the scene reader
 * fails the field.
 */
#include "platform/physics/layer_mask.h"

#include "platform/scene_io/asset_library.h"
#include "platform/services/log.h"

namespace qz {

namespace {

// Layers every project has, for when no project is loaded (tools, tests).
constexpr std::string_view kBuiltinLayers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

}  // namespace

int LayerMask::nameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  if (const AssetLibrary* lib = AssetLibrary::current(); lib && !lib->layerNames().empty())
    return lib->layerFromName(name);
  // The position in the list is the layer number: "Water" gives 4.
  for (int i = 0; i < static_cast<int>(std::size(kBuiltinLayers)); ++i)
    if (kBuiltinLayers[i] == name) return i;
  return -1;
}

std::string LayerMask::layerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  if (const AssetLibrary* lib = AssetLibrary::current(); lib && !lib->layerNames().empty())
    return lib->layerName(layer);
  return layer < static_cast<int>(std::size(kBuiltinLayers)) ? std::string(kBuiltinLayers[layer]) : std::string();
}

LayerMask LayerMask::getMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  for (std::string_view n : names) {
    const int l = nameToLayer(n);
    if (l < 0)
      Log::warning("layer mask: there is no layer named '{}'", n);
    else
      m.value |= static_cast<int>(1u << l);
  }
  return m;
}

bool FieldCodec<LayerMask>::read(LayerMask& value, const nlohmann::json& v, FieldReader& r) {
  if (v.is_number_integer()) {
    // Read as 64 bits so that a mask written unsigned also fits: 4294967295 becomes -1, all
    // layers.
    value.value = static_cast<int>(v.get<int64_t>());
    return true;
  }
  if (!v.is_array()) return r.expected("a layer mask (an integer, or a list of layer names and numbers)", v);
  // Collected apart, so a bad entry leaves the caller's value as it was. An empty list gives an
  // empty mask.
  LayerMask m;
  for (const auto& e : v) {
    int layer = -1;
    if (e.is_number_integer()) {
      layer = e.get<int>();
      if (layer < 0 || layer >= kLayerCount) return r.fail("layer " + std::to_string(layer) + " is not 0 to 31");
    } else if (e.is_string()) {
      // By the project of the library reading the file, which need not be the current one.
      const auto* lib = dynamic_cast<const AssetLibrary*>(r.assets());
      layer = lib && !lib->layerNames().empty() ? lib->layerFromName(e.get<std::string>())
                                                 : LayerMask::nameToLayer(e.get<std::string>());
      if (layer < 0) return r.fail("there is no layer named '" + e.get<std::string>() + "'");
    } else {
      return r.expected("a layer name or number", e);
    }
    // Shifts an unsigned 1 because layer 31 lands on the sign bit. ["Default", 9] gives 1 + 512 =
    // 513 when "Default" is layer 0.
    m.value |= static_cast<int>(1u << layer);
  }
  value = m;
  return true;
}

void FieldCodec<LayerMask>::write(const LayerMask& value, nlohmann::json& out, FieldWriter&) { out = value.value; }

}  // namespace qz
