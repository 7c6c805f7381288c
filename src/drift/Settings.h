#pragma once
// The drift tuning every car shares, from resources/Settings.json.
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/reflect/field_codec.h"

namespace qz {

struct Settings {
  static constexpr std::string_view kResourceName = "Settings";

  float driftPointsMP = 100.f;   // points per second of drifting at multiplier 1
  float driftTime = 1.5f;        // seconds without drifting before the drift is banked
  bool resetDriftPointsAfterCollision = true;  // not read: a crash always throws the drift away
  float minimumCollision = 4.f;  // m/s of impact that breaks a drift
  const AudioClip* countingPointsAudioClip = nullptr;
  const AudioClip* labelSlideAudioClip = nullptr;

  // The resource, loaded on first use; null when it is missing or of another type (the loader
  // says which, once).
  static const Settings* Instance();
  // The resource, or these defaults when there is none, so a car still scores.
  static const Settings& orDefaults();
};
QZ_RECORD(Settings) {
  r.field("driftPointsMP", &Settings::driftPointsMP);
  r.field("driftTime", &Settings::driftTime);
  r.field("resetDriftPointsAfterCollision", &Settings::resetDriftPointsAfterCollision);
  r.field("minimumCollision", &Settings::minimumCollision);
  r.field("countingPointsAudioClip", &Settings::countingPointsAudioClip);
  r.field("labelSlideAudioClip", &Settings::labelSlideAudioClip);
}

}  // namespace qz
