/*
 * Holds the one screen size and density shared by the whole process; setters replace them, and a
 * refused value changes nothing.
 */
#include "platform/ui/screen.h"

#include "platform/services/log.h"

namespace qz {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
};
ScreenState g_screen;

}  // namespace

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }
float Screen::dpi() { return g_screen.dpi; }

void Screen::setSize(int width, int height) {
  // Both sides are checked before either is stored, so a bad height cannot leave a new width
  // behind.
  if (width < 1 || height < 1) {
    Log::error("screen size {}x{} refused: both sides must be at least one pixel", width, height);
    return;
  }
  g_screen.width = width;
  g_screen.height = height;
}

void Screen::setDpi(float dpi) {
  // The negated comparison also refuses NaN, for which dpi <= 0 would be false.
  if (!(dpi > 0.f)) {
    Log::error("screen dpi {} refused: it must be positive", dpi);
    return;
  }
  g_screen.dpi = dpi;
}

void Screen::reset() { g_screen = ScreenState{}; }

}  // namespace qz
