/*
 * Checks the dashboard on two levels. The rules for gear text, rounding, units and lamp colours
 * are called as plain functions with no scene. The display itself is then tested on the overlay: a
 * test changes the car, the settings or the display type, runs a step so that the display
 * refreshes, and reads labels, lamps and sections back by their path. The speed shown is also
 * passed on to the level controller, so the two are compared with each other.
 */
#include "level/condition/VKS_UIDashboardDisplay.h"

#include <gtest/gtest.h>

#include <string>

#include "car_condition_fixture.h"
#include "core/text_formats.h"
#include "level/condition/car_condition_rules.h"
#include "platform/ui/text.h"

namespace qz::test {
namespace {

// Neutral and a running gear change win over direction, so neutral with direction -1 still reads
// N. After those, direction -1 gives R, and forward gears are stored from zero, so gear 4 reads 5.
TEST(DashboardRules, GearLabel) {
  struct Case {
    bool nGear, changing;
    int gear, direction;
    const char* text;
  } cases[] = {
      {true, false, 0, 1, "N"}, {false, true, 2, 1, "N"}, {false, false, 0, -1, "R"},
      {false, false, 0, 1, "1"}, {false, false, 4, 1, "5"}, {true, false, 0, -1, "N"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gearText(c.nGear, c.changing, c.gear, c.direction), c.text)
        << c.nGear << c.changing << " gear " << c.gear << " direction " << c.direction;
}

TEST(DashboardRules, ReadingsAreWholeNumbersInTheShownUnit) {
  EXPECT_EQ(text::fixed0(0.f), "0");
  EXPECT_EQ(text::fixed0(99.4f), "99");
  // printf-style formatting usually rounds a half to the even neighbour and would give 2 here, so
  // it cannot simply replace fixed0.
  EXPECT_EQ(text::fixed0(2.5f), "3") << "halves round away from zero";
  EXPECT_EQ(text::fixed0(6999.6f), "7000");
  EXPECT_EQ(text::fixed0(shownSpeed(100.f, SpeedUnit::MPH)), "62");
  EXPECT_EQ(text::fixed0(shownSpeed(100.f, SpeedUnit::KMH)), "100");
}

TEST(DashboardRules, LampColours) {
  const Color yellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  EXPECT_NEAR(assistLampColor(true).g, yellow.g, 1e-6f);
  EXPECT_NEAR(assistLampColor(true).b, yellow.b, 1e-6f);
  EXPECT_EQ(assistLampColor(false), Color::white());
  EXPECT_EQ(parkLampColor(true), Color::red());
  EXPECT_EQ(parkLampColor(false), Color::white());
  EXPECT_EQ(headlightLampColor(true), Color::green());
  EXPECT_EQ(warningLampColor(false), (Color{0.1f, 0.f, 0.f, 1.f}));

  // An unlit indicator keeps the lamp's hue at half brightness with full alpha, so it stays
  // visible on the panel.
  const Color lit{1.f, 0.5f, 0.f, 1.f}, dim{0.5f, 0.25f, 0.f, 1.f};
  struct Case {
    Indicators state;
    Color left, right;
  } cases[] = {{Indicators::Off, dim, dim}, {Indicators::Right, dim, lit}, {Indicators::Left, lit, dim},
               {Indicators::All, lit, lit}};
  for (const Case& c : cases) {
    const auto [l, r] = indicatorLampColors(c.state);
    EXPECT_EQ(l, c.left) << int(c.state);
    EXPECT_EQ(r, c.right) << int(c.state);
  }
  EXPECT_FALSE(recordingLabelLook(0).shown);
  EXPECT_EQ(recordingLabelLook(1).text, "Playing");
  EXPECT_EQ(recordingLabelLook(2).color, Color::red());
}

class Dashboard : public CarConditionFixture {
 protected:
  // A reading's value, or its unit ("KMH/Unit").
  std::string label(const std::string& reading) {
    // A bare name gets the value label: "KMH" becomes Dashboard/Gauges/KMH/Value, while "KMH/Unit"
    // already holds a slash and is used as it stands.
    const std::string path = reading.find('/') == std::string::npos ? reading + "/Value" : reading;
    return find("Dashboard/Gauges/" + path)->getComponent<Text>()->text;
  }
  Color lamp(const char* name) { return find(std::string("Dashboard/Gauges/Lamps/") + name)->getComponent<Image>()->color; }
};

TEST_F(Dashboard, ShowsTheDrivenCarAndReportsTheShownSpeed) {
  Input::setAxis("Vertical", 1.f);
  run(3.f);
  ASSERT_GT(car->speed, 30.f);
  EXPECT_EQ(label("KMH"), text::fixed0(car->speed));
  EXPECT_EQ(gc->mySpeed, std::stoi(label("KMH")));
  // Under full throttle the car may be in the middle of a shift at this moment, so the expected
  // text depends on changingGear.
  EXPECT_EQ(label("Gear"), car->changingGear ? "N" : std::to_string(car->currentGear + 1));
  EXPECT_EQ(label("KMH/Unit"), "km/h");

  VehicleSettings::instance().units = SpeedUnit::MPH;
  run(kStep);
  EXPECT_EQ(label("KMH"), text::fixed0(car->speed * 0.62f));
  EXPECT_EQ(gc->mySpeed, std::stoi(label("KMH"))) << "the controller gets the unit shown";
  EXPECT_EQ(label("KMH/Unit"), "mph");
  EXPECT_FALSE(find("Dashboard/Gauges/Recording")->activeSelf());
  EXPECT_FLOAT_EQ(find("Dashboard/Gauges/EngineGauge/Fill")->getComponent<Image>()->fillAmount(), 1.f);
}

TEST_F(Dashboard, WarningLampsFollowTheCar) {
  car->fuelTank = 9.f;
  car->engineHeat = 120.f;
  car->toggleHeadlights();
  car->hazardLights();
  run(kStep);
  // A dark warning lamp keeps a red channel of 0.1 and a lit one has 1, so red alone tells the two
  // states apart.
  EXPECT_EQ(lamp("Fuel").r, 1.f);
  EXPECT_EQ(lamp("Heat").r, 1.f);
  EXPECT_EQ(lamp("RpmLimit").r, 0.1f) << "idling is far from the limiter";
  EXPECT_EQ(lamp("Headlights"), Color::green());
  EXPECT_EQ(lamp("LeftIndicator"), (Color{1.f, 0.5f, 0.f, 1.f}));
  EXPECT_EQ(lamp("RightIndicator"), (Color{1.f, 0.5f, 0.f, 1.f}));

  car->fuelTank = 10.5f;  // the idling engine burns a little each frame
  run(kStep);
  EXPECT_EQ(lamp("Fuel").r, 0.1f) << "ten units is not low yet";
}

TEST_F(Dashboard, DisplayTypeSwitchesTheSections) {
  GameObject* menu = world.createObject("Customization", &find("Dashboard")->transform());
  dashboard->customizationMenu = menu;
  // Type 0 comes last on purpose: it leaves the dashboard on Full, which is the value that the
  // unknown type 7 must then leave in place.
  struct Case {
    int type;
    bool top, controls, gauges, customization;
  } cases[] = {{1, false, false, false, true}, {2, true, false, false, false}, {3, false, false, false, false},
               {0, true, true, true, false}};
  for (const Case& c : cases) {
    dashboard->SetDisplayType(c.type);
    run(kStep);
    EXPECT_EQ(find("Dashboard/TopButtons")->activeSelf(), c.top) << c.type;
    EXPECT_EQ(find("Dashboard/ControllerButtons")->activeSelf(), c.controls) << c.type;
    EXPECT_EQ(find("Dashboard/Gauges")->activeSelf(), c.gauges) << c.type;
    EXPECT_EQ(menu->activeSelf(), c.customization) << c.type;
  }
  dashboard->SetDisplayType(7);
  EXPECT_EQ(dashboard->displayType, DisplayType::Full) << "an unknown type keeps the current one";
}

TEST_F(Dashboard, WithoutDashboardInputsItSwitchesItselfOff) {
  GameObject* bare = world.createObject("BareDashboard");
  // No inputs component is put on this object, so the display has nothing to work with and must
  // disable itself within its first step.
  auto* display = bare->addComponent<VKS_UIDashboardDisplay>();
  run(kStep);
  EXPECT_FALSE(display->enabled());
}

}  // namespace
}  // namespace qz::test
