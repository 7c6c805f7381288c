// The cars' packaged wheel models as the templates place them. The package's wheel model has its
// outer face (rim and lettering) towards its own -X; the cars on one side turn it half round, so
// every wheel of every car shows that face outwards. A wheel that shows its inside is the fault.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/render_data/packaged_model.h"
#include "support/test_world.h"

namespace qz {
namespace {

class CarModelsTest : public test::TestWorld {
 protected:
  CarModelsTest() : TestWorld({.physics = true}) { loadProject(); }

  static void wheelModels(GameObject& o, std::vector<GameObject*>& out) {
    if (auto* pm = o.getComponent<PackagedModel>(); pm && pm->path.rfind("wheels/", 0) == 0) out.push_back(&o);
    for (Transform* child : o.transform().children()) wheelModels(child->gameObject(), out);
  }
};

TEST_F(CarModelsTest, EveryWheelShowsItsOuterFaceOutwards) {
  for (const char* name : {"OpenWorld_Car", "OpenWorld_StreetCar", "Showcase_Car", "ParkedCar", "ParkedCar_Lime",
                           "TrafficCar_Teal", "TrafficCar_Sand", "TrafficCar_Plum"}) {
    SCOPED_TRACE(name);
    GameObject* car = spawn(name, {10.f, 0.f, 0.f});
    ASSERT_NE(car, nullptr);
    std::vector<GameObject*> wheels;
    wheelModels(*car, wheels);
    // Each wheel position has one model per tyre the showroom sells, or just one.
    EXPECT_GE(wheels.size(), 4u);
    for (GameObject* w : wheels) {
      SCOPED_TRACE(w->name() + " under " + w->transform().parent()->gameObject().name());
      const Transform& t = w->transform();
      const Vector3 outer = t.rotation() * (Quaternion::euler(w->getComponent<PackagedModel>()->rotation) * Vector3::left());
      const float side = t.position().x - car->transform().position().x;
      ASSERT_GT(std::fabs(side), 0.5f);
      EXPECT_GT(outer.x * (side > 0 ? 1.f : -1.f), 0.9f) << "the wheel's outer face points inwards";
    }
  }
}

}  // namespace
}  // namespace qz
