#pragma once
// The screen the UI is laid out on, in pixels. Screen space has its origin at the bottom-left
// corner with y up; pointer positions use the same space. Headless runs keep the default size;
// the desktop app sets the window's size (and flips its y-down mouse positions).
namespace qz {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;
  static constexpr float kDefaultDpi = 96.f;

  static int width();
  static int height();
  static float dpi();

  // Sizes below one pixel are refused with a log line; the old size stays.
  static void setSize(int width, int height);
  static void setDpi(float dpi);
  static void reset();
};

}  // namespace qz
