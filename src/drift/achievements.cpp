/*
 * Treats the stored key built from the title as the only record of an achievement. A grant shows
 * the popup and plays the sound, then writes the key, which makes later calls for that title
 * return early.
 */
#include "drift/achievements.h"

#include <string>

#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "platform/minimap/info_popup.h"
#include "platform/services/log.h"

namespace qz::drift {

bool hasAchievement(std::string_view title) { return hasPref(keys::achievement(title)); }

bool grantAchievement(std::string_view title) {
  const auto key = keys::achievement(title);
  if (hasPref(key)) return false;
  Log::debug("{}", key.text);
  InfoPopup::showPopup("Achievement Unlocked!", std::string(title), PopupKind::Rewarded);
  if (QZ_SoundManager* sound = QZ_SoundManager::instance.get()) sound->PlayAchievementSound();
  writePref(key, 1);
  return true;
}

}  // namespace qz::drift
