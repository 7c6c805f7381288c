#include "menus/videoLevel.h"

#include "ads/ad_flows.h"
#include "core/pref_keys.h"
#include "core/set_active.h"

namespace qz {

QZ_DESCRIBE(videoLevel) { videoLevel::describe(t); }

void videoLevel::describe(TypeBuilder<videoLevel>& t) {
  t.field("ID", &videoLevel::ID);
  t.field("btn", &videoLevel::btn);
  t.field("unlockobject", &videoLevel::unlockobject);
  t.method("watchVideo", &videoLevel::watchVideo);
  t.method("rewardReturn", &videoLevel::rewardReturn);
}

void videoLevel::onEnable() {
  if (readPref(keys::levelUnlockedByVideo(ID)) == kUnlocked) showUnlocked();
  // Unlocked just now: this lock has switched itself off and needs no listener.
  if (!isActiveAndEnabled()) return;
  // One listener per activation, dropped again when the lock goes away, so that a lock shown
  // several times still asks for one video per press.
  if (Button* own = getComponent<Button>()) {
    listenedButton_ = own;
    Ref<videoLevel> self(this);
    clickListener_ = own->onClick.addListener([self] {
      if (self) self->watchVideo();
    });
  }
}

void videoLevel::onDisable() {
  if (Button* own = listenedButton_.get()) own->onClick.removeListener(clickListener_);
  listenedButton_.reset();
  clickListener_ = 0;
}

void videoLevel::watchVideo() {
  showRewardedAdFor(*this, &videoLevel::rewardReturn);
  checkSceneInterstitial(world());
}

void videoLevel::rewardReturn() {
  writePref(keys::levelUnlockedByVideo(ID), kUnlocked);
  showUnlocked();
}

void videoLevel::showUnlocked() {
  if (btn) btn->interactable = true;
  gameObject().setActive(false);
  setActive(unlockobject, true);
}

}  // namespace qz
