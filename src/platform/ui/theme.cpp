#include "platform/ui/theme.h"

#include <utility>

namespace qz {
namespace {

Theme& installed() {
  static Theme theme;
  return theme;
}

}  // namespace

bool isSurfaceRole(UiRole role) { return role >= UiRole::Screen && role <= UiRole::Fill; }

SurfaceStyle Theme::surface(UiRole role) const {
  const Palette& p = palette;
  auto dark = [&](Color fill, float radius) {
    return SurfaceStyle{fill, fill, p.text, p.textMuted, Color::clear(), radius, 0.f};
  };
  auto light = [&](Color fill, float radius) {
    return SurfaceStyle{fill, fill, p.textDark, p.textDarkMuted, Color::clear(), radius, 0.f};
  };
  // On a coloured button even a caption reads at full strength.
  auto button = [&](Color fill, float radius) {
    return SurfaceStyle{fill, fill, p.text, p.text, Color::clear(), radius, 0.f};
  };
  SurfaceStyle s;
  switch (role) {
    case UiRole::Screen:
      s = dark(p.screenTop, 0.f);
      s.fillBottom = p.screenBottom;
      return s;
    case UiRole::Panel:
      s = dark(p.panel, shapes.panel);
      s.border = p.border;
      s.borderWidth = 2.f;
      return s;
    case UiRole::Card: return dark(p.card, shapes.card);
    case UiRole::Plate: return dark(p.plate, shapes.card);
    case UiRole::PrimaryButton: return button(p.primary, shapes.button);
    case UiRole::SecondaryButton:
      s = dark(p.secondary, shapes.button);
      s.border = p.border;
      s.borderWidth = 2.f;
      return s;
    case UiRole::SuccessButton: return button(p.success, shapes.button);
    case UiRole::DangerButton: return button(p.danger, shapes.button);
    case UiRole::AccentButton: return light(p.accent, shapes.button);
    case UiRole::HudButton:
      s = dark(p.hud, shapes.hudButton);
      s.border = p.border;
      s.borderWidth = 2.f;
      return s;
    case UiRole::Field: return light(p.field, shapes.field);
    case UiRole::Track: return dark(p.track, shapes.bar);
    case UiRole::Fill: return dark(p.fill, shapes.bar);
    default: return dark(Color::clear(), 0.f);
  }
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
    default: return type.body;
  }
}

std::string_view Theme::glyphOf(std::string_view icon) const {
  auto it = icons.find(icon);
  return it == icons.end() ? icon : std::string_view(it->second);
}

const Theme& Theme::current() { return installed(); }

void Theme::install(Theme theme) { installed() = std::move(theme); }

}  // namespace qz
