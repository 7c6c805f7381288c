/*
 * Checks how a settings panel turns stored preferences into widget states, and how its setters
 * turn a pressed widget into preferences, vehicle settings and engine quality. Panels are built
 * inactive, so a test stores its values first and then activates the panel, which reads them at
 * that moment. A setter gets the pressed widget's object, as a click would pass it. A camera
 * component and a separate three-step graphics switch are tested on the same fixture; the switch
 * uses other quality levels than the panel and stores its step by name.
 */
#include <gtest/gtest.h>

#include "core/pref_keys.h"
#include "menus/ImageEffectsOptions.h"
#include "menus/OptionsManager.h"
#include "menus/QZ_GraphicSetting.h"
#include "menus/menus_fixture.h"
#include "platform/audio/audio_mixer.h"
#include "platform/render_data/light.h"
#include "platform/render_data/render_settings.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz::test {
namespace {

// The pointers are null until build() has run. The steering wheel toggle is kept here and not
// handed to the panel, so a test can press a scheme for which the panel was given no toggle.
class OptionsTest : public MenusFixture {
 protected:
  // A listener left behind would outlive the fixture it counts for.
  void TearDown() override { OptionsManager::unsubscribe(subscription_); }

  // The name matters, because the panel recognises a pressed scheme by its object's name: the
  // steering wheel toggle is known to it in no other way. The start state is set without
  // notifying, so no handler runs during the build.
  Toggle* toggle(const char* name, Transform* parent, bool on = false) {
    auto* t = object(name, true, parent)->addComponent<Toggle>();
    t->setIsOnWithoutNotify(on);
    return t;
  }
  // The panel, inactive until open() so each test chooses what is stored first.
  void build() {
    world.beginBuild();
    panel = object("Options", false);
    Transform* p = &panel->transform();
    options = panel->addComponent<OptionsManager>();
    options->touch = toggle("Touchscreen", p);
    options->tilt = toggle("Accelerometer", p);
    wheel = toggle("SteeringWheel", p);
    options->joystick = toggle("Joystick", p);
    options->kmh = toggle("KMH", p);
    options->mph = toggle("MPH", p);
    options->low = toggle("Low", p);
    options->med = toggle("Medium", p);
    options->high = toggle("High", p);
    options->lensflare = toggle("LensFlare", p);
    options->shadows = toggle("Shadows", p);
    options->bloom = toggle("Bloom", p);  // motion blur, AO and anti-aliasing left out: they may be
    options->masterVolume = object("Master", true, p)->addComponent<Slider>();
    options->musicVolume = object("Music", true, p)->addComponent<Slider>();
    world.endBuild();
    options->gameObject().setActive(false);
  }
  void open() { panel->setActive(true); }
  // The order is touch, tilt, joystick; the expected lists below rely on it.
  std::vector<bool> schemes() const { return {options->touch->isOn(), options->tilt->isOn(), options->joystick->isOn()}; }
  int changes() const { return changes_; }
  void listen() { subscription_ = OptionsManager::subscribe([this] { ++changes_; }); }

  GameObject* panel = nullptr;
  OptionsManager* options = nullptr;
  Toggle* wheel = nullptr;
  int changes_ = 0;
  // Stays 0 in tests that never call listen(), and TearDown() then passes that 0 to unsubscribe().
  Subscription subscription_ = 0;
};

TEST_F(OptionsTest, OpeningShowsTheStoredSchemeQualityEffectsAndVolumes) {
  // Stored 0 shows touch, 1 tilt and 3 joystick. Any other number here leaves the toggles alone:
  // the loop sets tilt and joystick on beforehand, so 2, 7 and -1 still read false, true, true.
  const struct {
    int stored;
    std::vector<bool> shown;
  } cases[] = {{0, {true, false, false}}, {1, {false, true, false}}, {3, {false, false, true}},
               {2, {false, true, true}},  {7, {false, true, true}},  {-1, {false, true, true}}};
  for (const auto& c : cases) {
    // Each row needs an empty store and a new panel, or the toggles of the row before would show
    // through.
    reset();
    Prefs::setInt("ControllerType", c.stored);
    build();
    options->tilt->setIsOnWithoutNotify(true);  // what the toggles showed before
    options->joystick->setIsOnWithoutNotify(true);
    open();
    EXPECT_EQ(schemes(), c.shown) << "ControllerType " << c.stored;
  }
  reset();
  Prefs::setInt("Shadows", 1);
  Prefs::setInt("Bloom", 2);  // only 1 is on
  Prefs::setFloat("MusicVolume", 0.25f);
  // Level 1 is the panel's medium step, so the last check expects the middle toggle alone.
  QualitySettings::setQualityLevel(1);
  build();
  open();
  EXPECT_TRUE(options->lensflare->isOn());  // absent: on
  EXPECT_TRUE(options->shadows->isOn());
  EXPECT_FALSE(options->bloom->isOn());
  // No master volume was stored, so the slider shows full volume.
  EXPECT_FLOAT_EQ(options->masterVolume->value(), 1.f);
  EXPECT_FLOAT_EQ(options->musicVolume->value(), 0.25f);
  EXPECT_EQ((std::vector<bool>{options->low->isOn(), options->med->isOn(), options->high->isOn()}),
            (std::vector<bool>{false, true, false}));
}

TEST_F(OptionsTest, TheSchemeTogglesStoreTheSchemeAndHandItToTheCars) {
  build();
  open();
  listen();
  // The tilt toggle is still off, which makes this press a choice; pressed again while on, further
  // down, it stores nothing and announces nothing.
  options->SetControllerType(&options->tilt->gameObject());
  EXPECT_EQ(Prefs::getInt("ControllerType"), 1);
  EXPECT_EQ(VehicleSettings::instance().mobileController, MobileController::Gyro);
  EXPECT_EQ(schemes(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(changes(), 1);

  options->SetControllerType(&wheel->gameObject());  // stored and handed on; the toggles stay
  EXPECT_EQ(Prefs::getInt("ControllerType"), 2);
  EXPECT_EQ(VehicleSettings::instance().mobileController, MobileController::SteeringWheel);
  EXPECT_EQ(schemes(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(changes(), 2);

  // A toggle that is on is only switched off.
  options->SetControllerType(&options->tilt->gameObject());
  EXPECT_FALSE(options->tilt->isOn());
  EXPECT_EQ(Prefs::getInt("ControllerType"), 2);
  EXPECT_EQ(changes(), 2);

  // A name that matches no scheme changes nothing but still counts as a change.
  options->SetControllerType(&options->low->gameObject());
  EXPECT_EQ(Prefs::getInt("ControllerType"), 2);
  EXPECT_EQ(changes(), 3);
}

TEST_F(OptionsTest, TheUnitTogglesChooseKmhOrMphForTheDashboardAndTheChoiceIsKeptForTheNextStart) {
  build();
  open();
  // Nothing is stored yet, so the panel shows the unit the vehicle settings ship with, which is
  // km/h.
  EXPECT_TRUE(options->kmh->isOn());
  EXPECT_FALSE(options->mph->isOn());
  listen();
  options->SetSpeedUnit(&options->mph->gameObject());
  EXPECT_EQ(VehicleSettings::instance().units, SpeedUnit::MPH);
  // The default of -1 keeps a missing key apart from a stored 0.
  EXPECT_EQ(Prefs::getInt("SpeedUnit", -1), 1);
  EXPECT_FALSE(options->kmh->isOn());
  EXPECT_TRUE(options->mph->isOn());
  EXPECT_EQ(changes(), 1);

  options->SetSpeedUnit(&options->mph->gameObject());  // on already: only switched off
  EXPECT_EQ(VehicleSettings::instance().units, SpeedUnit::MPH);
  EXPECT_EQ(changes(), 1);
  options->SetSpeedUnit(&options->low->gameObject());  // no unit of that name
  EXPECT_EQ(VehicleSettings::instance().units, SpeedUnit::MPH);
  EXPECT_EQ(changes(), 2);

  // The next start: the shipped settings again, then the stored unit on top; the panel shows it.
  VehicleSettings::reload();
  // Reloading drops the unit chosen above, so the MPH seen two lines on can only come from the
  // store.
  EXPECT_EQ(VehicleSettings::instance().units, SpeedUnit::KMH);
  OptionsManager::applyStoredSpeedUnit();
  EXPECT_EQ(VehicleSettings::instance().units, SpeedUnit::MPH);
  build();
  open();
  EXPECT_FALSE(options->kmh->isOn());
  EXPECT_TRUE(options->mph->isOn());
  Prefs::deleteKey("SpeedUnit");
  OptionsManager::applyStoredSpeedUnit();  // nothing stored: the unit stays as it is
  EXPECT_EQ(VehicleSettings::instance().units, SpeedUnit::MPH);
}

TEST_F(OptionsTest, ThePanelsQualityTogglesUseLevelsZeroToTwoAndStoreNothing) {
  build();
  open();
  // Each row names a toggle through a member pointer, because the toggles are created by build()
  // and are reached through options at the time of use.
  const struct {
    Ref<Toggle> OptionsManager::*pick;
    int level;
  } cases[] = {{&OptionsManager::low, 0}, {&OptionsManager::med, 1}, {&OptionsManager::high, 2}};
  for (const auto& c : cases) {
    // All three start on, so finding the other two off afterwards proves that SetQuality()
    // switched them off. The chosen one is put off first, as it would be before being picked: for
    // medium, level 1 is set while low and high go off.
    options->low->setIsOnWithoutNotify(true);
    options->med->setIsOnWithoutNotify(true);
    options->high->setIsOnWithoutNotify(true);
    Toggle* chosen = (options->*c.pick).get();
    chosen->setIsOnWithoutNotify(false);
    options->SetQuality(&chosen->gameObject());
    EXPECT_EQ(QualitySettings::getQualityLevel(), c.level);
    for (Toggle* other : {options->low.get(), options->med.get(), options->high.get()}) {
      if (other != chosen) {
        EXPECT_FALSE(other->isOn()) << other->gameObject().name();
      }
    }
  }
  // The graphics switch keeps its step's name under this key, so the panel must not write there.
  EXPECT_FALSE(Prefs::hasKey("QualityLevel"));
}

TEST_F(OptionsTest, EffectSwitchesAndVolumesAreStoredAsTheWidgetsShow) {
  build();
  open();
  // The widget is changed silently and the setter called by hand, so what is stored comes from
  // that one call. It reads the state the widget shows: on is stored as 1, off as 0.
  options->shadows->setIsOnWithoutNotify(true);
  options->SetShadows(&options->shadows->gameObject());
  options->lensflare->setIsOnWithoutNotify(false);
  options->SetLensFlare(&options->lensflare->gameObject());
  options->masterVolume->setValueWithoutNotify(0.4f);
  options->SetMasterVolume(&options->masterVolume->gameObject());
  EXPECT_EQ(Prefs::getInt("Shadows"), 1);
  EXPECT_EQ(Prefs::getInt("LensFlare"), 0);
  EXPECT_FLOAT_EQ(Prefs::getFloat("MasterVolume"), 0.4f);
}

TEST_F(OptionsTest, TheCameraAppliesFlaresAndHardShadowsOnEveryChange) {
  world.beginBuild();
  GameObject* camera = object("Camera");
  // The flare layer sits on the same object as the component that switches it on and off.
  auto* flares = camera->addComponent<FlareLayer>();
  camera->addComponent<ImageEffectsOptions>();
  world.endBuild();
  build();
  open();
  world.frame(0.02f);
  // Neither effect is stored yet, and the two defaults differ: flares count as on, shadows as off.
  EXPECT_TRUE(flares->enabled());
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
  options->shadows->setIsOn(true);
  options->SetShadows(&options->shadows->gameObject());
  // No frame runs between the setter and this check, so the camera has to follow within the call
  // itself.
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly);
  options->lensflare->setIsOnWithoutNotify(false);
  options->SetLensFlare(&options->lensflare->gameObject());
  EXPECT_FALSE(flares->enabled());
  EXPECT_EQ(ImageEffectsOptions::Instance(), camera->getComponent<ImageEffectsOptions>());
}

// Each step of the switch is a pair of objects: element 0 is the chosen look and element 1 the
// normal one.
class GraphicSwitchTest : public OptionsTest {
 protected:
  // Every look is built active, so until the switch is opened both halves of a pair show. The last
  // test uses this to see that nothing was touched.
  void buildSwitch() {
    world.beginBuild();
    switchObject = object("Graphics", false);
    gs = switchObject->addComponent<QZ_GraphicSetting>();
    for (auto* step : {&gs->lowGraphic, &gs->mediumGraphic, &gs->highGraphic})
      for (int i = 0; i < 2; ++i) step->push_back(object(i == 0 ? "Chosen" : "Normal", true, &switchObject->transform()));
    world.endBuild();
  }
  // Which steps show as chosen, and which show their normal look.
  std::vector<bool> chosen() const {
    std::vector<bool> out;
    for (auto* step : {&gs->lowGraphic, &gs->mediumGraphic, &gs->highGraphic}) {
      // Exactly one half of a pair may show; with that checked, element 0 alone answers for the
      // step.
      EXPECT_NE((*step)[0]->activeSelf(), (*step)[1]->activeSelf());
      out.push_back((*step)[0]->activeSelf());
    }
    return out;
  }
  GameObject* switchObject = nullptr;
  QZ_GraphicSetting* gs = nullptr;
};

TEST_F(GraphicSwitchTest, AFirstRunStoresHighAndTheStoredStepComesBackOnEveryOpening) {
  // Starting from 0, a level of 4 can only have been set by the switch.
  QualitySettings::setQualityLevel(0);
  buildSwitch();
  switchObject->setActive(true);
  EXPECT_EQ(Prefs::getString("QualityLevel"), "High");
  EXPECT_EQ(QualitySettings::getQualityLevel(), 4);
  EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));

  // Steps count from zero, while the engine levels for low, medium and high are 1, 3 and 4.
  gs->updateGraphics(1);  // Medium is engine level 3, not 2
  EXPECT_EQ(QualitySettings::getQualityLevel(), 3);
  EXPECT_EQ(Prefs::getString("QualityLevel"), "Medium");
  gs->updateGraphics(0);
  EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
  EXPECT_EQ(chosen(), (std::vector<bool>{true, false, false}));

  switchObject->setActive(false);
  // The level is changed behind the closed switch; opening it must bring back the stored low step,
  // level 1.
  QualitySettings::setQualityLevel(4);
  switchObject->setActive(true);
  EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
  EXPECT_EQ(chosen(), (std::vector<bool>{true, false, false}));
}

TEST_F(GraphicSwitchTest, AStoredStepOutsideLowMediumHighChangesNothing) {
  // Step names are matched exactly, including case, so "low" does not stand for "Low".
  for (const char* stored : {"Ultra", "low", ""}) {
    reset();
    Prefs::setString("QualityLevel", stored);
    // None of the switch's steps uses level 2, so any step applied by mistake would show.
    QualitySettings::setQualityLevel(2);
    buildSwitch();
    switchObject->setActive(true);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 2) << stored;
    EXPECT_EQ(Prefs::getString("QualityLevel"), stored);
    EXPECT_EQ((*gs).lowGraphic[0]->activeSelf(), true) << "built state kept";
  }
  // The steps are 0 to 2, so 3 is the first number past the end and must leave the level at 2.
  gs->updateGraphics(3);
  EXPECT_EQ(QualitySettings::getQualityLevel(), 2);
}

}  // namespace
}  // namespace qz::test
