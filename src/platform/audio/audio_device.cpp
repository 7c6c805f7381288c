/*
 * Keeps a written record of sound instead of making it: each call changes a slot in a voice table
 * and appends an event that copies the voice's state after the change. Id 0 marks a free slot, so
 * stopping a voice only clears its id and the next start takes the slot over. Events carry views
 * of names held in a set that is not trimmed with them. The queries at the end read either the
 * events or the table, never both.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>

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

// Set nodes do not move on rehash, so a returned view stays good while names are added. Entries
// are not erased when events are dropped or cleared.
std::string_view SilentAudioDevice::kept(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name).first;
  return *it;
}

SilentAudioDevice::Voice* SilentAudioDevice::slotOf(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

// Tests the id before searching, because 0 would match a free slot.
SilentAudioDevice::Voice* SilentAudioDevice::find(VoiceId id) {
  if (Voice* v = id ? slotOf(id) : nullptr) return v;
  // The audio system only talks about voices it started; anything else is its bug.
  Log::warning("Silent audio device: call for voice {}, which is not playing", id);
  return nullptr;
}

// A null voice still gives an event, with voice 0 and empty names, so a call for an unknown id
// shows in the record too.
void SilentAudioDevice::record(AudioEventKind kind, const Voice* v) {
  AudioEvent e{kind};
  e.frame = frame_;
  if (v) {
    e.voice = v->id;
    e.source = kept(v->source);
    e.clip = kept(v->clip);
    e.volume = v->volume;
    e.pitch = v->pitch;
    e.loop = v->loop;
    e.position = v->position;
  }
  // Drops a tenth at once, so the shift is paid once per 1000 events: at 10000 the oldest 1000 go
  // and the push leaves 9001. The total keeps counting.
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 10);
  events_.push_back(std::move(e));
  ++total_;
}

void SilentAudioDevice::startVoice(const VoiceStart& s) {
  // Prefers the slot already using this id, then a free one, then a new one. A reused slot holds
  // its last voice's values, so the fields below are overwritten.
  Voice* slot = slotOf(s.id);
  if (!slot) slot = slotOf(0);
  if (!slot) slot = &voices_.emplace_back();
  Voice& v = *slot;
  v.id = s.id;
  v.source = s.source;
  v.path = s.path;
  if (s.clip)
    v.clip = s.clip->name;
  else
    v.clip.clear();
  v.volume = s.volume;
  v.pitch = s.pitch;
  v.loop = s.loop;
  v.oneShot = s.oneShot;
  v.paused = s.paused;
  v.spatialBlend = s.spatialBlend;
  v.position = s.position;
  record(s.oneShot ? AudioEventKind::OneShot : AudioEventKind::Play, &v);
}

void SilentAudioDevice::stopVoice(VoiceId id) {
  Voice* v = find(id);
  // Recorded before the id is cleared, or the event would carry voice 0.
  record(AudioEventKind::Stop, v);
  if (v) v->id = 0;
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
  // Relies on the event just pushed being the last, since a listener event has no voice to copy a
  // position from.
  events_.back().position = position;
}

// Sees only events still held, so dropped or cleared ones do not count.
int SilentAudioDevice::count(AudioEventKind kind, std::string_view clip) const {
  int n = 0;
  for (const auto& e : events_) n += e.kind == kind && (clip.empty() || e.clip == clip);
  return n;
}

std::vector<const SilentAudioDevice::Voice*> SilentAudioDevice::voices() const {
  std::vector<const Voice*> out;
  for (const Voice& v : voices_)
    if (v.id) out.push_back(&v);
  // Ids grow with every start.
  std::sort(out.begin(), out.end(), [](const Voice* a, const Voice* b) { return a->id < b->id; });
  return out;
}

const SilentAudioDevice::Voice* SilentAudioDevice::voice(VoiceId id) const {
  for (const Voice& v : voices_)
    if (id && v.id == id) return &v;
  return nullptr;
}

// A free slot keeps its old clip name, hence the id test.
bool SilentAudioDevice::isPlaying(std::string_view clip) const {
  for (const Voice& v : voices_)
    if (v.id && v.clip == clip && !v.paused) return true;
  return false;
}

}  // namespace qz
