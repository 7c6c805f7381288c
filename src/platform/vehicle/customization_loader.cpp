/*
 * Turns the ids in the preference store into what the car shows. apply() takes paint, tyres,
 * spoiler and decal in turn: storedId() reads an id and checks it against the number of choices,
 * the result is kept in an applied field, and then the materials are coloured or showOnly()
 * switches the models. The store is only read here, so a stale id stays in it and is logged again
 * at the next apply.
 */
#include "platform/vehicle/customization_loader.h"

#include <fmt/format.h>

#include "platform/engine/game_object.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/reflect.h"
#include "platform/services/log.h"

namespace qz {

void CustomizationLoader::describe(TypeBuilder<CustomizationLoader>& t) {
  t.field("playerID", &CustomizationLoader::playerID);
  t.field("defaultColor", &CustomizationLoader::defaultColor);
  t.field("colors", &CustomizationLoader::colors);
  t.field("paintMaterials", &CustomizationLoader::paintMaterials);
  t.field("applyColor", &CustomizationLoader::applyColor);
  t.field("tyres", &CustomizationLoader::tyres);
  t.field("spoilers", &CustomizationLoader::spoilers);
  t.field("decals", &CustomizationLoader::decals);
  t.field("appliedColor", &CustomizationLoader::appliedColor);
  t.field("bodyColor", &CustomizationLoader::bodyColor);
  t.field("appliedTyres", &CustomizationLoader::appliedTyres);
  t.field("appliedSpoiler", &CustomizationLoader::appliedSpoiler);
  t.field("appliedDecal", &CustomizationLoader::appliedDecal);
  t.method("apply", &CustomizationLoader::apply);
}
QZ_DESCRIBE(CustomizationLoader) { CustomizationLoader::describe(t); }

std::string CustomizationLoader::colorKey(int id) { return fmt::format("PlayerColor{}playerStats", id); }
std::string CustomizationLoader::tyresKey(int id) { return fmt::format("PlayerTyres{}", id); }
std::string CustomizationLoader::spoilerKey(int id) { return fmt::format("PlayerSpoilers{}", id); }
std::string CustomizationLoader::decalsKey(int id) { return fmt::format("PlayerDecals{}", id); }

namespace {

// The stored id when it names one of `count` items; `fallback` (with a log line for a stale
// store) otherwise.
int storedId(const std::string& key, int count, int absent, int fallback, const GameObject& car) {
  // A missing key only means nothing was chosen, so it gives `absent` without a log line. With 3
  // items, ids 0 to 2 pass, while 3 or -1 is logged and gives `fallback`.
  if (!Prefs::hasKey(key)) return absent;
  const int id = Prefs::getInt(key);
  if (id >= 0 && id < count) return id;
  Log::error("CustomizationLoader on '{}': {} holds {}, but there are {} to choose from", car.name(), key, id, count);
  return fallback;
}

// Shows item `chosen` of `items` and hides the rest (-1 hides all).
void showOnly(const std::vector<Ref<GameObject>>& items, int chosen) {
  for (int i = 0; i < int(items.size()); ++i)
    if (GameObject* o = items[size_t(i)].get(); o && o->activeSelf() != (i == chosen)) o->setActive(i == chosen);
}

}  // namespace

void CustomizationLoader::apply() {
  const GameObject& car = gameObject();

  if (applyColor) {
    // Counts at least one colour, so that a stored 0 stays valid when the colour list is empty.
    const int count = std::max<int>(1, int(colors.size()));
    appliedColor = storedId(colorKey(playerID), count, 0, 0, car);
    // Id 0 never reads the list, so the index used here lies between 1 and the list's last entry.
    bodyColor = appliedColor == 0 ? defaultColor : colors[size_t(appliedColor)];
    for (const auto& m : paintMaterials)
      if (m) m->setColor(bodyColor);
  }

  int tyreCount = 0;
  // The longest wheel list sets the range. With lists of 4 and 3 models, id 3 is accepted and the
  // second wheel shows none.
  for (const CarTyreModels& w : tyres) tyreCount = std::max(tyreCount, int(w.Models.size()));
  // Without tyre models the store is not read, so a leftover id causes no log line.
  appliedTyres = tyreCount > 0 ? storedId(tyresKey(playerID), tyreCount, 0, 0, car) : 0;
  for (const CarTyreModels& w : tyres) showOnly(w.Models, appliedTyres);

  // Unlike paint and tyres, both a missing and a stale id end at -1, which hides every item.
  appliedSpoiler = storedId(spoilerKey(playerID), int(spoilers.size()), -1, -1, car);
  showOnly(spoilers, appliedSpoiler);
  appliedDecal = storedId(decalsKey(playerID), int(decals.size()), -1, -1, car);
  showOnly(decals, appliedDecal);
}

}  // namespace qz
