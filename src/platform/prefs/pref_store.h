#pragma once
// Flat key-value preference store. Each key holds one typed value (int, float or text); a read
// with another type than the stored one yields the caller's default. Reads always come from the
// in-memory map held here; subclasses only learn what changed (through the hooks) and decide how
// and when to make it durable.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace qz {

// The numbers are also the on-disk type codes of SqlitePrefs: never renumber.
enum class PrefType { Int = 1, Float = 2, String = 3 };

using PrefValue = std::variant<int, float, std::string>;

// Lets maps keyed by std::string be searched with a std::string_view without a copy.
struct PrefKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class PrefStore {
 public:
  PrefStore() = default;
  virtual ~PrefStore() = 0;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0.f) const;
  std::string getString(std::string_view key, std::string_view def = "") const;

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
  std::optional<PrefType> typeOf(std::string_view key) const;
  size_t size() const { return values_.size(); }
  // Every key and its value, in no particular order.
  void forEachValue(const std::function<void(const std::string& key, const PrefValue& value)>& visit) const;

  void deleteKey(std::string_view key);
  void deleteAll();

  // Makes every write so far durable, now. The default just ends the frame.
  virtual void flush();
  // Called by the engine once per frame: commits everything written during the frame.
  virtual void endFrame() {}

  // Set/delete calls made on any store since start (counted even when nothing changed).
  static std::uint64_t totalWriteCalls();

 protected:
  // Called after the map changed; never for a write that stores the value already held, nor
  // for deleting a missing key.
  virtual void onWrite(std::string_view /*key*/) {}
  virtual void onDelete(std::string_view /*key*/) {}
  virtual void onDeleteAll() {}

  const PrefValue* findValue(std::string_view key) const;
  // Puts a value loaded from storage into the map without calling the hooks or counting a write.
  void restoreValue(std::string key, PrefValue value);

 private:
  void put(std::string_view key, PrefValue value);

  std::unordered_map<std::string, PrefValue, PrefKeyHash, std::equal_to<>> values_;
};

}  // namespace qz
