#pragma once
// The desktop front end: one SDL2 window with an OpenGL 3.3 core context and a Dear ImGui
// context, and the main loop that runs the game one frame per display refresh.
//
// Each loop iteration: SDL events go to the layers (last added first) until one consumes it,
// then every layer's beforeFrame, then FrameHost::runFrame (the game logic), then the 3D scene
// is drawn, an ImGui frame is opened, every layer's drawOverlay runs (first added first) and
// the ImGui frame is drawn over the scene; then the buffers swap (vsync paces the loop).
//
// The front end only reads the scene; layers that feed input do it through the same services
// the scenario scripts use.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qz {

class World;
class FrameHost;
class SceneRenderer;
struct RenderStats;

class DesktopLayer {
 public:
  virtual ~DesktopLayer() = default;
  // True when the layer consumed the event (earlier layers do not see it).
  virtual bool onEvent(const SDL_Event&) { return false; }
  // Before the game logic of the frame runs (feed input here).
  virtual void beforeFrame(World&) {}
  // After the 3D scene is drawn, inside an open ImGui frame (ImGui::GetBackgroundDrawList() etc).
  virtual void drawOverlay(World&) {}
  // The drawable size changed, in pixels (also called once when the layer is added).
  virtual void onResize(int /*width*/, int /*height*/) {}
};

struct DesktopOptions {
  std::string title = "QZ Drive";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  // Holds the game's frame rate with the clock as well (drivers without vsync, Xvfb); off for
  // screenshots and other runs that want frames as fast as they come.
  bool pace = true;
  bool hidden = false;  // no visible window; the GL context still works
};

// Frame timing, for --frame-stats: the work of each loop iteration (events, game logic, drawing,
// buffer swap; not the pacing wait) and the part of it spent in FrameHost::runFrame.
struct FrameStats {
  std::vector<double> frameMs;
  std::vector<double> logicMs;
  double median() const;
  double p95() const;
  // Sum of logic time over sum of frame time, 0..1.
  double logicShare() const;
};

class DesktopApp {
 public:
  DesktopApp();
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // True when a display is there to open a window on ($DISPLAY or $WAYLAND_DISPLAY).
  static bool displayAvailable();

  // Opens the window, the GL context and ImGui; false with a log line when any of them fails.
  bool open(const DesktopOptions& options = {});
  bool isOpen() const { return window_ != nullptr; }

  // Not owned; must outlive the app (or be removed). Layers receive events last added first.
  void addLayer(DesktopLayer* layer);
  void removeLayer(DesktopLayer* layer);

  // Layers the front end's parts provide register a maker from a static initialiser, so the
  // executable needs no list of them. Lower `order` is added first (drawn under, sees events
  // last). createRegisteredLayers() makes and adds them all; the app owns what it made.
  using LayerMaker = std::function<std::unique_ptr<DesktopLayer>(DesktopApp&, FrameHost&)>;
  static bool registerLayer(int order, std::string name, LayerMaker make);
  // `leaveOut` names layers not to make (a scripted run leaves out "input": the script plays).
  void createRegisteredLayers(FrameHost& host, const std::vector<std::string>& leaveOut = {});

  // Runs until the window closes, the game asks to quit or `maxFrames` frames (< 0: no limit)
  // have run. Returns the number of frames run.
  int run(FrameHost& host, int maxFrames = -1);

  // Writes the last frame run() drew as a PNG; false with a log line. When run() stops at
  // maxFrames it leaves that last frame unswapped so its pixels can still be read.
  bool screenshot(const std::string& path);

  int drawableWidth() const { return width_; }
  int drawableHeight() const { return height_; }
  const FrameStats& frameStats() const { return stats_; }
  // What the renderer drew in the last frame (cameras, draw calls, culled items, shadows).
  const RenderStats& renderStats() const;
  SDL_Window* window() const { return window_; }

 private:
  void close();
  void handleResize();
  bool pumpEvents();  // false when the window was closed
  void drawFrame(World& world);

  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;  // SDL_GLContext
  bool imguiReady_ = false;
  std::unique_ptr<SceneRenderer> renderer_;
  std::vector<DesktopLayer*> layers_;
  std::vector<std::unique_ptr<DesktopLayer>> ownedLayers_;
  bool pace_ = true;
  bool pausedByWindow_ = false;  // minimised
  bool appliedPause_ = false;
  int width_ = 0;
  int height_ = 0;
  FrameStats stats_;
};

}  // namespace qz
