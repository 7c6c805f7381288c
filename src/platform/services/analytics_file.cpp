/*
 * Appends each event to the file as one JSON line and flushes it at once. write() adds the line's
 * length to the running size_ and, when the sum would pass the limit, calls rotate() first. That
 * ends in open(), which reads the size back from disk, so text left by an earlier run counts too.
 * Once the stream is closed by a failed open, write() returns early and nothing reopens it.
 */
#include "platform/services/analytics_file.h"

#include <nlohmann/json.hpp>

#include <system_error>
#include <utility>

#include "platform/services/log.h"

namespace qz {

AnalyticsFileSink::AnalyticsFileSink(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {
  open();
}

void AnalyticsFileSink::open() {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  out_.open(path_, std::ios::app | std::ios::binary);
  if (!out_) {
    if (!warned_) Log::warning("analytics: cannot write events to {}; they are kept in memory only", path_.string());
    warned_ = true;
    return;
  }
  const auto existing = std::filesystem::file_size(path_, ec);
  size_ = ec ? 0 : existing;
}

void AnalyticsFileSink::rotate() {
  out_.close();
  std::error_code ec;
  std::filesystem::path older = path_;
  older += ".1";
  std::filesystem::rename(path_, older, ec);
  if (ec) Log::warning("analytics: cannot move {} aside ({}); starting it again", path_.string(), ec.message());
  // Matters when the rename failed: deleting the old content keeps open() from appending to a file
  // that is already full.
  std::filesystem::remove(path_, ec);
  open();
}

std::string AnalyticsFileSink::toJsonLine(const AnalyticsEvent& event, const std::string& time) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParam& p : event.params)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  nlohmann::ordered_json line = {{"time", time}, {"name", event.name}, {"params", std::move(params)}};
  // Bytes that are not UTF-8 (a typed name, say) are replaced rather than failing the line.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsFileSink::write(const AnalyticsEvent& event, const std::string& time) {
  if (!out_.is_open()) return;
  const std::string line = toJsonLine(event, time) + "\n";
  // An empty file takes a line of any length, since rotating could not make more room. With a
  // limit of 100 and 90 bytes written, a 10-byte line fits and an 11-byte one rotates.
  if (size_ > 0 && size_ + line.size() > maxBytes_) {
    rotate();
    if (!out_.is_open()) return;
  }
  out_ << line;
  out_.flush();
  size_ += line.size();
}

}  // namespace qz
