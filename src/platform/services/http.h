#pragma once
// Asynchronous HTTP GET over libcurl. Transfers run one at a time on a worker thread; their
// callbacks run only on the main thread, inside poll(), which the engine calls once per frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qz {

struct HttpResult {
  bool ok = false;    // transfer finished and the status was 2xx
  long status = 0;    // last HTTP status seen; 0 when no response came
  std::string body;   // text or bytes, as received (kept for error statuses too)
  std::string error;  // why it failed; empty when ok
  std::string contentType;
};

class Http {
 public:
  using Request = uint64_t;  // never 0
  using Callback = std::function<void(const HttpResult&)>;

  static constexpr size_t kMaxBodyBytes = size_t(20) * 1024 * 1024;
  static constexpr long kConnectTimeoutMs = 10'000;
  static constexpr long kTotalTimeoutMs = 30'000;

  // Only http(s) URLs (see isWebUrl); anything else fails with a warning. Every request calls
  // back exactly once from a later poll(), unless cancelled first.
  static Request get(std::string url, Callback done);

  // Runs the callbacks of finished requests, in the order they finished. Main thread only.
  static void poll();

  // Drops every queued, running and finished request; none of them calls back.
  static void cancelAll();
  // cancelAll(), then stops and joins the worker. A later get() starts a new one.
  static void shutdown();

  // Time limits of transfers that start from now on (tests shorten them); non-positive values
  // restore the defaults above.
  static void setTimeouts(long connectMs, long totalMs);

  // While offline every new request fails at the next poll() with error "offline".
  static void setOffline(bool offline);
  static bool offline();

  // Requests whose callback has not run yet.
  static size_t pending();
  // Requests finished and waiting for poll().
  static size_t completed();
};

}  // namespace qz
