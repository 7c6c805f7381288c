#pragma once
// Durable preference store: one SQLite file in WAL mode. Everything is loaded at open; writes
// change the in-memory map and mark their keys dirty, and endFrame()/flush()/the destructor write
// all dirty keys in one transaction, so a killed process loses at most the current frame.
// A file that cannot be used is moved aside and replaced by a fresh store (the game then starts
// with defaults); when not even that works the store keeps everything in memory for this run.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/prefs/pref_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qz {

class SqlitePrefs final : public PrefStore {
 public:
  // Usual name of the store inside the data directory.
  static constexpr const char* kFileName = "prefs.sqlite3";

  // Never null; creates the parent directory when missing. Problems are logged, not returned.
  static std::unique_ptr<SqlitePrefs> open(const std::filesystem::path& file);
  ~SqlitePrefs() override;

  void endFrame() override;
  // Commits, then checkpoints the log so the writes also survive a power cut.
  void flush() override;

  // False when the store fell back to memory only.
  bool isDurable() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

 protected:
  void onWrite(std::string_view key) override;
  void onDelete(std::string_view key) override;
  void onDeleteAll() override;

 private:
  struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

  // Outcome of trying to use the file: Busy means another process holds it (leave it alone),
  // Unusable means it is not a readable store of ours.
  enum class AttachResult { Ok, Busy, Unusable };
  struct Attach {
    AttachResult result;
    std::string reason;
  };

  explicit SqlitePrefs(std::filesystem::path file);
  Attach attach();
  Attach attachFailure(std::string what);
  bool checkSchema(std::string& problem, bool& empty);
  bool loadRows(std::vector<std::pair<std::string, PrefValue>>& rows);
  Stmt prepare(const char* sql);
  bool exec(const char* sql);
  bool queryText(const char* sql, std::string& out);
  bool step(sqlite3_stmt* stmt);
  bool commit();
  void close();
  void markDirty(std::string_view key);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  Stmt begin_, commit_, rollback_, upsert_, remove_, removeAll_;
  std::unordered_set<std::string, PrefKeyHash, std::equal_to<>> dirty_;
  bool removeAllPending_ = false;
  bool commitFailing_ = false;
};

}  // namespace qz
