#pragma once
// Draws the widget tree and the immediate-mode overlay with ImGui draw lists, scaled to the
// window, and lets the player type into text entries. It only reads the widgets; clicks reach
// them through the Input pointer and the UI system, as they do in scenario scripts.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop_app.h"
#include "platform/engine/ref.h"
#include "platform/services/picture.h"

struct ImDrawList;

namespace qz {

class RawImage;

class GameObject;
class InputField;
class Image;
class Text;
class Selectable;
struct Rect;
struct Color;
struct UiDrawItem;

class UiLayer final : public DesktopLayer {
 public:
  // Needs the ImGui context (after DesktopApp::open).
  explicit UiLayer(DesktopApp& app);

  bool onEvent(const SDL_Event& event) override;
  void beforeFrame(World& world) override;
  void drawOverlay(World& world) override;
  void onResize(int width, int height) override;

 private:
  void drawTree(ImDrawList& list, World& world) const;
  void drawImage(ImDrawList& list, const Image& image, const UiDrawItem& item) const;
  void drawRawImage(ImDrawList& list, const RawImage& image, const UiDrawItem& item) const;
  void drawOverlayItems(ImDrawList& list) const;
  void focus(InputField* field);
  void commit();
  void pointerPressed(World& world);

  DesktopApp& app_;
  int width_ = 1, height_ = 1;
  Ref<InputField> editing_;
  bool pendingPress_ = false;
  float pressX_ = 0.f, pressY_ = 0.f;
  std::string typed_;    // what arrived since the last frame, applied in beforeFrame
  int backspaces_ = 0;
  bool commitPending_ = false;
  Uint64 caretStart_ = 0;
  // GPU copies of the run-time pictures shown, kept while the layer lives (there are few).
  mutable std::map<std::shared_ptr<const Picture>, unsigned> pictures_;
};

}  // namespace qz
