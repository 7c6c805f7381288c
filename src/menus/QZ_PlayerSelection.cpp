/*
 * Drives the driver selection screen around one index, current. The browse buttons change it and
 * call GetPlayerInfo, which copies ownership from the store and then redraws the model, price and
 * buttons. Purchases paid in coins or gems and video rewards both end in markPurchased, which
 * writes the store and refreshes again. Meanwhile update eases the attribute bars and, when asked,
 * the camera toward their targets a fraction per frame. Leaving in either direction records an
 * owed advert before the fake loading starts.
 */
#include "menus/QZ_PlayerSelection.h"

#include <string>

#include "ads/ad_flows.h"
#include "core/QZ_SaveData.h"
#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "core/set_active.h"
#include "menus/player_selection_rules.h"
#include "platform/audio/audio_mixer.h"
#include "platform/math/mathf.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"

namespace qz {

QZ_DESCRIBE(QZ_PlayerSelection) { QZ_PlayerSelection::describe(t); }

void QZ_PlayerSelection::describe(TypeBuilder<QZ_PlayerSelection>& t) {
  t.field("PreviousScene", &QZ_PlayerSelection::PreviousScene);
  t.field("NextScene", &QZ_PlayerSelection::NextScene);
  t.field("Selection_UI", &QZ_PlayerSelection::Selection_UI);
  t.field("Players", &QZ_PlayerSelection::Players);
  t.field("current", &QZ_PlayerSelection::current);
  t.field("mainCamera", &QZ_PlayerSelection::mainCamera);
  t.field("cameraDefaultPosition", &QZ_PlayerSelection::cameraDefaultPosition);
  t.field("defaultPosition", &QZ_PlayerSelection::defaultPosition);
  t.field("ifCustomization", &QZ_PlayerSelection::ifCustomization);
  t.field("onCustomization", &QZ_PlayerSelection::onCustomization);
  t.field("backtoPlayerSelection", &QZ_PlayerSelection::backtoPlayerSelection);
  t.field("env", &QZ_PlayerSelection::env);
  t.field("unsufficintCash", &QZ_PlayerSelection::unsufficintCash);
  t.field("CarSelection", &QZ_PlayerSelection::CarSelection);
  t.method("GetPlayerInfo", &QZ_PlayerSelection::GetPlayerInfo);
  t.method("Previous", &QZ_PlayerSelection::Previous);
  t.method("Next", &QZ_PlayerSelection::Next);
  t.method("NextPlayer", &QZ_PlayerSelection::NextPlayer);
  t.method("buyPlayer", &QZ_PlayerSelection::buyPlayer);
  t.method("buyPlayerwatchvedio", &QZ_PlayerSelection::buyPlayerwatchvedio);
  t.method("PlayLevel", &QZ_PlayerSelection::PlayLevel);
  t.method("BackBtn", &QZ_PlayerSelection::BackBtn);
  t.method("cutmizationActive", &QZ_PlayerSelection::cutmizationActive);
  t.method("playBtnSound", &QZ_PlayerSelection::playBtnSound);
  t.method("checkPlayerPurchasing", &QZ_PlayerSelection::checkPlayerPurchasing);
  t.method("buyWithWatchVideo", &QZ_PlayerSelection::buyWithWatchVideo);
}

namespace {

void setInteractable(const Ref<GameObject>& carrier, bool on) {
  // A missing carrier, or one without a Button, is skipped, so the scene may leave these widgets
  // out.
  if (!carrier) return;
  if (Button* b = carrier->getComponent<Button>()) b->interactable = on;
}

// Eases a bar toward `value` percent.
void easeBar(const Ref<Image>& bar, int value, float step) {
  if (!bar) return;
  const float fill = bar->fillAmount();
  // Covers a fixed share of the remaining gap, so the bar slows as it nears its target. From fill
  // 0.2 toward value 80 with step 0.3 it goes to 0.38, then to about 0.51.
  bar->setFillAmount(fill + (float(value) / 100.f - fill) * step);
}

bool ownedInStore(int playerID) { return readPref(keys::unlockedPlayer(playerID)) == keys::kPurchased; }

}  // namespace

void QZ_PlayerSelection::awake() {
  instance = this;
  setActive(env, true);
}

void QZ_PlayerSelection::start() {
  Time::setTimeScale(1.f);
  AudioMixer::setPaused(false);
  GetPlayerInfo();
  analytics().logEvent("playerSelection_Screen_Open");
}

void QZ_PlayerSelection::update() {
  // The range is tested here rather than through shown(), which would log an error on every frame
  // while the index is out of range.
  if (const PlayerAttributes* p = (current >= 0 && current < int(Players.size())) ? &Players[size_t(current)] : nullptr) {
    // Scaled by game time: a time scale of 0 freezes the bars, and the clamp stops a large one
    // from overshooting, as 4 would give 1.2.
    const float step = Mathf::clamp01(0.3f * Time::timeScale());
    easeBar(Selection_UI.Speed_Bar, p->Speed, step);
    easeBar(Selection_UI.Handling_Bar, p->Health, step);
    easeBar(Selection_UI.Acceleration_Bar, p->Acceleration, step);
  }
  if (defaultPosition && cameraDefaultPosition) moveCameraToward(cameraDefaultPosition->transform());
}

void QZ_PlayerSelection::moveCameraToward(const Transform& pose) {
  if (!mainCamera) return;
  // At normal time each frame halves the distance left, so 8 units become 4, then 2. From time
  // scale 2 upward the step is 1 and the camera arrives at once.
  const float step = Mathf::clamp01(0.5f * Time::timeScale());
  Transform& cam = mainCamera->transform();
  cam.setPosition(Vector3::lerp(cam.position(), pose.position(), step));
  cam.setRotation(Quaternion::lerp(cam.rotation(), pose.rotation(), step));
}

void QZ_PlayerSelection::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// Gives the driver at current, or logs and returns null when the index is outside Players, which
// includes an empty list. Callers have to test the result. The pointer refers into the vector, so
// it must not be kept across a change of its size.
PlayerAttributes* QZ_PlayerSelection::shown() {
  if (current >= 0 && current < int(Players.size())) return &Players[size_t(current)];
  Log::error("QZ_PlayerSelection: no driver at index {} (there are {})", current, Players.size());
  return nullptr;
}

void QZ_PlayerSelection::GetPlayerInfo() {
  PlayerAttributes* p = shown();
  if (!p) return;
  for (size_t i = 0; i < Players.size(); ++i) setActive(Players[i].PlayerObject, int(i) == current);

  const auto buy = player_selection::buyButtonsFor(p->UnlockThroughCoins, p->UnlockThroughGems,
                                                   p->UnlockThroughWatchVideo);
  // These follow the driver's unlock flags alone; the branch for an unlocked driver below hides
  // all three again.
  setActive(Selection_UI.BuyButton, buy.coins);
  setActive(Selection_UI.buywithGems, buy.gems);
  setActive(Selection_UI.buywithWatchVideo, buy.video);
  if (Selection_UI.playerPrice) Selection_UI.playerPrice->text = std::to_string(p->CoinsPrice);

  // Has to come before Locked is read, since it overwrites that flag from the store. It doesn't
  // resize Players, so p stays valid.
  checkPlayerPurchasing();

  if (p->Locked) {
    setActive(Selection_UI.PlayBtn, false);
    setActive(Selection_UI.priceObject, true);
    if (ifCustomization) setActive(Selection_UI.customizedButton, false);
  } else {
    setActive(Selection_UI.PlayBtn, true);
    setActive(Selection_UI.BuyButton, false);
    setActive(Selection_UI.buywithGems, false);
    setActive(Selection_UI.buywithWatchVideo, false);
    setActive(Selection_UI.priceObject, false);
    if (ifCustomization) setActive(Selection_UI.customizedButton, true);
  }

  // Worked out again on each refresh, because Previous and Next step the index without a bounds
  // check of their own.
  const auto browse = player_selection::browseButtonsAt(current, int(Players.size()));
  setInteractable(Selection_UI.PrevBtn, browse.previous);
  setInteractable(Selection_UI.NextBtn, browse.next);
}

void QZ_PlayerSelection::checkPlayerPurchasing() {
  // Starts at 1 so that the first driver keeps the Locked value it already has, whatever the store
  // says.
  for (size_t i = 1; i < Players.size(); ++i) {
    PlayerAttributes& p = Players[i];
    const bool owned = ownedInStore(p.playerID);
    p.Locked = !owned;
    if (!p.SelectionPanal) continue;
    Transform& tile = p.SelectionPanal->transform();
    // The mark is child 1, so a tile needs at least two children; one with fewer is left as it is.
    if (tile.childCount() > size_t(kOwnedMarkChild)) tile.child(kOwnedMarkChild).gameObject().setActive(owned);
  }
}

// ---- buttons ----

void QZ_PlayerSelection::Previous() {
  // The index moves first because both GetPlayerInfo and the strip rule read the new value.
  --current;
  GetPlayerInfo();
  playBtnSound();
  // The strip scrolls only when the rule returns a value for this index; otherwise it stays where
  // it is.
  if (const auto v = player_selection::stripAfterPrevious(current); v && CarSelection) CarSelection->setValue(*v);
}

void QZ_PlayerSelection::Next() {
  ++current;
  GetPlayerInfo();
  playBtnSound();
  if (const auto v = player_selection::stripAfterNext(current); v && CarSelection) CarSelection->setValue(*v);
}

void QZ_PlayerSelection::NextPlayer(int i) {
  // Jumps straight to the given index and, unlike Previous and Next, leaves the strip's scroll
  // position alone.
  current = i;
  GetPlayerInfo();
  playBtnSound();
}

void QZ_PlayerSelection::buyPlayer() {
  PlayerAttributes* p = shown();
  if (!p) return;
  QZ_SaveData& save = QZ_SaveData::Instance();
  // The first flag set wins, in the order coins, gems, video. A driver flagged for both coins and
  // gems is therefore sold for coins, and one with no flag can't be bought here.
  if (p->UnlockThroughCoins) {
    if (!save.spendCoins(p->CoinsPrice)) {
      setActive(unsufficintCash, true);
      return;
    }
  } else if (p->UnlockThroughGems) {
    if (!save.spendGems(p->CoinsPrice)) return;  // nothing is shown for gems
  } else if (p->UnlockThroughWatchVideo) {
    showRewardedVideo();
    return;  // the unlock comes with the reward
  } else {
    return;
  }
  markPurchased(*p);
}

void QZ_PlayerSelection::buyPlayerwatchvedio() { showRewardedVideo(); }

void QZ_PlayerSelection::buyWithWatchVideo() {
  if (PlayerAttributes* p = shown()) markPurchased(*p);
}

void QZ_PlayerSelection::PlayLevel() {
  playBtnSound();
  // Saves the position in Players, not the playerID, so reordering the list changes which driver a
  // saved number means.
  QZ_SaveData::Instance().finalPlayer(current);
  writePref(keys::AdMore, keys::kAdOwed);
  loadThroughFakeLoading(NextScene);
}

void QZ_PlayerSelection::BackBtn() {
  writePref(keys::AdMore, keys::kAdOwed);
  loadThroughFakeLoading(PreviousScene);
}

void QZ_PlayerSelection::cutmizationActive() {
  playBtnSound();
  onCustomization.invoke();
}

void QZ_PlayerSelection::playBtnSound() {
  QZ_SoundManager::playButtonClick();
}

void QZ_PlayerSelection::markPurchased(PlayerAttributes& p) {
  // The store must be written before GetPlayerInfo runs, because the refresh derives Locked from
  // it and would lock the driver again.
  writePref(keys::unlockedPlayer(p.playerID), keys::kPurchased);
  // Matters for the first driver, whose flag the refresh doesn't touch; for the others the refresh
  // sets the same value.
  p.Locked = false;
  GetPlayerInfo();
  playBtnSound();
}

// The interstitial check runs with or without the ad service.
void QZ_PlayerSelection::showRewardedVideo() {
  showRewardedAdFor(*this, &QZ_PlayerSelection::buyWithWatchVideo);
  checkSceneInterstitial(world());
}

}  // namespace qz
