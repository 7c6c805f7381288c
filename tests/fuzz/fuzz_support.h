#pragma once
// What the fuzz targets share: a copy of the asset folder whose one folder holds the fuzzed file
// beside the real ones, a small reader of the input's bytes, and a quiet log. Each target
// defines LLVMFuzzerTestOneInput; built with clang it is a libFuzzer program (scripts/fuzz),
// built with the normal compiler it gets replay_main.cpp and replays its corpus under ctest.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qz::fuzz {

// Replaces the file (or the link) at `path` with `text`.
void writeFile(const std::filesystem::path& path, std::string_view text);

// A temporary asset folder: every entry of the real one linked in, but each of `slots`
// ("scenes", "templates", ...) is a folder of its own holding links to the real files, so a
// fuzzed file can be written into it. Made once per process and removed at exit.
class AssetCopy {
 public:
  explicit AssetCopy(std::initializer_list<std::string_view> slots);
  ~AssetCopy();
  AssetCopy(const AssetCopy&) = delete;
  AssetCopy& operator=(const AssetCopy&) = delete;
  const std::filesystem::path& root() const { return root_; }
  void write(const std::string& relative, std::string_view text) const;

 private:
  std::filesystem::path root_;
};

// Takes values off the front of the input; runs dry into zeros and empty texts.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return size_ ? (--size_, *data_++) : 0; }
  template <typename T>
  T value() {
    T v{};
    const size_t n = size_ < sizeof v ? size_ : sizeof v;
    std::memcpy(&v, data_, n);
    data_ += n;
    size_ -= n;
    return v;
  }
  // Up to `most` bytes, ending early at a 0 byte (taken).
  std::string text(size_t most) {
    std::string s;
    while (size_ && s.size() < most) {
      const char c = char(byte());
      if (c == '\0') break;
      s += c;
    }
    return s;
  }
  std::string_view rest() const { return {reinterpret_cast<const char*>(data_), size_}; }
  bool empty() const { return size_ == 0; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Log lines come by the thousand; keep them off the terminal. What a target checks is that
// nothing crashes, leaks, overflows or trips UBSan, whatever the input.
void quietLog();

// The whole game on `assets` with an in-memory store (or the SQLite store in `dataDir`), started
// at `scene`, run `frames` frames and stopped as a normal exit does.
void playGame(const std::filesystem::path& assets, const std::string& scene, int frames,
              const std::filesystem::path& dataDir = {});

}  // namespace qz::fuzz
