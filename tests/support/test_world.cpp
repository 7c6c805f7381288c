/*
 * Builds and tears down the world shared by the fixtures and runs its frames. Teardown is ordered:
 * objects, then systems newest first, then the preference store. Object and template lookups that
 * fail record a test failure and return null, while physics() and assets() record one and then
 * create what was asked for.
 */
#include "support/test_world.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network_sim.h"
#include "platform/services/input.h"
#include "platform/vehicle/vehicle_settings.h"

namespace qz::test {

TestWorld::TestWorld(TestWorldOptions options)
    : options_(options), world(options.world) {
  // The guard member has already run Prefs::use(nullptr) by now; the other way round it would undo
  // this.
  Prefs::use(&prefs);
  if (options_.physics) physics_ = &addSystem<PhysicsWorld>();
}

TestWorld::~TestWorld() {
  // The objects go while the systems they live in are still there, as at the game's shutdown.
  world.destroyAllObjects();
  while (!systems_.empty()) {
    world.removeSystem(systems_.back().get());
    systems_.pop_back();
  }
  // The prefs member is about to be destroyed, so it must not stay the current store.
  Prefs::use(nullptr);
}

void TestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) {
    Input::beginFrame();
    if (options_.pumpAds) SimulatedAdNetwork::instance().pump();
    world.frame(options_.step);
  }
}

PhysicsWorld& TestWorld::physics() {
  if (!physics_) {
    ADD_FAILURE() << "this fixture has no physics (TestWorldOptions::physics)";
    physics_ = &addSystem<PhysicsWorld>();
  }
  return *physics_;
}

AssetLibrary& TestWorld::loadProject(const std::string& root) {
  assets_ = std::make_unique<AssetLibrary>(root);
  // ASSERT_TRUE does not compile in a function that returns a value, so a failed load is recorded
  // and the setup goes on.
  EXPECT_TRUE(assets_->loadProject()) << root << "/project.json";
  installSceneIo(world, *assets_);
  VehicleSettings::reload();  // the project's own settings, when it ships them
  return *assets_;
}

AssetLibrary& TestWorld::assets() {
  if (!assets_) {
    ADD_FAILURE() << "no project loaded (loadProject)";
    loadProject();
  }
  return *assets_;
}

GameObject* TestWorld::spawn(std::string_view templateName, const Vector3& at, const Quaternion& rotation,
                             Transform* parent) {
  const TemplateAsset* t = assets().templateAsset(templateName);
  if (!t) {
    ADD_FAILURE() << "no template " << templateName;
    return nullptr;
  }
  return world.instantiate(*t, at, rotation, parent);
}

GameObject* TestWorld::object(std::string_view path) const {
  GameObject* o = world.findByPath(path);
  if (!o) ADD_FAILURE() << "no object " << path;
  return o;
}

GameObject* TestWorld::ground(float size) {
  GameObject* o = world.createObject("Ground");
  // The box is 1 m high, so its top lies at -0.5 + 0.5 = 0.
  o->transform().setPosition({0.f, -0.5f, 0.f});
  o->addComponent<BoxCollider>()->size = {size, 1.f, size};
  return o;
}

}  // namespace qz::test
