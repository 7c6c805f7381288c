#pragma once
// The analytics events of a session written to a file a person can read: one JSON object per
// line ({"time": "...", "name": "...", "params": {...}}), appended as they are logged. When the
// file would pass its size limit it is renamed to NAME.1 (replacing an older one) and a new file
// is started, so the two together never hold much more than twice the limit.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/analytics.h"

namespace qz {

class AnalyticsFileSink {
 public:
  static constexpr std::uintmax_t kDefaultMaxBytes = std::uintmax_t(1) << 20;

  // Opens (appending) `path`; a file that cannot be opened gives one warning, after which write()
  // does nothing.
  explicit AnalyticsFileSink(std::filesystem::path path, std::uintmax_t maxBytes = kDefaultMaxBytes);

  // `time` is written as given (the caller's clock reading).
  void write(const AnalyticsEvent& event, const std::string& time);
  bool isOpen() const { return out_.is_open(); }
  const std::filesystem::path& path() const { return path_; }

  // The line write() appends for an event, without the newline.
  static std::string toJsonLine(const AnalyticsEvent& event, const std::string& time);

 private:
  void open();
  void rotate();

  std::filesystem::path path_;
  std::uintmax_t maxBytes_;
  std::uintmax_t size_ = 0;
  std::ofstream out_;
  bool warned_ = false;
};

}  // namespace qz
