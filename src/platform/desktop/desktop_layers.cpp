#include "platform/desktop/desktop_layers.h"

#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/desktop/ad_overlay_layer.h"
#include "platform/desktop/desktop_app.h"
#include "platform/desktop/input_layer.h"
#include "platform/desktop/openal_audio_device.h"
#include "platform/desktop/ui_layer.h"
#include "platform/engine/world.h"
#include "platform/services/ad_network_sim.h"

namespace qz {
namespace {

// Gives each audio system the host makes (a restart makes new ones) the sound card. When no
// output device opens the game stays on the silent device, reported once.
class AudioLayer final : public DesktopLayer {
 public:
  void beforeFrame(World& world) override {
    if (unavailable_) return;
    AudioSystem* audio = AudioSystem::of(world);
    if (!audio || !audio->silentDevice()) return;  // none yet, or it already has a device
    std::unique_ptr<OpenALAudioDevice> device = OpenALAudioDevice::open();
    if (!device) {
      unavailable_ = true;
      return;
    }
    audio->setDevice(std::move(device));
  }

 private:
  bool unavailable_ = false;
};

[[maybe_unused]] const bool g_registered = registerDesktopLayers();

}  // namespace

bool registerDesktopLayers() {
  static bool done = false;
  if (done) return true;
  done = true;
  DesktopApp::registerLayer(10, "input", [](DesktopApp& app, FrameHost&) { return std::make_unique<InputLayer>(app); });
  DesktopApp::registerLayer(20, "audio", [](DesktopApp&, FrameHost&) { return std::make_unique<AudioLayer>(); });
  DesktopApp::registerLayer(50, "ui", [](DesktopApp& app, FrameHost&) { return std::make_unique<UiLayer>(app); });
  DesktopApp::registerLayer(90, "ads", [](DesktopApp& app, FrameHost&) {
    return std::make_unique<AdOverlayLayer>(app, SimulatedAdNetwork::instance());
  });
  return true;
}

}  // namespace qz
