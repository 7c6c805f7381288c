/*
 * Passes each line to the bounded history, to every active capture, to stderr and to an optional
 * file. Mute and print level affect stderr alone. Captures form a stack linked through previous_
 * with g_capture as its head, and write() walks it from the innermost outwards. The state is
 * global and unlocked.
 */
#include "platform/services/log.h"

#include <cstdio>
#include <system_error>

namespace qz {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_printLevel = LogLevel::Debug;
bool g_muted = false;
std::vector<LogLine> g_history;
constexpr size_t kHistoryLimit = 20000;

struct LogFile {
  std::FILE* file = nullptr;
  std::uintmax_t written = 0;
  std::uintmax_t limit = 0;
  bool full = false;
} g_file;

void closeFile() {
  if (g_file.file) std::fclose(g_file.file);
  g_file = {};
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  // At 20000 lines the oldest 10000 go in one erase, so the cost of shifting the vector is not
  // paid on every write.
  if (g_history.size() >= kHistoryLimit) g_history.erase(g_history.begin(), g_history.begin() + kHistoryLimit / 2);
  g_history.push_back({level, std::string(text)});
  for (LogCapture* c = g_capture; c; c = c->previous_) c->lines_.push_back({level, std::string(text)});
  if (!g_muted && level >= g_printLevel) std::fprintf(stderr, "[%s] %.*s\n", prefix(level), int(text.size()), text.data());
  if (g_file.file && !g_file.full) {
    // The 16 leaves room for the level prefix and newline; the longest, "[warning] " plus newline,
    // takes 11. The count therefore runs a little high and the lines stay within the limit.
    const std::uintmax_t size = text.size() + 16;
    if (g_file.written + size > g_file.limit) {
      // A long session must not fill the disk: the start of the run is what explains a fault.
      std::fprintf(g_file.file, "[warning] log: file limit of %ju bytes reached; later lines are not kept\n", g_file.limit);
      g_file.full = true;
    } else {
      g_file.written += size;
      std::fprintf(g_file.file, "[%s] %.*s\n", prefix(level), int(text.size()), text.data());
    }
    // Flushed on every line so that the last ones are not left in the buffer if the process
    // crashes.
    std::fflush(g_file.file);
  }
}

// Errors from creating the folder or renaming the old file are not reported; the result depends on
// fopen alone.
bool Log::setFile(const std::filesystem::path& file, std::uintmax_t limit) {
  closeFile();
  if (file.empty()) return true;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (std::filesystem::exists(file, ec)) std::filesystem::rename(file, file.string() + ".1", ec);
  g_file.file = std::fopen(file.c_str(), "w");
  if (!g_file.file) {
    Log::warning("log: cannot write {}; this run keeps no log file", file.string());
    return false;
  }
  g_file.limit = limit;
  return true;
}

void Log::setPrintLevel(LogLevel level) { g_printLevel = level; }
void Log::setMuted(bool muted) { g_muted = muted; }
const std::vector<LogLine>& Log::history() { return g_history; }
bool Log::contains(std::string_view fragment) {
  for (const auto& l : g_history)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Captures must end in the reverse order of their creation, as scoped locals do, because the
// destructor puts its own previous_ back as the head.
LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }
// Counts matching lines, not matches: a line holding the fragment twice adds one.
int LogCapture::count(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace qz
