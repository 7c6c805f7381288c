#pragma once
// Game-wide log. Lines go to stderr (unless muted) and to any active capture, so tests can
// assert on what was reported.
#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

enum class LogLevel { Debug, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void write(LogLevel level, std::string_view text);

  template <typename... Args>
  static void debug(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void warning(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void error(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  // Lines below this level are not printed (they are still captured).
  static void setPrintLevel(LogLevel level);
  static void setMuted(bool muted);

  // Also writes every line (whatever the print level, even when muted) to `file`, creating its
  // folder; the previous run's file is kept as FILE.1. At most `limit` bytes are written, then
  // one line saying so. An empty path closes the file. False (and a warning) when it cannot open.
  static bool setFile(const std::filesystem::path& file, std::uintmax_t limit = kFileLimit);
  static constexpr std::uintmax_t kFileLimit = 8u << 20;

  // Every line written since the game started (bounded), for scenario "expect log".
  static const std::vector<LogLine>& history();
  static bool contains(std::string_view fragment);
};

// Collects every line written while it lives; nests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  int count(std::string_view fragment) const;

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace qz
