#include "platform/audio/audio_device.h"

#include "platform/audio/audio_clip.h"
#include "platform/services/log.h"

namespace qz {

std::string_view toString(AudioEventKind kind) {
  switch (kind) {
    case AudioEventKind::Play: return "play";
    case AudioEventKind::OneShot: return "oneShot";
    case AudioEventKind::Stop: return "stop";
    case AudioEventKind::Pause: return "pause";
    case AudioEventKind::Resume: return "resume";
    case AudioEventKind::Volume: return "volume";
    case AudioEventKind::Pitch: return "pitch";
    case AudioEventKind::Loop: return "loop";
    case AudioEventKind::Position: return "position";
    case AudioEventKind::Listener: return "listener";
  }
  return "?";
}

SilentAudioDevice::Voice* SilentAudioDevice::find(VoiceId id) {
  auto it = voices_.find(id);
  if (it != voices_.end()) return &it->second;
  // The audio system only talks about voices it started; anything else is its bug.
  Log::warning("Silent audio device: call for voice {}, which is not playing", id);
  return nullptr;
}

void SilentAudioDevice::record(AudioEventKind kind, const Voice* v) {
  AudioEvent e{kind};
  e.frame = frame_;
  if (v) {
    e.voice = v->id;
    e.source = v->source;
    e.clip = v->clip;
    e.volume = v->volume;
    e.pitch = v->pitch;
    e.loop = v->loop;
    e.position = v->position;
  }
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 10);
  events_.push_back(std::move(e));
  ++total_;
}

void SilentAudioDevice::startVoice(const VoiceStart& s) {
  Voice v;
  v.id = s.id;
  v.source = s.source;
  v.path = s.path;
  v.clip = s.clip ? s.clip->name : std::string();
  v.volume = s.volume;
  v.pitch = s.pitch;
  v.loop = s.loop;
  v.oneShot = s.oneShot;
  v.paused = s.paused;
  v.spatialBlend = s.spatialBlend;
  v.position = s.position;
  Voice& stored = voices_[s.id] = std::move(v);
  record(s.oneShot ? AudioEventKind::OneShot : AudioEventKind::Play, &stored);
}

void SilentAudioDevice::stopVoice(VoiceId id) {
  Voice* v = find(id);
  record(AudioEventKind::Stop, v);
  if (v) voices_.erase(id);
}

void SilentAudioDevice::setVoicePaused(VoiceId id, bool paused) {
  Voice* v = find(id);
  if (v) v->paused = paused;
  record(paused ? AudioEventKind::Pause : AudioEventKind::Resume, v);
}

void SilentAudioDevice::setVoiceVolume(VoiceId id, float volume) {
  Voice* v = find(id);
  if (v) v->volume = volume;
  record(AudioEventKind::Volume, v);
}

void SilentAudioDevice::setVoicePitch(VoiceId id, float pitch) {
  Voice* v = find(id);
  if (v) v->pitch = pitch;
  record(AudioEventKind::Pitch, v);
}

void SilentAudioDevice::setVoiceLoop(VoiceId id, bool loop) {
  Voice* v = find(id);
  if (v) v->loop = loop;
  record(AudioEventKind::Loop, v);
}

void SilentAudioDevice::setVoicePosition(VoiceId id, const Vector3& position, float spatialBlend) {
  Voice* v = find(id);
  if (v) {
    v->position = position;
    v->spatialBlend = spatialBlend;
  }
  record(AudioEventKind::Position, v);
}

void SilentAudioDevice::setListener(const Vector3& position, const Quaternion& rotation) {
  listenerPosition_ = position;
  listenerRotation_ = rotation;
  record(AudioEventKind::Listener, nullptr);
  events_.back().position = position;
}

int SilentAudioDevice::count(AudioEventKind kind, std::string_view clip) const {
  int n = 0;
  for (const auto& e : events_) n += e.kind == kind && (clip.empty() || e.clip == clip);
  return n;
}

std::vector<const SilentAudioDevice::Voice*> SilentAudioDevice::voices() const {
  std::vector<const Voice*> out;
  for (const auto& [id, v] : voices_) out.push_back(&v);
  return out;
}

const SilentAudioDevice::Voice* SilentAudioDevice::voice(VoiceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

bool SilentAudioDevice::isPlaying(std::string_view clip) const {
  for (const auto& [id, v] : voices_)
    if (v.clip == clip && !v.paused) return true;
  return false;
}

}  // namespace qz
