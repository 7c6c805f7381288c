/*
 * Owns the SDL window, GL context, ImGui context and scene renderer, and drives the game through
 * them. Layer makers are collected in a process-wide list, then turned into layers in ascending
 * order; input walks that order backwards and drawing walks it forwards, so what is painted on top
 * also gets events first. open() builds the resources in dependency order and close() undoes them
 * in reverse. run() needs an open window and records the timings that FrameStats later summarises.
 */
#include "platform/desktop/desktop_app.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/engine/frame_host.h"
#include "platform/engine/world.h"
#include "platform/render/gl.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene_io/asset_dir.h"
#include "platform/services/app.h"
#include "platform/services/log.h"

namespace qz {

namespace {
// Picks the nearest sample instead of interpolating; adding 0.5 rounds the index. Four samples at
// q 0.5 give 0.5 * 3 + 0.5 = 2, the upper of the middle pair. The vector is taken by value because
// sorting must not disturb the recorded frame order.
double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
  return v[i];
}
double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

double FrameStats::median() const { return percentile(frameMs, 0.5); }
double FrameStats::p95() const { return percentile(frameMs, 0.95); }
// Divides the totals, so long frames weigh more. Frames of 10 and 30 ms with 5 ms of logic each
// give 10 / 40 = 0.25, not the average of the two ratios.
double FrameStats::logicShare() const {
  double frame = 0, logic = 0;
  for (double f : frameMs) frame += f;
  for (double l : logicMs) logic += l;
  return frame > 0 ? logic / frame : 0.0;
}

namespace {
struct RegisteredLayer {
  int order;
  std::string name;
  DesktopApp::LayerMaker make;
};
std::vector<RegisteredLayer>& registeredLayers() {
  // Built on first use, because registrations come from static initialisers in other source files,
  // whose relative order is not fixed.
  static std::vector<RegisteredLayer> layers;
  return layers;
}
}  // namespace

bool DesktopApp::registerLayer(int order, std::string name, LayerMaker make) {
  registeredLayers().push_back({order, std::move(name), std::move(make)});
  return true;
}

void DesktopApp::createRegisteredLayers(FrameHost& host, const std::vector<std::string>& leaveOut) {
  // Sorts a copy, leaving the registrations as they were. Layers with equal order keep their
  // registration order.
  auto list = registeredLayers();
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  for (auto& r : list) {
    if (std::find(leaveOut.begin(), leaveOut.end(), r.name) != leaveOut.end()) continue;
    std::unique_ptr<DesktopLayer> layer = r.make ? r.make(*this, host) : nullptr;
    if (!layer) {
      Log::warning("desktop: layer {} did not start; the game runs without it", r.name);
      continue;
    }
    // The event and draw list holds a plain pointer; ownership goes to ownedLayers_ on the next
    // line. With a window open, the layer learns its size here.
    addLayer(layer.get());
    ownedLayers_.push_back(std::move(layer));
  }
}

DesktopApp::DesktopApp() = default;

// The plain pointers are dropped before their layers die, and the owned layers are destroyed
// newest first, the reverse of creation.
DesktopApp::~DesktopApp() {
  // Layers may hold GL or UI resources: they go first, while the context is there.
  layers_.clear();
  while (!ownedLayers_.empty()) ownedLayers_.pop_back();
  close();
}

bool DesktopApp::displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool DesktopApp::open(const DesktopOptions& options) {
  // An open window is kept as it is; the new options are not applied.
  if (window_) return true;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER) != 0) {
    Log::error("desktop: SDL cannot start: {}", SDL_GetError());
    return false;
  }
  // These attributes must be set before the window is created, since SDL chooses the window's
  // pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    Log::error("desktop: no window: {}", SDL_GetError());
    // Called directly because close() shuts SDL down only when there is a window. Later failures
    // can go through close().
    SDL_Quit();
    return false;
  }
  glContext_ = SDL_GL_CreateContext(window_);
  if (!glContext_) {
    Log::error("desktop: no OpenGL 3.3 core context: {}", SDL_GetError());
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
  // Tries adaptive vsync (-1) first, which lets a late frame swap at once, then ordinary vsync
  // (1).
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
    Log::warning("desktop: no vsync ({}); frames are paced by the clock", SDL_GetError());
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  pace_ = options.pace;
  Log::debug("desktop: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window_, glContext_) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    Log::error("desktop: the UI backends do not start");
    close();
    return false;
  }
  imguiReady_ = true;

  renderer_ = std::make_unique<SceneRenderer>(gameAssetDirectory());
  if (!renderer_->init()) {
    Log::error("desktop: the renderer does not start");
    close();
    return false;
  }
  // The stored size starts at 0 by 0, so this first call also sends the real size to layers added
  // before the window existed.
  handleResize();
  return true;
}

// Also cleans up after a partly failed open() and may run twice: each step checks or clears its
// own handle. The ImGui backend frees GL objects, so it goes before the context, and the context
// before its window.
void DesktopApp::close() {
  renderer_.reset();  // its GL objects go while the context is still there
  if (imguiReady_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    imguiReady_ = false;
  }
  if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
  glContext_ = nullptr;
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }
}

void DesktopApp::addLayer(DesktopLayer* layer) {
  // Null and repeated layers are ignored, so no layer gets the same callback twice in a frame.
  if (!layer || std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) return;
  layers_.push_back(layer);
  if (window_) layer->onResize(width_, height_);
}

// Only stops the callbacks; a layer the app made stays alive in ownedLayers_. The loops walk
// layers_ directly, so it must not be called from inside a layer's callback.
void DesktopApp::removeLayer(DesktopLayer* layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

void DesktopApp::handleResize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  for (DesktopLayer* l : layers_) l->onResize(w, h);
}

bool DesktopApp::pumpEvents() {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // ImGui sees every event, including those a layer consumes below.
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == SDL_GetWindowID(window_))
      open = false;
    // Minimised is the desktop's "sent to the background"; restored brings the game back.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) pausedByWindow_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) pausedByWindow_ = false;
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
      if ((*it)->onEvent(e)) break;
  }
  // Checked once after the queue is empty, so a burst of resize events causes at most one onResize
  // per layer.
  handleResize();
  return open;
}

void DesktopApp::drawFrame(World& world) {
  renderer_->render(world, width_, height_);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  for (DesktopLayer* l : layers_) l->drawOverlay(world);
  ImGui::Render();
  // The UI covers the whole drawable, whatever viewport the scene pass left behind.
  glViewport(0, 0, width_, height_);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

int DesktopApp::run(FrameHost& host, int maxFrames) {
  if (!window_) {
    Log::error("desktop: run() without an open window");
    return 0;
  }
  using Clock = std::chrono::steady_clock;
  // The time allowed per frame in milliseconds; 1/60 s gives about 16.67.
  const double frameBudgetMs = 1000.0 * double(host.frameSeconds());
  int frames = 0;
  while (host.running() && !App::quitRequested() && (maxFrames < 0 || frames < maxFrames)) {
    const auto t0 = Clock::now();
    if (!pumpEvents()) break;
    World& world = host.world();
    // Only a change is passed on, so a script's own "app pause" is left alone.
    if (pausedByWindow_ != appliedPause_) world.setApplicationPaused(appliedPause_ = pausedByWindow_);
    for (DesktopLayer* l : layers_) l->beforeFrame(world);
    const auto tLogic = Clock::now();
    host.runFrame();
    const double logicMs = since(tLogic);
    // A host that stopped during its own frame is neither drawn nor counted.
    if (!host.running()) break;
    // The world is fetched again, because the logic that just ran may have replaced it.
    drawFrame(host.world());
    ++frames;
    const bool last = maxFrames >= 0 && frames >= maxFrames;
    // The last frame of a bounded run stays on the back buffer for screenshot().
    if (!last)
      SDL_GL_SwapWindow(window_);
    else
      glFinish();
    // Measured after the swap, so waiting for vsync counts as work and shrinks the delay below.
    // With 6 ms used of 16.67, the delay is 10 ms after truncation; with 1 ms or less to spare
    // there is none.
    const double workMs = since(t0);
    stats_.frameMs.push_back(workMs);
    stats_.logicMs.push_back(logicMs);
    // Vsync paces the loop where the driver honours it; the clock holds the game's frame rate
    // where it does not (Xvfb, some drivers), so the simulated time keeps up with real time.
    if (pace_ && !last && workMs + 1.0 < frameBudgetMs) SDL_Delay(Uint32(frameBudgetMs - workMs));
  }
  return frames;
}

const RenderStats& DesktopApp::renderStats() const {
  // The result is a reference, so an empty static stands in while there is no renderer.
  static const RenderStats none;
  return renderer_ ? renderer_->stats() : none;
}

bool DesktopApp::screenshot(const std::string& path) {
  if (!window_ || width_ <= 0 || height_ <= 0) {
    Log::error("desktop: no frame to write to {}", path);
    return false;
  }
  std::vector<unsigned char> px(size_t(width_) * size_t(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // OpenGL rows run bottom-up; PNG rows top-down.
  const size_t stride = size_t(width_) * 4;
  std::vector<unsigned char> flipped(px.size());
  for (int y = 0; y < height_; ++y)
    std::copy_n(&px[size_t(height_ - 1 - y) * stride], stride, &flipped[size_t(y) * stride]);
  // Makes each pixel opaque; blending can leave other alpha values in the buffer, which would show
  // as holes in the PNG.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (!stbi_write_png(path.c_str(), width_, height_, 4, flipped.data(), int(stride))) {
    Log::error("desktop: cannot write the screenshot {}", path);
    return false;
  }
  return true;
}

}  // namespace qz
