#pragma once
// Analytics as the game uses it: a dependency check at start-up, a collection switch, and named
// events with optional parameters. This machine records the events in memory, where scenario
// scripts ("expect event") and tests read them, and hands each one to an optional sink (the game
// binary's JSON-lines file). The memory keeps the most recent kMaxEvents only, so a long session
// does not grow without bound.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qz {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParam> params;  // in the order they were logged

  // The first parameter of that name, or nullptr.
  const AnalyticsValue* param(std::string_view paramName) const;
};

// Outcome of the start-up dependency check.
enum class AnalyticsDependencyStatus { Available, Disabled, Invalid, Missing, NoPermission, UpdateRequired, Updating, Other };
std::string_view toString(AnalyticsDependencyStatus status);

// Handle of the analytics app the events are reported under.
struct AnalyticsApp {
  std::string name;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;

  // Checks (and where it can, repairs) what the SDK needs, then calls `done` with the outcome.
  // Callers must not assume which thread `done` runs on.
  virtual void checkDependencies(std::function<void(AnalyticsDependencyStatus)> done) = 0;
  virtual AnalyticsApp defaultApp() const = 0;
  virtual void setCollectionEnabled(bool enabled) = 0;

  virtual void logEvent(std::string_view name) = 0;
  virtual void logEvent(std::string_view name, std::vector<AnalyticsParam> params) = 0;
};

class AnalyticsRecorder final : public AnalyticsSdk {
 public:
  static constexpr std::string_view kAppName = "qzdrive";
  // Events kept in memory; beyond it the oldest quarter is dropped at once (amortised O(1)).
  static constexpr std::size_t kMaxEvents = 4096;
  using Sink = std::function<void(const AnalyticsEvent&)>;

  // Answers at once, on the calling thread, with dependencyStatus().
  void checkDependencies(std::function<void(AnalyticsDependencyStatus)> done) override;
  AnalyticsApp defaultApp() const override { return AnalyticsApp{std::string(kAppName)}; }
  void setCollectionEnabled(bool enabled) override { collectionEnabled_ = enabled; }

  void logEvent(std::string_view name) override { logEvent(name, {}); }
  void logEvent(std::string_view name, std::vector<AnalyticsParam> params) override;

  // Controls and observations.
  void setDependencyStatus(AnalyticsDependencyStatus status) { status_ = status; }
  AnalyticsDependencyStatus dependencyStatus() const { return status_; }
  int dependencyCheckCount() const { return dependencyChecks_; }
  bool collectionEnabled() const { return collectionEnabled_; }

  // The most recent events, oldest first (at most kMaxEvents).
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  // Events logged since the start or the last clear, including those no longer kept.
  std::size_t loggedCount() const { return logged_; }
  // Every accepted event also goes to `sink` (empty: none), in logging order.
  void setSink(Sink sink) { sink_ = std::move(sink); }
  int count(std::string_view name) const;
  bool contains(std::string_view name) const { return count(name) > 0; }
  // The most recent event of that name, or nullptr.
  const AnalyticsEvent* last(std::string_view name) const;
  void clear() {
    events_.clear();
    logged_ = 0;
  }
  // Back to a fresh process: no events, dependencies available, collection off.
  void resetForTests();

 private:
  std::vector<AnalyticsEvent> events_;
  std::size_t logged_ = 0;
  Sink sink_;
  AnalyticsDependencyStatus status_ = AnalyticsDependencyStatus::Available;
  int dependencyChecks_ = 0;
  bool collectionEnabled_ = false;
};

// The analytics service of this process, and the recorder behind it.
AnalyticsSdk& analytics();
AnalyticsRecorder& analyticsRecorder();

}  // namespace qz
