/*
 * Moves option choices between the panel's widgets, the preference store, the car settings and the
 * engine's quality level. Enabling the panel fills the widgets from those places without
 * notifying. A widget handler then takes the used widget's object, stores or applies the choice,
 * and raises the shared change event last, so listeners that read the settings find the new
 * values. The scheme, unit and quality handlers choose by the object's name; the effect and volume
 * handlers just store the widget's current state.
 */
#include "menus/OptionsManager.h"

#include <string>

#include "core/pref_keys.h"
#include "platform/render_data/render_settings.h"
#include "platform/services/app.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz {

QZ_DESCRIBE(OptionsManager) { OptionsManager::describe(t); }

void OptionsManager::describe(TypeBuilder<OptionsManager>& t) {
  t.field("touch", &OptionsManager::touch);
  t.field("tilt", &OptionsManager::tilt);
  t.field("joystick", &OptionsManager::joystick);
  t.field("kmh", &OptionsManager::kmh);
  t.field("mph", &OptionsManager::mph);
  t.field("low", &OptionsManager::low);
  t.field("med", &OptionsManager::med);
  t.field("high", &OptionsManager::high);
  t.field("bloom", &OptionsManager::bloom);
  t.field("lensflare", &OptionsManager::lensflare);
  t.field("motionBlur", &OptionsManager::motionBlur);
  t.field("ambientOcclusion", &OptionsManager::ambientOcclusion);
  t.field("antiAliasing", &OptionsManager::antiAliasing);
  t.field("shadows", &OptionsManager::shadows);
  t.field("fpsDisplay", &OptionsManager::fpsDisplay);
  t.field("masterVolume", &OptionsManager::masterVolume);
  t.field("musicVolume", &OptionsManager::musicVolume);
  t.method("SetControllerType", &OptionsManager::SetControllerType);
  t.method("SetSpeedUnit", &OptionsManager::SetSpeedUnit);
  t.method("SetQuality", &OptionsManager::SetQuality);
  t.method("SetLensFlare", &OptionsManager::SetLensFlare);
  t.method("SetBloom", &OptionsManager::SetBloom);
  t.method("SetMotionBlur", &OptionsManager::SetMotionBlur);
  t.method("SetAO", &OptionsManager::SetAO);
  t.method("SetAntiAliasing", &OptionsManager::SetAntiAliasing);
  t.method("SetShadows", &OptionsManager::SetShadows);
  t.method("SetFpsDisplay", &OptionsManager::SetFpsDisplay);
  t.method("SetMasterVolume", &OptionsManager::SetMasterVolume);
  t.method("SetMusicVolume", &OptionsManager::SetMusicVolume);
  t.method("QuitGame", &OptionsManager::QuitGame);
}

OptionsManager* OptionsManager::Instance() {
  // While no instance is cached, each call searches the scene again; with no current world either,
  // the result is null.
  if (!_instance)
    if (World* w = World::current()) _instance = w->findObjectOfType<OptionsManager>();
  return _instance.get();
}

namespace {
// Only a stored 1 reads as on; 0 and other numbers read as off.
bool storedBool(const IntKey& key) { return readPref(key) == 1; }
void storeBool(const IntKey& key, bool on) { writePref(key, on ? 1 : 0); }
Toggle* toggleOf(GameObject* o) { return o ? o->getComponent<Toggle>() : nullptr; }
}  // namespace

void OptionsManager::raiseChanged() {
  if (OnOptionsChanged.hasListeners()) OnOptionsChanged.raise();
}

void OptionsManager::set(const Ref<Toggle>& toggle, bool on) {
  if (toggle) toggle->setIsOn(on);
}

bool OptionsManager::offWhenOn(Toggle* toggle) {
  // A missing toggle stops the handler, so past this check handlers can use the widget's object
  // without testing it for null.
  if (!toggle) return false;
  if (toggle->isOn()) {
    // False makes the handler return at once, so this call only switches the toggle off and stores
    // no new choice.
    toggle->setIsOn(false);
    return false;
  }
  return true;
}

void OptionsManager::onDestroy() {
  if (_instance.get() == this) _instance.reset();
}

// The widgets show what is stored; showing is not a change, so nothing is raised.
void OptionsManager::onEnable() {
  auto show = [](const Ref<Toggle>& t, bool on) {
    if (t) t->setIsOnWithoutNotify(on);
  };
  // The numbers match those SetControllerType stores; cases 0, 1 and 3 set all three toggles so
  // that just one is lit.
  switch (readPref(keys::ControllerType)) {
    case 0: show(touch, true), show(tilt, false), show(joystick, false); break;
    case 1: show(touch, false), show(tilt, true), show(joystick, false); break;
    case 3: show(touch, false), show(tilt, false), show(joystick, true); break;
    default: break;  // 2 (steering wheel) and unknown values leave the toggles as they are
  }
  // The unit comes from the car settings, not the store, so the toggles show what is in effect
  // even when no unit was stored.
  const bool inMph = VehicleSettings::instance().units == SpeedUnit::MPH;
  show(kmh, !inMph);
  show(mph, inMph);
  // The quality level is read back from the engine; levels outside 0 to 2 leave the three toggles
  // untouched.
  switch (QualitySettings::getQualityLevel()) {
    case 0: show(low, true), show(med, false), show(high, false); break;
    case 1: show(low, false), show(med, true), show(high, false); break;
    case 2: show(low, false), show(med, false), show(high, true); break;
    default: break;
  }
  show(lensflare, storedBool(keys::LensFlare));
  show(bloom, storedBool(keys::Bloom));
  show(motionBlur, storedBool(keys::MotionBlur));
  show(ambientOcclusion, storedBool(keys::AO));
  show(antiAliasing, storedBool(keys::AntiAliasing));
  show(shadows, storedBool(keys::Shadows));
  show(fpsDisplay, storedBool(keys::ShowFPS));
  if (masterVolume) masterVolume->setValueWithoutNotify(readPref(keys::MasterVolume));
  if (musicVolume) musicVolume->setValueWithoutNotify(readPref(keys::MusicVolume));
}

void OptionsManager::SetControllerType(GameObject* toggle) {
  if (!offWhenOn(toggleOf(toggle))) return;
  const std::string& name = toggle->name();
  // Stores the number that onEnable reads and sets the car package too, so the choice reaches both
  // the running settings and the next showing of the panel.
  auto scheme = [](int stored, MobileController c) {
    writePref(keys::ControllerType, stored);
    VehicleSettings::instance().mobileController = c;
  };
  if (name == "Touchscreen") {
    scheme(0, MobileController::TouchScreen);
    set(touch, true), set(tilt, false), set(joystick, false);
  } else if (name == "Accelerometer") {
    scheme(1, MobileController::Gyro);
    set(touch, false), set(tilt, true), set(joystick, false);
  } else if (name == "SteeringWheel") {
    scheme(2, MobileController::SteeringWheel);
  } else if (name == "Joystick") {
    scheme(3, MobileController::Joystick);
    set(touch, false), set(tilt, false), set(joystick, true);
  }
  // An unrecognised name stores nothing but still raises the event.
  raiseChanged();
}

void OptionsManager::SetSpeedUnit(GameObject* toggle) {
  if (!offWhenOn(toggleOf(toggle))) return;
  const std::string& name = toggle->name();
  if (name == "KMH" || name == "MPH") {
    const SpeedUnit unit = name == "KMH" ? SpeedUnit::KMH : SpeedUnit::MPH;
    // The enum's own number is stored and applyStoredSpeedUnit compares against it, so renumbering
    // SpeedUnit would change the meaning of choices already stored.
    writePref(keys::SpeedUnit, int(unit));
    VehicleSettings::instance().units = unit;
    set(kmh, unit == SpeedUnit::KMH), set(mph, unit == SpeedUnit::MPH);
  }
  raiseChanged();
}

void OptionsManager::applyStoredSpeedUnit() {
  // Without this check the read's fallback would replace the unit the car package came with.
  if (!hasPref(keys::SpeedUnit)) return;
  VehicleSettings::instance().units = readPref(keys::SpeedUnit) == int(SpeedUnit::MPH) ? SpeedUnit::MPH : SpeedUnit::KMH;
}

void OptionsManager::SetQuality(GameObject* toggle) {
  if (!offWhenOn(toggleOf(toggle))) return;
  const std::string& name = toggle->name();
  if (name == "Low") {
    // Quality goes straight to the engine and is not written to the preference store here; the
    // indices 0, 1 and 2 must match the cases in onEnable.
    QualitySettings::setQualityLevel(0);
    set(high, false), set(med, false);
  } else if (name == "Medium") {
    QualitySettings::setQualityLevel(1);
    set(low, false), set(high, false);
  } else if (name == "High") {
    QualitySettings::setQualityLevel(2);
    set(low, false), set(med, false);
  }
  raiseChanged();
}

namespace {
// Takes the toggle's state as it already is, unlike the exclusive handlers, which light the toggle
// themselves. A missing toggle stores nothing.
void storeToggle(GameObject* toggle, const IntKey& key) {
  if (Toggle* t = toggleOf(toggle)) storeBool(key, t->isOn());
}
void storeSlider(GameObject* slider, const FloatKey& key) {
  if (Slider* s = slider ? slider->getComponent<Slider>() : nullptr) writePref(key, s->value());
}
}  // namespace

// In these handlers the comma runs the store first and the event second; reversed, listeners would
// read the old value. The event goes out even when no widget was found.
void OptionsManager::SetLensFlare(GameObject* toggle) { storeToggle(toggle, keys::LensFlare), raiseChanged(); }
void OptionsManager::SetBloom(GameObject* toggle) { storeToggle(toggle, keys::Bloom), raiseChanged(); }
void OptionsManager::SetMotionBlur(GameObject* toggle) { storeToggle(toggle, keys::MotionBlur), raiseChanged(); }
void OptionsManager::SetAO(GameObject* toggle) { storeToggle(toggle, keys::AO), raiseChanged(); }
void OptionsManager::SetAntiAliasing(GameObject* toggle) { storeToggle(toggle, keys::AntiAliasing), raiseChanged(); }
void OptionsManager::SetShadows(GameObject* toggle) { storeToggle(toggle, keys::Shadows), raiseChanged(); }
void OptionsManager::SetFpsDisplay(GameObject* toggle) { storeToggle(toggle, keys::ShowFPS), raiseChanged(); }
void OptionsManager::SetMasterVolume(GameObject* slider) { storeSlider(slider, keys::MasterVolume), raiseChanged(); }
void OptionsManager::SetMusicVolume(GameObject* slider) { storeSlider(slider, keys::MusicVolume), raiseChanged(); }

void OptionsManager::QuitGame() { App::quit(); }

}  // namespace qz
