// Replays fuzz inputs without libFuzzer: `fuzz_replay TARGET FILE|FOLDER...` passes every file
// named, or found in a folder named, through that target once, so the normal build re-checks
// every input that ever crashed. The targets are compiled in under their own names (CMake lists
// them in fuzz_targets.inc).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#define QZ_FUZZ_TARGET(name) extern "C" int qz_fuzz_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef QZ_FUZZ_TARGET

namespace {
struct Target {
  std::string_view name;
  int (*run)(const uint8_t*, size_t);
};
#define QZ_FUZZ_TARGET(name) {#name, qz_fuzz_##name},
constexpr Target kTargets[] = {
#include "fuzz_targets.inc"
};
#undef QZ_FUZZ_TARGET
}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const Target* target = nullptr;
  for (const Target& t : kTargets)
    if (argc > 1 && t.name == argv[1]) target = &t;
  if (!target) {
    std::fprintf(stderr, "usage: fuzz_replay TARGET FILE|FOLDER...; TARGET is one of:");
    for (const Target& t : kTargets) std::fprintf(stderr, " %.*s", int(t.name.size()), t.name.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    const fs::path arg = argv[i];
    if (fs::is_directory(arg)) {
      for (const auto& e : fs::recursive_directory_iterator(arg))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.push_back(arg);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs in the folders given\n");
    return 1;
  }
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", f.string().c_str(), bytes.size());
    target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replay: %zu inputs, none crashed\n", files.size());
  return 0;
}
