/*
 * Switches part models on a car so that one tyre per wheel and at most one spoiler and one decal
 * show. A part's whole list is hidden first and then one id is shown: the check methods take the
 * id from the store, the update methods from the active fields. The buy methods run the update and
 * then store the id, so the next enable brings the bought part back.
 */
#include "menus/PlayerCustomization.h"

#include "core/pref_keys.h"
#include "core/set_active.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(PlayerCustomization) { PlayerCustomization::describe(t); }

void PlayerCustomization::describe(TypeBuilder<PlayerCustomization>& t) {
  t.field("playerID", &PlayerCustomization::playerID);
  t.field("defaultColor", &PlayerCustomization::defaultColor);
  t.field("tyres", &PlayerCustomization::tyres);
  t.field("spoilers", &PlayerCustomization::spoilers);
  t.field("decals", &PlayerCustomization::decals);
  t.field("activeTyresID", &PlayerCustomization::activeTyresID);
  t.field("activeSpoilerID", &PlayerCustomization::activeSpoilerID);
  t.field("activeDecalsID", &PlayerCustomization::activeDecalsID);
  t.method("checkTyres", &PlayerCustomization::checkTyres);
  t.method("checkSpoilers", &PlayerCustomization::checkSpoilers);
  t.method("checkDecals", &PlayerCustomization::checkDecals);
  t.method("updateTyres", &PlayerCustomization::updateTyres);
  t.method("updateSpoilers", &PlayerCustomization::updateSpoilers);
  t.method("updateDecals", &PlayerCustomization::updateDecals);
  t.method("buyTyres", &PlayerCustomization::buyTyres);
  t.method("buySpoilers", &PlayerCustomization::buySpoilers);
  t.method("buyDecals", &PlayerCustomization::buyDecals);
}

namespace {

void hideAll(const std::vector<Ref<GameObject>>& models) {
  for (const Ref<GameObject>& m : models)
    setActive(m, false);
}

// Shows model `id` of `models`; an id the car has no model for (a stale store) is reported.
void showOne(const std::vector<Ref<GameObject>>& models, int id, const char* what, const GameObject& car) {
  // Ids index the list from 0: with three models 0 to 2 pass, while 3 or -1 is logged and nothing
  // is shown.
  if (id < 0 || id >= int(models.size())) {
    Log::error("PlayerCustomization on '{}': no {} model {} (there are {})", car.name(), what, id, models.size());
    return;
  }
  if (const Ref<GameObject>& m = models[size_t(id)]) m->setActive(true);
}

}  // namespace

void PlayerCustomization::onEnable() {
  // A car enabled later takes over `instance`; disabling a car does not clear it here, destroying
  // the current one does.
  instance = this;
  checkTyres();
  checkSpoilers();
  checkDecals();
}

void PlayerCustomization::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void PlayerCustomization::showTyres(int id) {
  // Wheels are handled in two passes, so a model listed under two wheels is not hidden again after
  // being shown.
  for (const TyresModel& wheel : tyres) hideAll(wheel.Models);
  for (const TyresModel& wheel : tyres) showOne(wheel.Models, id, "tyre", gameObject());
}

void PlayerCustomization::checkTyres() { showTyres(readPref(keys::playerTyres(playerID))); }

void PlayerCustomization::checkSpoilers() {
  hideAll(spoilers);
  const auto key = keys::playerSpoilers(playerID);
  // Without the check, the read's fallback could show a spoiler that was never chosen.
  if (hasPref(key)) showOne(spoilers, readPref(key), "spoiler", gameObject());
}

void PlayerCustomization::checkDecals() {
  hideAll(decals);
  const auto key = keys::playerDecals(playerID);
  if (hasPref(key)) showOne(decals, readPref(key), "decal", gameObject());
}

// Previews only: nothing is stored, so checkTyres brings the stored tyres back.
void PlayerCustomization::updateTyres() { showTyres(activeTyresID); }

void PlayerCustomization::updateSpoilers() {
  hideAll(spoilers);
  showOne(spoilers, activeSpoilerID, "spoiler", gameObject());
}

void PlayerCustomization::updateDecals() {
  hideAll(decals);
  showOne(decals, activeDecalsID, "decal", gameObject());
}

void PlayerCustomization::buyTyres() {
  updateTyres();
  // The applied tyre has one key per car, which the next purchase overwrites; the purchase mark
  // has a key per car and tyre. Buying tyre 3 for car 1 stores 3 in the first and kBought, 2, in
  // the second.
  writePref(keys::playerTyres(playerID), activeTyresID);
  writePref(keys::tyrePurchased(playerID, activeTyresID), kBought);
}

void PlayerCustomization::buySpoilers() {
  updateSpoilers();
  writePref(keys::playerSpoilers(playerID), activeSpoilerID);
  writePref(keys::spoilerPurchased(playerID, activeSpoilerID), kBought);
}

void PlayerCustomization::buyDecals() {
  updateDecals();
  writePref(keys::playerDecals(playerID), activeDecalsID);
  writePref(keys::decalsPurchased(playerID, activeDecalsID), kBought);
}

}  // namespace qz
