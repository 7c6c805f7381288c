/*
 * Applies one of three quality steps and shows which one is chosen. Activation runs loadGraphic,
 * which turns the stored word into an engine level; a button runs updateGraphics, which also
 * stores the word and plays the click. For a known step both finish in showChosen, which refreshes
 * the indicators of all three steps.
 */
#include "menus/QZ_GraphicSetting.h"

#include <string>

#include "core/QZ_SoundManager.h"
#include "core/pref_keys.h"
#include "platform/render_data/render_settings.h"

namespace qz {

QZ_DESCRIBE(QZ_GraphicSetting) { QZ_GraphicSetting::describe(t); }

void QZ_GraphicSetting::describe(TypeBuilder<QZ_GraphicSetting>& t) {
  t.field("lowGraphic", &QZ_GraphicSetting::lowGraphic);
  t.field("mediumGraphic", &QZ_GraphicSetting::mediumGraphic);
  t.field("highGraphic", &QZ_GraphicSetting::highGraphic);
  t.method("updateGraphics", &QZ_GraphicSetting::updateGraphics);
  t.method("loadGraphic", &QZ_GraphicSetting::loadGraphic);
  t.method("acticveLowGraphics", &QZ_GraphicSetting::acticveLowGraphics);
  t.method("acticveMediumGraphics", &QZ_GraphicSetting::acticveMediumGraphics);
  t.method("acticveHighGraphics", &QZ_GraphicSetting::acticveHighGraphics);
}

void QZ_GraphicSetting::onEnable() { loadGraphic(); }

void QZ_GraphicSetting::loadGraphic() {
  if (!hasPref(keys::QualityLevel)) {
    // Without a stored key, step 2 (High) is applied and stored, so the next activation finds the
    // key and takes the path below.
    updateGraphics(2);
    return;
  }
  const std::string stored = readPref(keys::QualityLevel);
  if (stored == kLow) {
    QualitySettings::setQualityLevel(kLowLevel);
    acticveLowGraphics();
  } else if (stored == kMedium) {
    QualitySettings::setQualityLevel(kMediumLevel);
    acticveMediumGraphics();
  } else if (stored == kHigh) {
    QualitySettings::setQualityLevel(kHighLevel);
    acticveHighGraphics();
  }
  // Any other text changes nothing.
}

void QZ_GraphicSetting::updateGraphics(int graphicID) {
  int level = 0;
  std::string_view stored;
  void (QZ_GraphicSetting::*show)() = nullptr;
  // Ids 0, 1 and 2 become engine levels 1, 3 and 4. Any other id returns before a setting, the key
  // or the indicators change.
  switch (graphicID) {
    case 2: level = kHighLevel, stored = kHigh, show = &QZ_GraphicSetting::acticveHighGraphics; break;
    case 1: level = kMediumLevel, stored = kMedium, show = &QZ_GraphicSetting::acticveMediumGraphics; break;
    case 0: level = kLowLevel, stored = kLow, show = &QZ_GraphicSetting::acticveLowGraphics; break;
    default: return;
  }
  QualitySettings::setQualityLevel(level);
  writePref(keys::QualityLevel, stored);
  QZ_SoundManager::playButtonClick();
  (this->*show)();
}

void QZ_GraphicSetting::showChosen(const std::vector<Ref<GameObject>>& chosen) {
  for (const auto* step : {&lowGraphic, &mediumGraphic, &highGraphic}) {
    // Compares addresses, not contents, so the argument must be one of the three member lists; a
    // copy would match none of them.
    const bool isChosen = step == &chosen;
    for (size_t i = 0; i < step->size() && i < 2; ++i)
      if (const Ref<GameObject>& o = (*step)[i]) o->setActive(i == 0 ? isChosen : !isChosen);
  }
}

void QZ_GraphicSetting::acticveLowGraphics() { showChosen(lowGraphic); }
void QZ_GraphicSetting::acticveMediumGraphics() { showChosen(mediumGraphic); }
void QZ_GraphicSetting::acticveHighGraphics() { showChosen(highGraphic); }

}  // namespace qz
