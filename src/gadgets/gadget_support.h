#pragma once
// What the open-world gadgets share: the stock label, the car they act on, and switching a
// HUD button on and off.
#include <string>

#include "platform/engine/ref.h"
#include "platform/ui/button.h"

namespace qz {

class Car;
class GameObject;

namespace gadgets {

// A gadget's stock as its HUD label shows it: the count in plain decimal, "AD" once spent (the
// next press is the advert that refills it).
std::string stockLabel(int left);

// The gadgets act on the car the switch handed them. When the player has since taken another
// car that nothing handed over (the car the free roam starts in, a called-up or swapped-in car),
// they follow the car the player drives now.
void followDrivenCar(Ref<GameObject>& car);
void followDrivenCar(Ref<Car>& car);

void setInteractable(const Ref<Button>& button, bool on);

// Adds `handler` of `self` to the button's clicks (nothing without a button); a click after
// `self` is gone does nothing.
template <typename C>
void onClick(const Ref<Button>& button, C& self, void (C::*handler)()) {
  if (Button* b = button.get())
    b->onClick.addListener([target = Ref<C>(&self), handler] {
      if (C* c = target.get()) (c->*handler)();
    });
}

// A car the gadgets bring in while the player is out on foot waits for them parked, as the car
// they got out of does (the walking keys would drive it otherwise); getting in starts it. True
// when the player is on foot.
bool holdWhileOnFoot(Car& car);

}  // namespace gadgets
}  // namespace qz
