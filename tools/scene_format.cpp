// scene_format: rewrites scene, template and resource files in their one canonical form
// (platform/scene_io/json_format.h), or with --check only lists the files that are not in it.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene_io/asset_library.h"
#include "platform/scene_io/json_file.h"
#include "platform/scene_io/json_format.h"

namespace fs = std::filesystem;

namespace {

// The .json files of each path (a folder is searched, not recursively), sorted by path.
std::vector<fs::path> filesOf(const std::vector<std::string>& paths) {
  std::vector<fs::path> files;
  for (const std::string& p : paths) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that is missing or cannot be examined
    // counts as no folder and goes on as a file, whatever its extension; main then reports it when
    // readText fails.
    if (!fs::is_directory(p, ec)) {
      files.emplace_back(p);
      continue;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(p, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  }
  // Directory iteration has no set order, so sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode keeps line endings as stored, since main compares the text byte for byte. If the
// file cannot be opened, out is left as it was.
bool readText(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Rewrites scene, template and resource files in canonical form"};
  bool check = false;
  std::vector<std::string> paths;
  cli.add_flag("--check", check, "change nothing: list the files that are not in canonical form, exit 1 if any");
  cli.add_option("paths", paths, "files or folders (default: the scenes, templates, resources and materials folders)");
  CLI11_PARSE(cli, argc, argv);
  if (paths.empty())
    for (const char* folder : {"scenes", "templates", "resources", "materials"})
      paths.push_back(std::string(QZ_ASSET_DIR) + "/" + folder);

  int unreadable = 0, different = 0;
  for (const fs::path& file : filesOf(paths)) {
    std::string text, error;
    nlohmann::json doc;
    if (!readText(file, text)) {
      std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
      ++unreadable;
      continue;
    }
    if (!qz::parseJson(text, file.string(), doc, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++unreadable;
      continue;
    }
    const std::string canonical = qz::formatAssetJson(doc);
    // A file already in canonical form is not opened for writing, so its modification time stays.
    if (canonical == text) continue;
    ++different;
    if (check) {
      std::printf("%s: not in canonical form\n", file.c_str());
      continue;
    }
    // Truncating is held back until the text has been read, parsed and formatted, so a file that
    // fails to parse keeps its content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << canonical;
    if (!out) {
      std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
      ++unreadable;
      continue;
    }
    std::printf("%s: formatted\n", file.c_str());
  }
  // Failures outrank differences: with --check, one unparsable file and three non-canonical ones
  // give 2, not 1. Without --check, rewriting three files gives 0.
  if (unreadable) return 2;
  return check && different ? 1 : 0;
}
