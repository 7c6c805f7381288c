// Checks that every #include under a source tree follows the folder order: a folder may include
// the folders before it in the order and never one after it; desktop-only folders sit on the
// first folder (the engine layer) and only they and the last folder (the executable's) may
// include them. Prints FILE:LINE for each include that breaks the order; exits 1 when any does.
//
//   qz_check_includes SRC --order platform,ads,core,...,app --desktop-only platform/render,platform/desktop
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= s.size()) {
    const size_t comma = std::min(s.find(',', at), s.size());
    if (comma > at) out.push_back(s.substr(at, comma - at));
    at = comma + 1;
  }
  return out;
}

struct Walls {
  std::vector<std::string> order;
  std::vector<std::string> desktopOnly;

  // The folder a source path belongs to: a desktop-only folder, else its first component.
  std::string unitOf(const std::string& rel) const {
    for (const auto& d : desktopOnly)
      if (rel.starts_with(d + "/")) return d;
    return rel.substr(0, rel.find('/'));
  }
  bool isDesktopOnly(const std::string& unit) const {
    return std::find(desktopOnly.begin(), desktopOnly.end(), unit) != desktopOnly.end();
  }
  std::optional<size_t> rank(const std::string& unit) const {
    if (isDesktopOnly(unit)) return 0;
    const auto it = std::find(order.begin(), order.end(), unit);
    if (it == order.end()) return std::nullopt;
    return size_t(it - order.begin());
  }
  bool allowed(const std::string& from, const std::string& to) const {
    if (isDesktopOnly(to) && !isDesktopOnly(from) && from != order.back()) return false;
    return *rank(to) <= *rank(from);
  }
};

bool isSource(const fs::path& p) {
  static const std::set<std::string> kinds = {".h", ".hpp", ".inl", ".cpp", ".cc", ".cxx"};
  return kinds.count(p.extension().string()) > 0;
}

// The included file as a path under the root: a quoted include that names a file next to the
// including one is taken from there (so "../level/x.h" counts as level/), anything else is
// relative to the root, as the build's include path has it. Empty when it leaves the root.
std::string resolve(const fs::path& root, const fs::path& file, char quote, const std::string& name) {
  fs::path p = fs::path(name).lexically_normal();
  if (quote == '"') {
    const fs::path local = (file.parent_path() / name).lexically_normal();
    if (fs::exists(local)) p = local.lexically_relative(root);
  }
  const std::string rel = p.generic_string();
  return rel.starts_with("..") ? std::string() : rel;
}

}  // namespace

int main(int argc, char** argv) {
  Walls walls;
  std::optional<fs::path> root;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--order" && i + 1 < argc)
      walls.order = splitList(argv[++i]);
    else if (a == "--desktop-only" && i + 1 < argc)
      walls.desktopOnly = splitList(argv[++i]);
    else if (!root && !a.starts_with("--"))
      root = fs::path(a);
    else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (!root || walls.order.empty() || !fs::is_directory(*root)) {
    std::fprintf(stderr, "usage: %s SRC --order a,b,c [--desktop-only a/x,a/y]\n", argv[0]);
    return 2;
  }
  const fs::path base = fs::weakly_canonical(*root);
  const std::string shown = base.filename().string();  // paths print as "src/core/x.cpp"

  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(base))
    if (e.is_regular_file() && isSource(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end());

  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::set<std::string> folders;  // every top folder of the tree
  for (const auto& e : fs::directory_iterator(base))
    if (e.is_directory()) folders.insert(e.path().filename().string());
  int faults = 0;
  for (const auto& f : folders)
    if (!walls.rank(f)) {
      std::printf("%s/%s: the folder has no place in the order\n", shown.c_str(), f.c_str());
      ++faults;
    }

  for (const auto& file : files) {
    const std::string rel = file.lexically_relative(base).generic_string();
    const std::string from = walls.unitOf(rel);
    if (!walls.rank(from)) continue;  // reported above
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (line.find("include") == std::string::npos || !std::regex_search(line, m, include)) continue;
      const std::string target = resolve(base, file, m[1].str()[0], m[2].str());
      if (target.find('/') == std::string::npos) continue;  // a system or same-folder header
      const std::string to = walls.unitOf(target);
      if (!walls.rank(to)) continue;  // not one of ours (a library's own folder)
      if (walls.allowed(from, to)) continue;
      std::printf("%s/%s:%d: %s may not include %s (\"%s\")\n", shown.c_str(), rel.c_str(), number, from.c_str(),
                  to.c_str(), m[2].str().c_str());
      ++faults;
    }
  }
  if (faults == 0) return 0;
  std::string order;
  for (const auto& o : walls.order) order += (order.empty() ? "" : " < ") + o;
  std::printf("%d fault(s); the order is %s", faults, order.c_str());
  if (!walls.desktopOnly.empty()) std::printf("; desktop-only folders are for themselves and %s", walls.order.back().c_str());
  std::printf("\n");
  return 1;
}
