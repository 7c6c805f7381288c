#pragma once
// Fills the roads with traffic: `count` traffic cars (copies of the templates in turn), shared
// out over the lanes in turn and spaced evenly along each. The count can be changed while playing.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/reflect/reflect.h"

namespace qz {

class SimpleTrafficCar;
class TemplateAsset;
class WaypointContainer;

class TrafficSpawner : public Component {
 public:
  std::vector<const TemplateAsset*> carTemplates;  // each carries a SimpleTrafficCar
  std::vector<Ref<WaypointContainer>> routes;
  int count = 8;
  float speed = 12.f;  // m/s

  std::vector<Ref<SimpleTrafficCar>> cars;  // the cars spawned

  void start() override;

  // Replaces the traffic with `n` cars (0 clears it).
  void SetCount(int n);

  static void describe(TypeBuilder<TrafficSpawner>& t);
};

}  // namespace qz
