#pragma once
// The simple car's orbit camera: the pointer turns the main camera about a target and the
// scroll wheel moves it in and out, smoothed, while that car is being driven. Pitch is held
// within minValueY..maxValueY; yaw is free.
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/reflect/reflect.h"

namespace qz {

class car;

class cameraControl : public Component {
 public:
  Ref<car> car1;
  Ref<GameObject> target;
  float xSpeed = 0.f;
  float ySpeed = 0.f;
  float zoomSpeed = 0.1f;
  float minValueY = -20.f;
  float maxValueY = 80.f;
  float smoothTime = 0.1f;

  void start() override;
  void update() override;

  static void describe(TypeBuilder<cameraControl>& t);

  float yaw() const { return x; }
  float pitch() const { return y; }

 private:
  Quaternion rotation{};
  Vector3 position{};
  float distance = 5.f;
  float x = 0.f, y = 0.f;
  float tempX = 0.f, tempY = 0.f;
  float xSmooth = 0.f, ySmooth = 0.f;
};

}  // namespace qz
