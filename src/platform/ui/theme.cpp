/*
 * Holds the one installed theme and answers what a role looks like in it. A surface role is looked
 * up in a constant table whose rows point at palette and shape members, so the same rows serve
 * whichever theme is asked. Text roles map to type sizes, and icon names go through the theme's
 * own map.
 */
#include "platform/ui/theme.h"

#include <utility>

namespace qz {
namespace {

Theme& installed() {
  static Theme theme;
  return theme;
}

}  // namespace

// Relies on the surface roles standing together in UiRole, from Screen to Fill; a new surface role
// must be placed between those two.
bool isSurfaceRole(UiRole role) { return role >= UiRole::Screen && role <= UiRole::Fill; }

namespace {

// What reads on a surface: light text on dark fills, dark text on light ones; on a coloured
// button even a caption reads at full strength.
enum class Ink { OnDark, OnLight, OnButton };

struct SurfaceRow {
  UiRole role;
  Color Theme::Palette::*fill;
  float Theme::Shapes::*radius;  // null: square
  Ink ink;
  bool bordered;
};

constexpr SurfaceRow kSurfaces[] = {
    {UiRole::Screen, &Theme::Palette::screenTop, nullptr, Ink::OnDark, false},
    {UiRole::Panel, &Theme::Palette::panel, &Theme::Shapes::panel, Ink::OnDark, true},
    {UiRole::Card, &Theme::Palette::card, &Theme::Shapes::card, Ink::OnDark, false},
    {UiRole::Plate, &Theme::Palette::plate, &Theme::Shapes::card, Ink::OnDark, false},
    {UiRole::PrimaryButton, &Theme::Palette::primary, &Theme::Shapes::button, Ink::OnButton, false},
    {UiRole::SecondaryButton, &Theme::Palette::secondary, &Theme::Shapes::button, Ink::OnDark, true},
    {UiRole::SuccessButton, &Theme::Palette::success, &Theme::Shapes::button, Ink::OnButton, false},
    {UiRole::DangerButton, &Theme::Palette::danger, &Theme::Shapes::button, Ink::OnButton, false},
    {UiRole::AccentButton, &Theme::Palette::accent, &Theme::Shapes::button, Ink::OnLight, false},
    {UiRole::HudButton, &Theme::Palette::hud, &Theme::Shapes::hudButton, Ink::OnDark, true},
    {UiRole::Field, &Theme::Palette::field, &Theme::Shapes::field, Ink::OnLight, false},
    {UiRole::Track, &Theme::Palette::track, &Theme::Shapes::bar, Ink::OnDark, false},
    {UiRole::Fill, &Theme::Palette::fill, &Theme::Shapes::bar, Ink::OnDark, false},
};

}  // namespace

SurfaceStyle Theme::surface(UiRole role) const {
  const Palette& p = palette;
  // These values stand for a role without a row, such as None or Title: no fill, no border, and
  // the palette's light text colours.
  SurfaceStyle s{Color::clear(), Color::clear(), p.text, p.textMuted, Color::clear(), 0.f, 0.f};
  for (const SurfaceRow& row : kSurfaces) {
    if (row.role != role) continue;
    // Both ends of the gradient get the same colour, which makes the surface flat; Screen alone
    // gets a different lower colour below.
    s.fill = s.fillBottom = p.*row.fill;
    if (row.ink == Ink::OnLight) {
      s.text = p.textDark;
      s.textMuted = p.textDarkMuted;
    } else if (row.ink == Ink::OnButton) {
      // OnButton changes only the muted colour, so a caption on a primary button is drawn in the
      // full text colour.
      s.textMuted = p.text;
    }
    s.radius = row.radius ? shapes.*row.radius : 0.f;
    if (row.bordered) {
      s.border = p.border;
      s.borderWidth = 2.f;
    }
  }
  if (role == UiRole::Screen) s.fillBottom = p.screenBottom;
  return s;
}

int Theme::textSize(UiRole role) const {
  switch (role) {
    case UiRole::Title: return type.title;
    case UiRole::Heading: return type.heading;
    case UiRole::Body: return type.body;
    case UiRole::Caption: return type.caption;
    case UiRole::Label: return type.label;
    case UiRole::Value: return type.value;
    case UiRole::Unit: return type.unit;
    case UiRole::Display: return type.display;
    // Surface roles and None have no type size of their own and read as body text.
    default: return type.body;
  }
}

std::string_view Theme::glyphOf(std::string_view icon) const {
  auto it = icons.find(icon);
  // The result is a view, either into the icon map or into the caller's own string, so it must not
  // outlive whichever it came from.
  return it == icons.end() ? icon : std::string_view(it->second);
}

const Theme& Theme::current() { return installed(); }

// Assigns into the same object, so references from current() stay valid and show the new values.
// Views from glyphOf() into the old icon map must not be kept across this call.
void Theme::install(Theme theme) { installed() = std::move(theme); }

}  // namespace qz
