/*
 * Turns two stored preferences into rendering state: the flare layer on the same object and the
 * global shadow quality. One method does the applying; start calls it directly, and the options
 * event calls it again while the component is enabled.
 */
#include "menus/ImageEffectsOptions.h"

#include "core/pref_keys.h"
#include "menus/OptionsManager.h"
#include "platform/render_data/light.h"
#include "platform/render_data/render_settings.h"

namespace qz {

QZ_DESCRIBE(ImageEffectsOptions) { ImageEffectsOptions::describe(t); }

void ImageEffectsOptions::describe(TypeBuilder<ImageEffectsOptions>& t) {
  t.method("OptionsManager_OnOptionsChanged", &ImageEffectsOptions::OptionsManager_OnOptionsChanged);
}

ImageEffectsOptions* ImageEffectsOptions::Instance() {
  if (!_instance)
    if (World* w = World::current()) _instance = w->findObjectOfType<ImageEffectsOptions>();
  return _instance.get();
}

void ImageEffectsOptions::start() {
  flareLayer = getComponent<FlareLayer>();
  OptionsManager_OnOptionsChanged();
}

void ImageEffectsOptions::onEnable() {
  subscription_ = OptionsManager::subscribe([this] { OptionsManager_OnOptionsChanged(); });
}

void ImageEffectsOptions::onDisable() { OptionsManager::unsubscribe(subscription_); }

void ImageEffectsOptions::onDestroy() {
  // Another instance may be the cached one; its entry stays.
  if (_instance.get() == this) _instance.reset();
}

void ImageEffectsOptions::OptionsManager_OnOptionsChanged() {
  if (flareLayer) flareLayer->setEnabled(readPref(keys::LensFlare) == 1);
  // Shadows are on only for a stored 1, and then hard ones only.
  QualitySettings::setShadows(readPref(keys::Shadows) == 1 ? ShadowQuality::HardOnly : ShadowQuality::Disable);
}

}  // namespace qz
