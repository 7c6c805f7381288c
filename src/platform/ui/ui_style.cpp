/*
 * Writes the current theme's colours and sizes into an object's image, text and icon according to
 * its role. The values are copied, so after another theme is installed apply() has to run again to
 * pick them up.
 */
#include "platform/ui/ui_style.h"

#include "platform/engine/game_object.h"
#include "platform/reflect/reflect.h"
#include "platform/ui/icon.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace qz {

QZ_DESCRIBE(UiStyle) {
  t.field("role", &UiStyle::role);
  t.method("apply", &UiStyle::apply);
}

UiRole UiStyle::roleOf(const GameObject& object) {
  const UiStyle* s = object.getComponent<UiStyle>();
  return s ? s->role : UiRole::None;
}

UiRole UiStyle::surfaceAround(const GameObject& object) {
  // Starts at the object itself, so a text on the same object as a button's role takes that
  // button's text colour.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (const UiRole r = roleOf(t->gameObject()); isSurfaceRole(r)) return r;
  return UiRole::None;
}

void UiStyle::apply() {
  const Theme& theme = Theme::current();
  const SurfaceStyle around = theme.surface(surfaceAround(gameObject()));
  const bool muted = role == UiRole::Caption || role == UiRole::Unit;
  // The surface decides light or dark: a Caption inside a Field gets the dark muted colour. With
  // no surface around, the palette's light colours are used.
  const Color textColor = surfaceAround(gameObject()) == UiRole::None
                              ? (muted ? theme.palette.textMuted : theme.palette.text)
                              : (muted ? around.textMuted : around.text);
  if (isSurfaceRole(role))
    if (Image* image = getComponent<Image>()) image->color = theme.surface(role).fill;
  // The colour is set for any role, but with None the font size stays as it was.
  if (Text* text = getComponent<Text>()) {
    text->color = textColor;
    // A surface's own text is a label on it.
    if (role != UiRole::None) text->fontSize = theme.textSize(isSurfaceRole(role) ? UiRole::Label : role);
  }
  if (Icon* icon = getComponent<Icon>()) icon->color = textColor;
}

}  // namespace qz
