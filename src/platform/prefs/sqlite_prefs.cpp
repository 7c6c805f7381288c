/*
 * Keeps preferences in one SQLite table, loading every row at opening and writing changed keys
 * back in batches. open() calls attach(), which checks the file, reads it and prepares the
 * statements; an unusable existing file is renamed and attach() runs once more. The write hooks
 * only note what changed, and commit() later takes the current values from the in-memory map. A
 * null db_ means memory-only mode, in which the hooks note nothing and commit() succeeds at once.
 */
#include "platform/prefs/sqlite_prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <ctime>
#include <system_error>

#include "platform/services/log.h"

namespace qz {
namespace fs = std::filesystem;

namespace {
// Long enough to ride out another process's checkpoint, short enough not to stall a frame badly.
constexpr int kBusyTimeoutMs = 200;

// The value column has no declared type, so SQLite keeps each value in the form it was bound and a
// text such as "12" is not turned into a number.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

fs::path withSuffix(fs::path p, const std::string& suffix) {
  p += suffix;
  return p;
}

// Never overwrites an earlier broken file moved aside in the same second.
fs::path asideName(const fs::path& file) {
  fs::path base = withSuffix(file, fmt::format(".corrupt-{}", utcStamp()));
  fs::path candidate = base;
  std::error_code ec;
  // Numbers are added to base, not to the last candidate, so the names run base, base-1, base-2.
  // An error from exists counts as "not there" and ends the loop.
  for (int n = 1; fs::exists(candidate, ec); ++n) candidate = withSuffix(base, fmt::format("-{}", n));
  return candidate;
}

bool moveAside(const fs::path& file, const fs::path& aside, std::error_code& ec) {
  // The main file goes first: if this rename fails, its journals have not been touched either.
  fs::rename(file, aside, ec);
  if (ec) return false;
  // Journals of the broken file belong with it: left in place they would be replayed into the
  // fresh store.
  std::error_code ignored;
  // The journals take the new name plus their suffix, so SQLite still pairs them with the moved
  // file when it is opened.
  for (const char* suffix : {"-wal", "-journal"})
    if (fs::exists(withSuffix(file, suffix), ignored)) fs::rename(withSuffix(file, suffix), withSuffix(aside, suffix), ignored);
  // The shared-memory file is only an index that SQLite rebuilds from the log, so it is not worth
  // keeping.
  fs::remove(withSuffix(file, "-shm"), ignored);
  return true;
}

// Ignores case, so a column declared as "text" matches "TEXT". The casts are needed because
// tolower is undefined for negative char values.
bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The view points into memory owned by the statement and ends with its next step, reset or
// finalize, so callers copy what they keep. The text is fetched before its length because the
// fetch may convert the value. SQL NULL gives an empty view.
std::string_view columnText(sqlite3_stmt* stmt, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string_view();
}

// A null pointer would bind SQL NULL; an empty key or text must stay text.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_STATIC means SQLite does not copy the text, so it must stay alive and unchanged until
  // the statement has run. In commit() it points into dirty_ and the value map, which do not
  // change meanwhile.
  return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* stmt, int index, const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int64(stmt, index, *i);
  // A float widens to double exactly, so the cast back in loadRows gives the same number.
  if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(stmt, index, *f);
  return bindText(stmt, index, std::get<std::string>(value));
}

// The type column uses PrefType's numbers; the variant index is that minus one.
int typeCode(const PrefValue& value) { return static_cast<int>(value.index()) + 1; }
}  // namespace

void SqlitePrefs::StmtDeleter::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqlitePrefs::SqlitePrefs(fs::path file) : file_(std::move(file)) {}

SqlitePrefs::~SqlitePrefs() {
  // Saves what changed since the last commit. It must come before close(), which finalizes the
  // statements it uses.
  commit();
  close();
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const fs::path& file) {
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(file));
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    Log::error("prefs: cannot create the folder of {} ({}); preferences are kept in memory only this run", file.string(),
               ec.message());
    return store;
  }
  // Taken before attach(), because opening creates a missing file.
  const bool existed = fs::exists(file, ec);
  Attach first = store->attach();
  if (first.result == AttachResult::Ok) return store;
  // Moving the file aside helps in neither case: a file that did not exist before holds nothing to
  // rescue, and a busy one is in use elsewhere.
  if (!existed || first.result == AttachResult::Busy) {
    Log::error("prefs: cannot use store {} ({}); preferences are kept in memory only this run", file.string(), first.reason);
    return store;
  }
  const fs::path aside = asideName(file);
  if (!moveAside(file, aside, ec)) {
    Log::error("prefs: store {} is unusable ({}) and could not be moved to {} ({}); preferences are kept in memory only this run",
               file.string(), first.reason, aside.string(), ec.message());
    return store;
  }
  Log::error("prefs: store {} is unusable ({}); moved it to {} and started a fresh store with defaults", file.string(),
             first.reason, aside.string());
  Attach fresh = store->attach();
  if (fresh.result != AttachResult::Ok)
    Log::error("prefs: cannot create a fresh store {} ({}); preferences are kept in memory only this run", file.string(),
               fresh.reason);
  return store;
}

// Must run right after the failing call, and reads the code and message before close() frees the
// connection they come from. The mask keeps the primary code: an extended 517 becomes 5, which is
// SQLITE_BUSY. db_ is null here only when SQLite could not allocate a connection.
SqlitePrefs::Attach SqlitePrefs::attachFailure(std::string what) {
  const int code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_NOMEM;
  Attach failure{code == SQLITE_BUSY || code == SQLITE_LOCKED ? AttachResult::Busy : AttachResult::Unusable,
                 what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory")};
  close();
  return failure;
}

SqlitePrefs::Attach SqlitePrefs::attach() {
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return attachFailure("cannot open");
  // Set before the first query, so the checks below also wait for a lock instead of failing at
  // once.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  std::string check;
  // Opening does not read the contents, so a file that is not a database is first noticed here. A
  // damaged one may instead return rows describing the damage, of which queryText keeps the first.
  if (!queryText("PRAGMA quick_check", check)) return attachFailure("cannot read");
  if (check != "ok") {
    close();
    return {AttachResult::Unusable, "quick check failed: " + check};
  }
  // Looked at before anything is changed, so a file that is not ours is moved aside untouched.
  std::string problem;
  bool empty = false;
  if (!checkSchema(problem, empty)) return attachFailure("cannot read the schema");
  if (!problem.empty()) {
    close();
    return {AttachResult::Unusable, problem};
  }

  std::string mode;
  if (!queryText("PRAGMA journal_mode=WAL", mode)) return attachFailure("cannot set the journal mode");
  if (mode != "wal")
    Log::warning("prefs: {} cannot use a write-ahead log here and stays in journal mode '{}'", file_.string(), mode);
  // In WAL mode NORMAL still keeps every commit across a crash of the process.
  if (!exec("PRAGMA synchronous=NORMAL")) return attachFailure("cannot set synchronous mode");
  if (empty && !exec(kCreateTable)) return attachFailure("cannot create the table");

  std::vector<std::pair<std::string, PrefValue>> rows;
  if (!loadRows(rows)) return attachFailure("cannot read the keys");

  // Prepared only now because SQLite resolves table names while preparing, so prefs must exist.
  // IMMEDIATE takes the write lock at the start, so a lock held elsewhere is met before any row is
  // written.
  begin_ = prepare("BEGIN IMMEDIATE");
  commit_ = prepare("COMMIT");
  rollback_ = prepare("ROLLBACK");
  // The type is replaced along with the value, so a key that changes from int to text still has
  // one row with a matching code.
  upsert_ = prepare(
      "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
  remove_ = prepare("DELETE FROM prefs WHERE key = ?1");
  removeAll_ = prepare("DELETE FROM prefs");
  if (!begin_ || !commit_ || !rollback_ || !upsert_ || !remove_ || !removeAll_)
    return attachFailure("cannot prepare statements");

  // Done last, when nothing can fail any more: a failed attach() leaves the map empty, so neither
  // a second try nor memory-only mode starts with half the values.
  for (auto& [key, value] : rows) restoreValue(std::move(key), std::move(value));
  return {AttachResult::Ok, {}};
}

// Returns false on an SQL error. Otherwise `problem` says what is wrong when the file is not a
// store of ours, and `empty` is set for a database without any table yet.
bool SqlitePrefs::checkSchema(std::string& problem, bool& empty) {
  Stmt columns = prepare("PRAGMA table_info(prefs)");
  if (!columns) return false;
  struct Expected {
    const char* name;
    const char* type;  // nullptr: any declared type
    bool key;
  };
  static constexpr Expected kColumns[] = {{"key", "TEXT", true}, {"type", "INTEGER", false}, {"value", nullptr, false}};
  int count = 0;
  int rc;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    const std::string_view name = columnText(columns.get(), 1);
    const std::string_view type = columnText(columns.get(), 2);
    const bool key = sqlite3_column_int(columns.get(), 5) != 0;
    // The columns must match in order as well. The count test comes first, so a fourth column is
    // reported without reading past the end of kColumns.
    if (count >= 3 || name != kColumns[count].name || (kColumns[count].type && !sameText(type, kColumns[count].type)) ||
        key != kColumns[count].key) {
      problem = "table prefs has an unexpected column '" + std::string(name) + "'";
      return true;
    }
    ++count;
  }
  if (rc != SQLITE_DONE) return false;
  if (count == 3) return true;
  if (count > 0) {
    problem = "table prefs lacks columns";
    return true;
  }

  std::string tables;
  // Counts every schema object, indexes and views included, so only a database with nothing in it
  // passes as empty.
  if (!queryText("SELECT count(*) FROM sqlite_master", tables)) return false;
  if (tables != "0") {
    problem = "the database holds other tables than prefs";
    return true;
  }
  empty = true;
  return true;
}

bool SqlitePrefs::loadRows(std::vector<std::pair<std::string, PrefValue>>& rows) {
  Stmt select = prepare("SELECT key, type, value FROM prefs");
  if (!select) return false;
  sqlite3_stmt* s = select.get();
  int skipped = 0;
  std::string firstSkipped;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key(columnText(s, 0));
    const sqlite3_int64 type = sqlite3_column_int64(s, 1);
    const int storage = sqlite3_column_type(s, 2);
    // Read as 64 bits so the range can be tested before narrowing: 2147483648 in an Int row is
    // skipped and does not wrap to a negative number.
    const sqlite3_int64 number = storage == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : 0;
    if (type == static_cast<int>(PrefType::Int) && storage == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
      rows.emplace_back(std::move(key), static_cast<int>(number));
    } else if (type == static_cast<int>(PrefType::Float) && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      // An integer is accepted too, so a Float row holding 3 loads as 3.0f.
      rows.emplace_back(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
    } else if (type == static_cast<int>(PrefType::Float) && storage == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      rows.emplace_back(std::move(key), std::nanf(""));
    } else if (type == static_cast<int>(PrefType::String)) {
      // Any storage form is accepted here: SQLite converts numbers to text, and NULL becomes an
      // empty string.
      rows.emplace_back(std::move(key), std::string(columnText(s, 2)));
    } else {
      // The row stays in the table until its key is written or deleteAll runs; deleteKey does not
      // reach it, because the key is missing from the map.
      if (skipped++ == 0) firstSkipped = std::move(key);
    }
  }
  // The loop also ends on a read error, with rows only partly filled, so the caller must not use
  // them after false.
  if (rc != SQLITE_DONE) return false;
  if (skipped > 0)
    Log::warning("prefs: ignored {} unreadable entries in {} (the first is key '{}'); they read as missing", skipped,
                 file_.string(), firstSkipped);
  return true;
}

SqlitePrefs::Stmt SqlitePrefs::prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return Stmt(stmt);
}

bool SqlitePrefs::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Gives the first column of the first row as text. A statement without rows succeeds with an empty
// string; only an SQL error returns false.
bool SqlitePrefs::queryText(const char* sql, std::string& out) {
  Stmt stmt = prepare(sql);
  if (!stmt) return false;
  const int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
  out = rc == SQLITE_ROW ? std::string(columnText(stmt.get(), 0)) : std::string();
  return true;
}

bool SqlitePrefs::step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  // Makes the statement ready for its next run and ends its hold on the database. Bound values
  // survive a reset, which is why commit() binds every parameter again for each key.
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool SqlitePrefs::commit() {
  if (!db_ || (dirty_.empty() && !removeAllPending_)) return true;
  bool ok = step(begin_.get());
  // Must run before the keys, since dirty_ then holds only changes made after the deleteAll. For
  // set a, deleteAll, set b, the table is emptied and only b is written.
  if (ok && removeAllPending_) ok = step(removeAll_.get());
  for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
    // The map decides what a dirty key means: if present, its latest value is saved; if absent, it
    // was deleted. A key set three times in a frame costs one upsert, and one set and deleted
    // again costs a DELETE that may match nothing.
    if (const PrefValue* value = findValue(*it)) {
      ok = bindText(upsert_.get(), 1, *it) == SQLITE_OK && sqlite3_bind_int(upsert_.get(), 2, typeCode(*value)) == SQLITE_OK &&
           bindValue(upsert_.get(), 3, *value) == SQLITE_OK && step(upsert_.get());
    } else {
      ok = bindText(remove_.get(), 1, *it) == SQLITE_OK && step(remove_.get());
    }
  }
  if (ok) ok = step(commit_.get());
  if (!ok) {
    // Copied before the rollback, which would replace the connection's message.
    const std::string why = sqlite3_errmsg(db_);
    // Autocommit is off only while a transaction is open. It is already on if BEGIN failed or
    // SQLite rolled back by itself, and a ROLLBACK would then be an error. A transaction left open
    // would make the next BEGIN fail.
    if (!sqlite3_get_autocommit(db_)) step(rollback_.get());
    // Kept dirty and retried every frame; said once, not sixty times a second.
    if (!commitFailing_)
      Log::error("prefs: cannot save {} keys to {} ({}); will keep retrying", dirty_.size(), file_.string(), why);
    commitFailing_ = true;
    return false;
  }
  if (commitFailing_) Log::warning("prefs: saving to {} works again", file_.string());
  commitFailing_ = false;
  // Cleared only once COMMIT has succeeded, so a failed batch is repeated in full by the next
  // call.
  dirty_.clear();
  removeAllPending_ = false;
  return true;
}

void SqlitePrefs::endFrame() { commit(); }

void SqlitePrefs::flush() {
  // db_ is tested again because commit() also returns true in memory-only mode. The checkpoint
  // runs even if nothing was dirty, as earlier commits may still be in the log. PASSIVE copies
  // what it can without waiting for other connections.
  if (commit() && db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Finalizes the statements first, since sqlite3_close_v2 keeps a connection alive while any
// remain. Null statements and a null db_ are accepted, so it also works after an attach() that
// stopped halfway.
void SqlitePrefs::close() {
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  upsert_.reset();
  remove_.reset();
  removeAll_.reset();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePrefs::markDirty(std::string_view key) {
  // In memory-only mode nothing would ever empty the set, so nothing is added. The lookup takes
  // the view as it is, so a key that is already dirty costs no string copy.
  if (db_ && dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SqlitePrefs::onWrite(std::string_view key) { markDirty(key); }
void SqlitePrefs::onDelete(std::string_view key) { markDirty(key); }

void SqlitePrefs::onDeleteAll() {
  if (!db_) return;
  // The pending delete covers these keys too, so their separate writes are dropped.
  dirty_.clear();
  removeAllPending_ = true;
}

}  // namespace qz
