#include "platform/services/log.h"

#include <cstdio>

namespace qz {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_printLevel = LogLevel::Debug;
bool g_muted = false;
std::vector<LogLine> g_history;
constexpr size_t kHistoryLimit = 20000;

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
  if (g_history.size() >= kHistoryLimit) g_history.erase(g_history.begin(), g_history.begin() + kHistoryLimit / 2);
  g_history.push_back({level, std::string(text)});
  for (LogCapture* c = g_capture; c; c = c->previous_) c->lines_.push_back({level, std::string(text)});
  if (!g_muted && level >= g_printLevel) std::fprintf(stderr, "[%s] %.*s\n", prefix(level), int(text.size()), text.data());
}

void Log::setPrintLevel(LogLevel level) { g_printLevel = level; }
void Log::setMuted(bool muted) { g_muted = muted; }
const std::vector<LogLine>& Log::history() { return g_history; }
bool Log::contains(std::string_view fragment) {
  for (const auto& l : g_history)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }
int LogCapture::count(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace qz
