#pragma once
// Art and sound from Debian data packages, read where the packages install them and never copied
// into the repository. A package that is not installed is reported once, naming it, and whatever
// wanted its files keeps its generated stand-in (plain shapes, synthesised tones).
#include <string>
#include <string_view>

namespace qz {

class AssetPackages {
 public:
  // The full path of `relative` inside the package's install folder, or empty when the package
  // (one warning per package) or the file (one warning per file) is not there. `relative` must
  // stay inside the folder: absolute paths and ".." are refused.
  static std::string locate(std::string_view package, std::string_view relative);
  static bool installed(std::string_view package);
  // The install folder of a known package ("" for an unknown name).
  static std::string folder(std::string_view package);

  // Where package folders are looked for: /usr/share, or $QZ_PACKAGE_ROOT when set (a test or a
  // player can point it at an empty folder to run with the stand-ins).
  static void setRootForTests(std::string root);
};

}  // namespace qz
