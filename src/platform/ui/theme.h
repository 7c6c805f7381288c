#pragma once
// The UI's look, written down once: palette, type sizes, spacing, corner shapes, the icons the
// screens name and the pointer-state tints. Widgets take it through a UiStyle role (ui_style.h);
// the renderer and the layout check read it from here, so what is checked is what is drawn.
// The game installs its own theme at start; until then a plain dark theme stands in.
#include <map>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/reflect/field_codec.h"

namespace qz {

// What a widget is, as far as its look goes. Surfaces carry a fill; texts and icons take the
// text colour of the nearest surface around them.
enum class UiRole {
  None,
  // surfaces
  Screen,           // a full-screen background (a vertical gradient)
  Panel,            // a popup or dialogue
  Card,             // a tile inside a panel
  Plate,            // a translucent dark plate under HUD readouts over the 3D view
  PrimaryButton,
  SecondaryButton,
  SuccessButton,    // go: play, next, buy
  DangerButton,     // quit, leave
  AccentButton,     // rewards, videos
  HudButton,        // on-screen driving controls
  Field,            // text entry
  Track,            // the empty part of a bar
  Fill,             // a bar's fill
  // texts and icons
  Title,
  Heading,
  Body,
  Caption,
  Label,            // a button's or tile's text
  Value,            // a big HUD reading
  Unit,             // the unit or name under a reading
  Display,          // the start countdown
};
QZ_ENUM(UiRole, "None", "Screen", "Panel", "Card", "Plate", "PrimaryButton", "SecondaryButton", "SuccessButton",
        "DangerButton", "AccentButton", "HudButton", "Field", "Track", "Fill", "Title", "Heading", "Body", "Caption",
        "Label", "Value", "Unit", "Display");

bool isSurfaceRole(UiRole role);

struct SurfaceStyle {
  Color fill = Color::clear();
  Color fillBottom = Color::clear();  // differs from fill only for gradients
  Color text = Color::white();        // what reads on this surface
  Color textMuted = Color::white();   // captions and placeholders on it
  Color border = Color::clear();
  float radius = 0.f;                 // corner radius, layout units
  float borderWidth = 0.f;
};

struct Theme {
  struct Palette {
    Color screenTop{0.09f, 0.13f, 0.24f, 1.f};
    Color screenBottom{0.03f, 0.04f, 0.09f, 1.f};
    Color panel{0.11f, 0.15f, 0.26f, 0.98f};
    Color card{0.17f, 0.23f, 0.37f, 1.f};
    Color plate{0.04f, 0.06f, 0.10f, 0.80f};
    Color primary{0.16f, 0.39f, 0.75f, 1.f};
    Color secondary{0.22f, 0.28f, 0.42f, 1.f};
    Color success{0.09f, 0.47f, 0.26f, 1.f};
    Color danger{0.72f, 0.20f, 0.16f, 1.f};
    Color accent{0.96f, 0.72f, 0.05f, 1.f};
    Color hud{0.05f, 0.07f, 0.12f, 0.72f};
    Color field{0.93f, 0.94f, 0.97f, 1.f};
    Color track{0.05f, 0.07f, 0.12f, 0.85f};
    Color fill{0.20f, 0.78f, 0.42f, 1.f};
    Color text = Color::white();
    Color textMuted{0.72f, 0.77f, 0.87f, 1.f};
    Color textDark{0.07f, 0.08f, 0.12f, 1.f};
    Color textDarkMuted{0.22f, 0.24f, 0.30f, 1.f};
    Color border{1.f, 1.f, 1.f, 0.16f};
    Color backdrop{0.01f, 0.02f, 0.05f, 0.74f};
  } palette;

  struct TypeSizes {
    int caption = 18;
    int body = 24;
    int label = 24;
    int heading = 34;
    int title = 60;
    int value = 44;
    int unit = 16;
    int display = 140;
  } type;

  struct Spacing {
    float xs = 4.f, s = 8.f, m = 16.f, l = 24.f, xl = 40.f;
    float margin = 24.f;  // between a screen's edge and what sits along it
  } spacing;

  struct Shapes {
    float button = 14.f;
    float panel = 22.f;
    float card = 12.f;
    float field = 8.f;
    float bar = 6.f;
    float hudButton = 999.f;  // as round as the rectangle allows
  } shapes;

  // Pointer states, multiplied into a widget's colours.
  Color hoverTint{1.08f, 1.08f, 1.08f, 1.f};
  Color pressedTint{0.80f, 0.80f, 0.80f, 1.f};
  Color disabledTint{0.70f, 0.70f, 0.70f, 0.55f};

  // The layout every canvas is made for; canvases scale it to the screen by width.
  Vector2 referenceResolution{1280.f, 720.f};

  // Icon names the screens use (coins, lock, fuel, ...) to the icon font's glyph names.
  std::map<std::string, std::string, std::less<>> icons;

  SurfaceStyle surface(UiRole role) const;
  int textSize(UiRole role) const;
  // The glyph name of an icon; the name itself when the theme does not map it.
  std::string_view glyphOf(std::string_view icon) const;

  static const Theme& current();
  static void install(Theme theme);
};

}  // namespace qz
