/*
 * Drives the paint and part shop for one car: a category button picks a camera view, an item
 * button previews an item and a buy button pays for it. Paint is handled here through the
 * materials in Players, while tyres, spoilers and decals share previewPart and buyPart, which
 * reach PlayerCustomization through a table of member pointers. A preview of an owned item is
 * stored as applied at once; any other only becomes the active id, which the buy step then uses.
 * backBtn repaints the car from the stored colour and has the car check its parts.
 */
#include "menus/QZ_Customization.h"

#include <string>

#include "core/QZ_SaveData.h"
#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "menus/PlayerCustomization.h"
#include "menus/QZ_PlayerSelection.h"
#include "platform/services/log.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(QZ_Customization) { QZ_Customization::describe(t); }

void QZ_Customization::describe(TypeBuilder<QZ_Customization>& t) {
  t.field("defaultColor", &QZ_Customization::defaultColor);
  t.field("allColors", &QZ_Customization::allColors);
  t.field("UI_ColorsObj", &QZ_Customization::UI_ColorsObj);
  t.field("UI_TyresObj", &QZ_Customization::UI_TyresObj);
  t.field("UI_SpoilersObj", &QZ_Customization::UI_SpoilersObj);
  t.field("UI_DecalsObj", &QZ_Customization::UI_DecalsObj);
  t.field("Players", &QZ_Customization::Players);
  t.field("insufficentCash", &QZ_Customization::insufficentCash);
  t.field("successfullyPurchased", &QZ_Customization::successfullyPurchased);
  t.field("buyColorsBtn", &QZ_Customization::buyColorsBtn);
  t.field("buyTyresBtn", &QZ_Customization::buyTyresBtn);
  t.field("buySpoilerBtn", &QZ_Customization::buySpoilerBtn);
  t.field("buyDecalsBtn", &QZ_Customization::buyDecalsBtn);
  t.field("colorBar", &QZ_Customization::colorBar);
  t.field("tyreBar", &QZ_Customization::tyreBar);
  t.field("cameraColorPosition", &QZ_Customization::cameraColorPosition);
  t.field("cameraTyrePosition", &QZ_Customization::cameraTyrePosition);
  t.field("cameraSpoilerPosition", &QZ_Customization::cameraSpoilerPosition);
  t.field("cameraDecalsPosition", &QZ_Customization::cameraDecalsPosition);
  t.method("colors", &QZ_Customization::colors);
  t.method("tyres", &QZ_Customization::tyres);
  t.method("Spoilers", &QZ_Customization::Spoilers);
  t.method("Decals", &QZ_Customization::Decals);
  t.method("engines", &QZ_Customization::engines);
  t.method("updateColor", &QZ_Customization::updateColor);
  t.method("updateTyres", &QZ_Customization::updateTyres);
  t.method("updateSpoiler", &QZ_Customization::updateSpoiler);
  t.method("updateDecals", &QZ_Customization::updateDecals);
  t.method("buyColor", &QZ_Customization::buyColor);
  t.method("buyTyres", &QZ_Customization::buyTyres);
  t.method("buySpoiler", &QZ_Customization::buySpoiler);
  t.method("buyDecals", &QZ_Customization::buyDecals);
  t.method("backBtn", &QZ_Customization::backBtn);
  t.method("playBtnSound", &QZ_Customization::playBtnSound);
  t.method("isColorPurchased", &QZ_Customization::isColorPurchased);
  t.method("isTyrePurchased", &QZ_Customization::isTyrePurchased);
  t.method("isSpoilerPurchased", &QZ_Customization::isSpoilerPurchased);
  t.method("isDecalPurchased", &QZ_Customization::isDecalPurchased);
  t.method("onStart", &QZ_Customization::onStart);
  t.method("updateCameraPosition", &QZ_Customization::updateCameraPosition);
}

namespace {

// The car whose parts are on show; every step that needs its id is skipped without it.
PlayerCustomization* car() { return PlayerCustomization::instance.get(); }

using PurchaseKey = BuiltIntKey (*)(int playerId, int item);

bool bought(PurchaseKey key, int pid, int item) {
  return readPref(key(pid, item)) == PlayerCustomization::kBought;
}

// Labels items 1 and up of a category from its purchase keys.
void refreshLabels(const std::vector<Ref<GameObject>>& items, PurchaseKey key) {
  const PlayerCustomization* c = car();
  if (!c) return;
  // An empty list, or one holding just the default, gives no pass. With 4 entries, ids 1, 2 and 3
  // get a label.
  for (size_t id = 1; id < items.size(); ++id) {
    const Ref<GameObject>& item = items[id];
    // A slot may be unset or hold a button without children, so child(0) is reached only after the
    // count has been checked.
    if (!item || item->transform().childCount() == 0) continue;
    Text* label = item->transform().child(0).gameObject().getComponent<Text>();
    if (!label) continue;
    label->text = std::string(bought(key, c->playerID, int(id)) ? QZ_Customization::kPurchasedLabel
                                                                 : QZ_Customization::kPriceLabel);
  }
}

// A previewed item: the free default and bought items are applied at once, any other waits for
// the buy button.
void offerOrApply(int id, const Ref<GameObject>& buyButton, BuiltIntKey applied, PurchaseKey purchased, int pid) {
  // The test for id 0 comes first, so no purchase key is built for the default. Example: item 3,
  // not bought, gives owned false; the buy button appears and the applied preference keeps the
  // item it had.
  const bool owned = id == 0 || bought(purchased, pid, id);
  setActive(buyButton, !owned);
  if (owned) writePref(applied, id);
}

}  // namespace

void QZ_Customization::onEnable() {
  // The screen's own glide home would pull against the category views every frame, leaving the
  // camera two thirds of the way there; it is given back when the panel closes.
  if (QZ_PlayerSelection* s = QZ_PlayerSelection::instance.get()) s->defaultPosition = false;
  // Each opening starts on the paint view with the buy buttons hidden, whatever category was left
  // selected the last time.
  colors();
  if (auto* first = world().findObjectOfType<PlayerCustomization>()) {
    if (defaultColor) defaultColor->color = first->defaultColor;
    // Slot 0 must exist before it is written. A list that already has colours keeps its size, so
    // the ids from 1 up do not shift.
    if (allColors.empty()) allColors.resize(1);
    allColors[0] = first->defaultColor;
  }
  setActive(buyColorsBtn, false);
  setActive(buyTyresBtn, false);
  isColorPurchased();
  isTyrePurchased();
  isSpoilerPurchased();
  isDecalPurchased();
  onStart();
}

// The category flags are polled each frame because one call moves the camera only a step; choosing
// a category just sets the flag and the glide follows from here.
void QZ_Customization::update() {
  if (colorPosition) updateCameraPosition(cameraColorPosition.get());
  if (tyrePosition) updateCameraPosition(cameraTyrePosition.get());
  if (spoilerPosition) updateCameraPosition(cameraSpoilerPosition.get());
  if (decalsPosition) updateCameraPosition(cameraDecalsPosition.get());
}

// The camera glides home once the panel is gone.
void QZ_Customization::onDisable() {
  if (QZ_PlayerSelection* s = QZ_PlayerSelection::instance.get()) s->defaultPosition = true;
}

// ---- categories ----

void QZ_Customization::setCategory(bool colour, bool tyre, bool spoiler, bool decals) {
  // The four flags are written together, so choosing a view also releases the one before it and
  // the two do not pull the camera in different directions.
  colorPosition = colour;
  tyrePosition = tyre;
  spoilerPosition = spoiler;
  decalsPosition = decals;
}

// A buy button belongs to the item previewed last. The paint, tyre, spoiler and decal category
// buttons call this so that a button raised in one category cannot be pressed from another.
void QZ_Customization::hideBuyButtons() {
  setActive(buyColorsBtn, false);
  setActive(buyTyresBtn, false);
  setActive(buySpoilerBtn, false);
  setActive(buyDecalsBtn, false);
}

void QZ_Customization::colors() {
  setCategory(true, false, false, false);
  hideBuyButtons();
}

void QZ_Customization::tyres() {
  setCategory(false, true, false, false);
  hideBuyButtons();
}

void QZ_Customization::Spoilers() {
  setCategory(false, false, true, false);
  hideBuyButtons();
}

void QZ_Customization::Decals() {
  setCategory(false, false, false, true);
  hideBuyButtons();
}

// Engines have no items of their own yet: the view is the spoiler one, the decals flag stays.
void QZ_Customization::engines() {
  setCategory(false, false, true, decalsPosition);
  setActive(buyTyresBtn, false);
  setActive(buyColorsBtn, false);
}

// ---- colours ----

playerStats* QZ_Customization::currentCar() {
  const QZ_PlayerSelection* s = QZ_PlayerSelection::instance.get();
  if (!s) return nullptr;
  // Players is indexed by the driver on show, so it needs an entry for each driver. With 3
  // entries, drivers 0 to 2 pass, while driver 3 is logged and yields null, which makes paint
  // leave the car as it is.
  if (s->current < 0 || s->current >= int(Players.size())) {
    Log::error("QZ_Customization: no paint materials for driver {} (there are {})", s->current, Players.size());
    return nullptr;
  }
  return &Players[size_t(s->current)];
}

void QZ_Customization::paint(int colorID) {
  // The id may come from a button or from a stored preference, so it is checked before it is used
  // as an index. With 5 colours, 0 to 4 pass; -1 and 5 are logged and the car keeps its paint.
  if (colorID < 0 || colorID >= int(allColors.size())) {
    Log::error("QZ_Customization: no colour {} (there are {})", colorID, allColors.size());
    return;
  }
  playerStats* stats = currentCar();
  if (!stats) return;
  for (const auto& m : stats->playerMat)
    if (m) m->setColor(allColors[size_t(colorID)]);
}

void QZ_Customization::updateColor(int colorID) {
  playBtnSound();
  if (const PlayerCustomization* c = car())
    offerOrApply(colorID, buyColorsBtn, keys::playerColor(c->playerID), &keys::colorPurchased, c->playerID);
  paint(colorID);
  // buyColor takes no argument and buys the colour remembered here, so each preview has to update
  // it, whether or not the colour is owned.
  activeColorID = colorID;
}

// Checks the balance without taking anything; the coins leave in completePurchase. A balance of
// 100 passes, while 99 opens the insufficentCash notice and stops the caller before it paints or
// stores.
bool QZ_Customization::hasFunds() {
  if (QZ_SaveData::Instance().Coins() >= kItemPrice) return true;
  setActive(insufficentCash, true);
  return false;
}

void QZ_Customization::buyColor() {
  if (!hasFunds()) return;
  const PlayerCustomization* c = car();
  paint(activeColorID);
  if (c) {
    // Two separate keys: the first records what the car wears, the second that this colour is
    // owned, so that a later preview applies it without the buy button.
    writePref(keys::playerColor(c->playerID), activeColorID);
    writePref(keys::colorPurchased(c->playerID, activeColorID), PlayerCustomization::kBought);
  }
  completePurchase(buyColorsBtn, &QZ_Customization::isColorPurchased);
}

// Last step of each purchase. The caller has to write the purchase key first, because the
// relabelling reads it back to choose between the two label texts. If spendCoins returns false,
// the buy button stays, no success notice appears and the labels are not refreshed.
void QZ_Customization::completePurchase(const Ref<GameObject>& buyButton,
                                        void (QZ_Customization::*refreshLabels)()) {
  if (!QZ_SaveData::Instance().spendCoins(kItemPrice)) return;
  setActive(buyButton, false);
  setActive(successfullyPurchased, true);
  (this->*refreshLabels)();
}

// ---- parts ----

struct QZ_Customization::PartCategory {
  int PlayerCustomization::*activeID;
  void (PlayerCustomization::*show)();  // shows the active id
  void (PlayerCustomization::*buy)();   // shows it and stores it as applied and bought
  BuiltIntKey (*applied)(int playerId);
  PurchaseKey purchased;
  // A pointer to a member instead of a Ref, so one static table serves any panel instance; the
  // handlers combine it with their own this.
  Ref<GameObject> QZ_Customization::*buyButton;
  void (QZ_Customization::*refreshLabels)();
};

// The values follow the field order of PartCategory. A further category has to fill all seven,
// since an omitted one would become a null pointer and fail when it is used.
const QZ_Customization::PartCategory QZ_Customization::kTyres{
    &PlayerCustomization::activeTyresID, &PlayerCustomization::updateTyres, &PlayerCustomization::buyTyres,
    &keys::playerTyres, &keys::tyrePurchased, &QZ_Customization::buyTyresBtn, &QZ_Customization::isTyrePurchased};
const QZ_Customization::PartCategory QZ_Customization::kSpoilers{
    &PlayerCustomization::activeSpoilerID, &PlayerCustomization::updateSpoilers, &PlayerCustomization::buySpoilers,
    &keys::playerSpoilers, &keys::spoilerPurchased, &QZ_Customization::buySpoilerBtn,
    &QZ_Customization::isSpoilerPurchased};
const QZ_Customization::PartCategory QZ_Customization::kDecals{
    &PlayerCustomization::activeDecalsID, &PlayerCustomization::updateDecals, &PlayerCustomization::buyDecals,
    &keys::playerDecals, &keys::decalsPurchased, &QZ_Customization::buyDecalsBtn,
    &QZ_Customization::isDecalPurchased};

void QZ_Customization::updateTyres(int tyresID) { previewPart(kTyres, tyresID); }
void QZ_Customization::updateSpoiler(int SpoilerID) { previewPart(kSpoilers, SpoilerID); }
void QZ_Customization::updateDecals(int DecalsID) { previewPart(kDecals, DecalsID); }

void QZ_Customization::buyTyres() { buyPart(kTyres); }
void QZ_Customization::buySpoiler() { buyPart(kSpoilers); }
void QZ_Customization::buyDecals() { buyPart(kDecals); }

void QZ_Customization::previewPart(const PartCategory& part, int id) {
  playBtnSound();
  PlayerCustomization* c = car();
  if (!c) return;
  // The id is set before the show call because that method takes no argument and works from this
  // field. buyPart later relies on the same field, so the item bought is the one previewed last.
  c->*part.activeID = id;
  (c->*part.show)();
  offerOrApply(id, this->*part.buyButton, part.applied(c->playerID), part.purchased, c->playerID);
}

// The balance check has to stay ahead of the buy call: that call already stores the part as
// applied and bought, while the price is taken only afterwards, in completePurchase.
void QZ_Customization::buyPart(const PartCategory& part) {
  if (!hasFunds()) return;
  if (PlayerCustomization* c = car()) (c->*part.buy)();
  completePurchase(this->*part.buyButton, part.refreshLabels);
}

// ---- leaving ----

void QZ_Customization::backBtn() {
  playBtnSound();
  PlayerCustomization* c = car();
  // Paints over an unbought preview. With colour 1 applied and colour 4 only previewed, the key
  // still holds 1 and the car returns to it; had 4 been bought, the key would hold 4 and the paint
  // would stay.
  if (c) paint(readPref(keys::playerColor(c->playerID)));
  if (QZ_PlayerSelection* s = QZ_PlayerSelection::instance.get()) s->backtoPlayerSelection.invoke();
  if (c) {
    // Paint was put back above through the materials; the parts are the car's own objects, so it
    // checks each kind itself.
    c->checkTyres();
    c->checkSpoilers();
    c->checkDecals();
  }
}

void QZ_Customization::playBtnSound() {
  QZ_SoundManager::playButtonClick();
}

// ---- labels ----

void QZ_Customization::isColorPurchased() { refreshLabels(UI_ColorsObj, &keys::colorPurchased); }
// Like its neighbours it returns nothing despite the name: it rewrites the labels from the stored
// purchases, and completePurchase calls it again through the category table.
void QZ_Customization::isTyrePurchased() { refreshLabels(UI_TyresObj, &keys::tyrePurchased); }
void QZ_Customization::isSpoilerPurchased() { refreshLabels(UI_SpoilersObj, &keys::spoilerPurchased); }
void QZ_Customization::isDecalPurchased() { refreshLabels(UI_DecalsObj, &keys::decalsPurchased); }

// Brings the bars in line with the paint view that onEnable selects through colors().
void QZ_Customization::onStart() {
  setActive(colorBar, true);
  setActive(tyreBar, false);
}

void QZ_Customization::updateCameraPosition(GameObject* position) {
  QZ_PlayerSelection* s = QZ_PlayerSelection::instance.get();
  // A category without a camera view, or a missing character screen, leaves the camera where it
  // is.
  if (position && s) s->moveCameraToward(position->transform());
}

}  // namespace qz
