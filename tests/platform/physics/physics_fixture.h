/*
 * Sets up a physics world with a fixed step, builders for simple bodies, and a component that
 * writes down contact callbacks as strings. A test attaches a ContactLog, steps the world, then
 * counts or compares the strings, so objects that must be told apart need different names.
 */
#pragma once
// A world with physics, and helpers to build bodies and record what they are told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "support/test_world.h"

namespace qz::testing {

// Records trigger and collision callbacks as "kind:otherObject".
class ContactLog : public Component {
 public:
  // In order of arrival, so front() and back() are the first and last callbacks.
  std::vector<std::string> events;
  std::vector<Collision> collisions;  // enter collisions, as received

  void onTriggerEnter(Collider& c) override { events.push_back("tenter:" + c.gameObject().name()); }
  void onTriggerStay(Collider& c) override { events.push_back("tstay:" + c.gameObject().name()); }
  void onTriggerExit(Collider& c) override { events.push_back("texit:" + c.gameObject().name()); }
  void onCollisionEnter(const Collision& c) override {
    events.push_back("center:" + c.gameObject->name());
    // Stored as a copy so that velocity and contacts can be checked after the callback has
    // returned.
    collisions.push_back(c);
  }
  void onCollisionStay(const Collision& c) override { events.push_back("cstay:" + c.gameObject->name()); }
  void onCollisionExit(const Collision& c) override { events.push_back("cexit:" + c.gameObject->name()); }

  int count(const std::string& event) const {
    int n = 0;
    // Each comparison adds 0 or 1, and the whole string must match.
    for (const auto& e : events) n += e == event;
    return n;
  }
};

class PhysicsFixture : public test::TestWorld {
 protected:
  static constexpr float kStep = 0.02f;

  PhysicsFixture() : TestWorld({.step = kStep, .physics = true}) {}

  // No Rigidbody is added, which is what makes the box static geometry.
  GameObject* staticBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(position);
    auto* box = o->addComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
  }

  // Without gravity the ball moves only by the velocity and forces a test gives it.
  GameObject* ball(const std::string& name, Vector3 position, float radius, float mass, bool gravity = true) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(position);
    o->addComponent<SphereCollider>()->radius = radius;
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(mass);
    rb->setUseGravity(gravity);
    return o;
  }
};

}  // namespace qz::testing
