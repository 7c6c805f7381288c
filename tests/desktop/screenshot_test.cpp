// The windowed game under a virtual X display: the splash, the main menu and a driving frame are
// each drawn (not one flat colour) and differ from one another; and every screen of the screen
// tours (tests/scenarios/screens_*.scn, played in the window) is drawn and unlike every other. Run by its own ctest entry
// (desktop.screenshots; the art checks below are desktop.art), which provides software GL and
// quiets the GL driver's leak reports.
// The art checks: cars drawn with their packaged models and wheels (and as plain stand-ins, with
// one warning, when the package is missing), a sky that is a gradient, a lit view on foot, and
// the headlamps and rear lamps of a car at night.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  double luma(size_t i) const { return 0.299 * rgb[i * 3] + 0.587 * rgb[i * 3 + 1] + 0.114 * rgb[i * 3 + 2]; }
  size_t pixels() const { return size_t(width) * size_t(height); }
};

bool load(const fs::path& file, Image& out) {
  int channels = 0;
  unsigned char* px = stbi_load(file.c_str(), &out.width, &out.height, &channels, 3);
  if (!px) return false;
  out.rgb.assign(px, px + out.pixels() * 3);
  stbi_image_free(px);
  return true;
}

// Standard deviation of the brightness: a blank (single-colour) frame has none.
double brightnessSpread(const Image& im) {
  double sum = 0, sq = 0;
  for (size_t i = 0; i < im.pixels(); ++i) {
    const double l = im.luma(i);
    sum += l;
    sq += l * l;
  }
  const double n = double(im.pixels()), mean = sum / n;
  return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

struct Region {
  int x0, y0, x1, y1;
};

// Share of pixels of a region whose colour differs by more than a little (compression-free, so
// exact frames of the same picture give 0).
double differingShareIn(const Image& a, const Image& b, Region r) {
  size_t differing = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t i = size_t(y) * size_t(a.width) + size_t(x);
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
      differing += d > 24;
    }
  return double(differing) / double((r.x1 - r.x0) * (r.y1 - r.y0));
}

double differingShare(const Image& a, const Image& b) { return differingShareIn(a, b, {0, 0, a.width, a.height}); }

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Shot {
  const char* name;
  const char* args;  // after --screenshot FILE
};

const Shot kShots[] = {
    {"splash", "--frames 20"},
    {"main_menu", "--start-scene QZ_MainMenu --frames 40"},
    {"driving", "--start-scene QZ_Gameplay --frames 120"},
};

TEST(DesktopScreenshot, SplashMenuAndDrivingAreDrawnAndDiffer) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb): the window cannot be tested here";
  const fs::path dir = fs::temp_directory_path() / ("qz-screens-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);

  std::vector<Image> images;
  for (const Shot& shot : kShots) {
    const fs::path png = dir / (std::string(shot.name) + ".png");
    // Software GL, and no leak report from the GL driver's own allocations (also set by ctest,
    // repeated here so the test holds when qz_tests is run by hand).
    const std::string cmd = std::string("xvfb-run -a -s \"-screen 0 1280x720x24\" ") +
                            "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 " + QZ_BINARY +
                            " --data-dir " + (dir / shot.name).string() + " --seed 1 --screenshot " + png.string() +
                            " " + shot.args + " > " + (dir / shot.name).string() + ".log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << shot.name << ": " << cmd << " (see its log next to the file)";
    Image im;
    ASSERT_TRUE(load(png, im)) << shot.name << ": no readable PNG at " << png;
    EXPECT_EQ(im.width, 1280) << shot.name;
    EXPECT_EQ(im.height, 720) << shot.name;
    EXPECT_GT(brightnessSpread(im), 8.0) << shot.name << " is blank (one flat colour): " << png;
    images.push_back(std::move(im));
  }
  for (size_t a = 0; a < images.size(); ++a)
    for (size_t b = a + 1; b < images.size(); ++b)
      EXPECT_GT(differingShare(images[a], images[b]), 0.05)
          << kShots[a].name << " and " << kShots[b].name << " are (nearly) the same picture";
  if (!HasFailure()) fs::remove_all(dir);
}

// The screenshot names a tour script asks for, in order.
std::vector<std::string> screenshotNames(const fs::path& script) {
  std::vector<std::string> names;
  std::ifstream in(script);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("screenshot ", 0) == 0) names.push_back(line.substr(11));
  return names;
}

TEST(DesktopScreenshot, EveryScreenOfTheToursIsDrawnAndUnlikeTheOthers) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb): the window cannot be tested here";
  const fs::path dir = fs::temp_directory_path() / ("qz-tours-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<fs::path> tours;
  for (const auto& entry : fs::directory_iterator(fs::path(QZ_TEST_DIR) / "scenarios"))
    if (entry.path().filename().string().rfind("screens_", 0) == 0) tours.push_back(entry.path());
  std::sort(tours.begin(), tours.end());
  ASSERT_GE(tours.size(), 4u);

  std::vector<std::string> names;
  std::vector<Image> images;
  for (const fs::path& tour : tours) {
    const std::string stem = tour.stem().string();
    const std::string cmd = std::string("xvfb-run -a -s \"-screen 0 1280x720x24\" ") +
                            "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 " + QZ_BINARY +
                            " --window --script " + tour.string() + " --shots " + dir.string() + " --data-dir " +
                            (dir / stem).string() + " --seed 1 > " + (dir / stem).string() + ".log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << stem << ": " << cmd << " (see its log next to the shots)";
    for (const std::string& name : screenshotNames(tour)) {
      Image im;
      ASSERT_TRUE(load(dir / (name + ".png"), im)) << stem << ": no PNG for " << name;
      EXPECT_GT(brightnessSpread(im), 8.0) << name << " is blank (one flat colour)";
      names.push_back(name);
      images.push_back(std::move(im));
    }
  }
  EXPECT_GE(images.size(), 20u) << "the tours photograph every screen";
  for (size_t a = 0; a < images.size(); ++a)
    for (size_t b = a + 1; b < images.size(); ++b)
      EXPECT_GT(differingShare(images[a], images[b]), 0.02) << names[a] << " and " << names[b] << " look the same";
  if (!HasFailure()) fs::remove_all(dir);
}

// Runs the game in the window; false when it does not exit cleanly. Its output goes to `log`.
bool runWindowed(const std::string& args, const fs::path& log, const std::string& env = "") {
  const std::string cmd = std::string("xvfb-run -a -s \"-screen 0 1280x720x24\" ") +
                          "env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 " + env + " " + QZ_BINARY + " " +
                          args + " > " + log.string() + " 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// "N packaged models, W on wheels" of a --frame-stats line; -1 each when there is none.
std::pair<int, int> modelCounts(const std::string& log) {
  const size_t at = log.find("frame-stats:");
  if (at == std::string::npos) return {-1, -1};
  int models = -1, wheels = -1;
  const size_t m = log.find(" packaged models, ", at);
  if (m == std::string::npos) return {-1, -1};
  const size_t start = log.rfind(", ", m) + 2;
  models = std::stoi(log.substr(start, m - start));
  wheels = std::stoi(log.substr(m + 18));
  return {models, wheels};
}

// Mean colour of a region (r, g, b summed).
double regionLevel(const Image& im, Region r) {
  double sum = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const size_t i = size_t(y) * size_t(im.width) + size_t(x);
      sum += im.rgb[i * 3] + im.rgb[i * 3 + 1] + im.rgb[i * 3 + 2];
    }
  return sum / double((r.x1 - r.x0) * (r.y1 - r.y0));
}

double darkShare(const Image& im) {
  size_t dark = 0;
  for (size_t i = 0; i < im.pixels(); ++i) dark += im.luma(i) < 14.0;
  return double(dark) / double(im.pixels());
}

// Plays tests/desktop/SCRIPT in the window into a fresh `dir`: its photographs there, the log in
// play.log.
bool playArtScript(const std::string& script, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  return runWindowed("--window --script " + (fs::path(QZ_TEST_DIR) / "desktop" / script).string() + " --shots " +
                         dir.string() + " --data-dir " + (dir / "data").string() + " --seed 1",
                     dir / "play.log");
}

TEST(DesktopArt, CarsWearTheirModelsAndWheelsAndStandInsWithoutThePackage) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb): the window cannot be tested here";
  if (!fs::is_directory("/usr/share/games/torcs/cars"))
    GTEST_SKIP() << "package torcs-data is not installed (scripts/bootstrap installs it)";
  const fs::path dir = fs::temp_directory_path() / ("qz-art-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "no-packages");
  const std::string args = "--start-scene QZ_Gameplay_OpenWorld --frames 90 --seed 1 --frame-stats --screenshot ";

  ASSERT_TRUE(runWindowed(args + (dir / "models.png").string() + " --data-dir " + (dir / "a").string(),
                          dir / "models.log"));
  ASSERT_TRUE(runWindowed(args + (dir / "stand_ins.png").string() + " --data-dir " + (dir / "b").string(),
                          dir / "stand_ins.log", "QZ_PACKAGE_ROOT=" + (dir / "no-packages").string()));
  const std::string withLog = readAll(dir / "models.log"), withoutLog = readAll(dir / "stand_ins.log");
  // The player's car and the four parked cars, each a body and four wheels; the player's wheels
  // are the ones its wheel colliders turn and steer.
  const auto [models, wheels] = modelCounts(withLog);
  EXPECT_GE(models, 25) << withLog;
  EXPECT_GE(wheels, 4) << withLog;
  EXPECT_EQ(modelCounts(withoutLog), std::make_pair(0, 0)) << withoutLog;
  EXPECT_EQ(occurrences(withoutLog, "package torcs-data is not installed"), 1u) << withoutLog;
  EXPECT_EQ(occurrences(withLog, "is not installed"), 0u) << withLog;

  // The car in front of the chase camera is drawn differently from its box stand-in.
  Image withModels, standIns;
  ASSERT_TRUE(load(dir / "models.png", withModels));
  ASSERT_TRUE(load(dir / "stand_ins.png", standIns));
  EXPECT_GT(differingShareIn(withModels, standIns, {500, 330, 780, 540}), 0.25) << "the car looks like its stand-in";
  EXPECT_GT(brightnessSpread(standIns), 8.0) << "without the package the world is still drawn";
  if (!HasFailure()) fs::remove_all(dir);
}

TEST(DesktopArt, SkyIsAGradientAndTheViewOnFootIsLit) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb): the window cannot be tested here";
  const fs::path dir = fs::temp_directory_path() / ("qz-art-walk-" + std::to_string(::getpid()));
  ASSERT_TRUE(playArtScript("art_open_world.scn", dir)) << readAll(dir / "play.log");
  Image driving, onFoot;
  ASSERT_TRUE(load(dir / "art_driving.png", driving));
  ASSERT_TRUE(load(dir / "art_on_foot.png", onFoot));
  // Above the street, between the banner and the far buildings: only sky. Higher up it is a
  // deeper blue than near the horizon.
  const double high = regionLevel(driving, {440, 56, 600, 70}), low = regionLevel(driving, {440, 150, 600, 164});
  EXPECT_GT(low - high, 12.0) << "the sky is one flat colour (" << high << " high, " << low << " low)";
  EXPECT_LT(darkShare(onFoot), 0.2) << "the view on foot is (mostly) black";
  EXPECT_GT(brightnessSpread(onFoot), 20.0) << "the view on foot is nearly flat";
  if (!HasFailure()) fs::remove_all(dir);
}

// At night the car's headlamps light the asphalt ahead of it well above the unlit road beside it,
// and its rear lamps show red.
TEST(DesktopArt, NightRunCarsLightTheRoadAheadAndShowRedRearLamps) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb): the window cannot be tested here";
  const fs::path dir = fs::temp_directory_path() / ("qz-art-night-" + std::to_string(::getpid()));
  ASSERT_TRUE(playArtScript("art_night_run.scn", dir)) << readAll(dir / "play.log");
  Image night;
  ASSERT_TRUE(load(dir / "art_night_run.png", night));
  // Plain asphalt a few metres ahead, either side of the centre markings; the road beside the car.
  const double ahead = (regionLevel(night, {470, 318, 540, 345}) + regionLevel(night, {740, 318, 800, 345})) / 2;
  const double beside = regionLevel(night, {380, 380, 460, 400});
  EXPECT_GT(ahead, 2.0 * beside) << "no headlamp light on the road (" << ahead << " ahead, " << beside << " beside)";
  size_t red = 0;
  for (int y = 440; y < 520; ++y)
    for (int x = 480; x < 800; ++x) {
      const size_t i = (size_t(y) * size_t(night.width) + size_t(x)) * 3;
      red += night.rgb[i] > 180 && night.rgb[i + 1] < 70 && night.rgb[i + 2] < 70;
    }
  EXPECT_GT(red, 300u) << "no red rear lamps on the car";
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
