#pragma once
// A developer's probe for the sandbox scene: it reacts to every kind of input a scenario script
// can give (buttons, keys, axes, adverts, the clock) so the automation itself can be exercised
// against a real scene without any game rules in the way.
#include <string>

#include "platform/engine/world.h"
#include "platform/services/clock.h"

namespace qz {

class Text;

class SandboxProbe : public Component {
 public:
  int count = 0;
  int keyPresses = 0;
  int rewards = 0;
  float axis = 0.f;
  float hoursSinceMark = 0.f;
  float sliderValue = 0.f;
  bool toggled = false;
  std::string typed;
  Ref<Text> label;

  void awake() override;
  void update() override;
  void onDestroy() override;

  void increment();
  void logEvent(const std::string& name);
  void say(const std::string& text);
  void setTimeScale(float scale);
  void loadAd(const std::string& format);
  void showAd(const std::string& format);
  void markTime();
  void onSlider(float value);
  void onToggle(bool on);
  void onTyped(const std::string& text);

 private:
  void refreshLabel();
  DateTime mark_;
  uint64_t rewardSub_ = 0;
};

}  // namespace qz
