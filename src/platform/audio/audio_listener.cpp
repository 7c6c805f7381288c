#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "platform/reflect/reflect.h"

namespace qz {
namespace {

// Enabled listeners in the order they were enabled.
std::vector<AudioListener*>& enabledListeners() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}

}  // namespace

QZ_DESCRIBE(AudioListener) {}

// A world torn down without disabling its objects must not leave a dangling entry.
AudioListener::~AudioListener() { std::erase(enabledListeners(), this); }

void AudioListener::onEnable() { enabledListeners().push_back(this); }

void AudioListener::onDisable() { std::erase(enabledListeners(), this); }

AudioListener* AudioListener::first(const World& world) {
  for (AudioListener* l : enabledListeners())
    if (&l->world() == &world) return l;
  return nullptr;
}

}  // namespace qz
