/*
 * Keeps logged events in a bounded in-memory list and passes each accepted one to the sink.
 * Lookups scan that list, so they miss events already trimmed. Both accessors return the same
 * recorder, so events logged through the interface can be read back from it.
 */
#include "platform/services/analytics.h"

#include <array>

#include "platform/services/log.h"

namespace qz {

const AnalyticsValue* AnalyticsEvent::param(std::string_view paramName) const {
  for (const auto& p : params)
    if (p.name == paramName) return &p.value;
  return nullptr;
}

std::string_view toString(AnalyticsDependencyStatus status) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "available", "disabled", "invalid", "missing", "no permission", "update required", "updating", "other"};
  const auto i = static_cast<std::size_t>(status);
  return i < kNames.size() ? kNames[i] : "unknown";
}

void AnalyticsRecorder::checkDependencies(std::function<void(AnalyticsDependencyStatus)> done) {
  ++dependencyChecks_;
  if (done) done(status_);
}

void AnalyticsRecorder::logEvent(std::string_view name, std::vector<AnalyticsParam> params) {
  if (name.empty()) {
    Log::error("analytics: an event without a name was dropped");
    return;
  }
  // At 4096 events the oldest 1024 go, leaving 3072 before the append. Trimming or appending can
  // invalidate pointers obtained earlier from last() or param().
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 4);
  events_.push_back({std::string(name), std::move(params)});
  ++logged_;
  // The sink receives a reference into the list, so it must copy what it wants to keep.
  if (sink_) sink_(events_.back());
}

int AnalyticsRecorder::count(std::string_view name) const {
  int n = 0;
  for (const auto& e : events_)
    if (e.name == name) ++n;
  return n;
}

const AnalyticsEvent* AnalyticsRecorder::last(std::string_view name) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

// Goes further than clear(): the sink, dependency status, check count and collection switch are
// reset too.
void AnalyticsRecorder::resetForTests() {
  events_.clear();
  logged_ = 0;
  sink_ = nullptr;
  status_ = AnalyticsDependencyStatus::Available;
  dependencyChecks_ = 0;
  collectionEnabled_ = false;
}

AnalyticsRecorder& analyticsRecorder() {
  static AnalyticsRecorder recorder;
  return recorder;
}

AnalyticsSdk& analytics() { return analyticsRecorder(); }

}  // namespace qz
