#include "core/game_theme.h"

#include "platform/ui/sprite.h"
#include "platform/ui/theme.h"

namespace qz {

void installGameTheme() {
  static const bool once = [] {
    Theme theme;
    // Icon names the scenes use, and the icon font's glyph for each.
    theme.icons = {
        {"coins", "monetization_on"}, {"gems", "diamond"},          {"lock", "lock"},
        {"unlocked", "lock_open"},    {"settings", "settings"},     {"sound", "volume_up"},
        {"soundOff", "volume_off"},   {"music", "music_note"},      {"musicOff", "music_off"},
        {"pause", "pause"},           {"play", "play_arrow"},       {"fuel", "local_gas_station"},
        {"heat", "thermostat"},       {"rpm", "speed"},             {"lamps", "wb_incandescent"},
        {"steerLeft", "turn_left"},   {"steerRight", "turn_right"}, {"brake", "keyboard_double_arrow_down"},
        {"gas", "keyboard_double_arrow_up"}, {"nitro", "bolt"},    {"trophy", "emoji_events"},
        {"gift", "card_giftcard"},    {"shop", "storefront"},       {"wheel", "casino"},
        {"star", "star"},             {"exit", "logout"},           {"privacy", "privacy_tip"},
        {"games", "sports_esports"},  {"profile", "person"},        {"video", "smart_display"},
        {"health", "build"},          {"back", "arrow_back"},       {"next", "chevron_right"},
        {"previous", "chevron_left"}, {"close", "close"},           {"restart", "replay"},        {"reset", "car_repair"},
        {"home", "home"},             {"map", "map"},               {"walk", "directions_walk"},
        {"car", "directions_car"},    {"camera", "videocam"},       {"paint", "format_paint"},
        {"tyre", "tire_repair"},      {"spoiler", "flight"},        {"decal", "palette"},
        {"timer", "timer"},           {"check", "check"},           {"warning", "warning"},
        {"handbrake", "local_parking"}, {"left", "arrow_left"},     {"right", "arrow_right"},
        {"info", "info"},
        // the open world's gadgets
        {"ramp", "flight_takeoff"}, {"spring", "upgrade"},
        // dashboard lamps
        {"abs", "brightness_auto"}, {"esp", "minor_crash"},
        // the avatars' faces
        {"face", "face"}, {"smile", "sentiment_very_satisfied"}, {"helmet", "sports_motorsports"}, {"pet", "pets"},
    };
    Theme::install(theme);
    // The profile avatars: a face on a coloured disc each.
    Sprites::defineDrawn("profile_icon_0", {0.85f, 0.25f, 0.22f, 1.f}, "face");
    Sprites::defineDrawn("profile_icon_1", {0.18f, 0.45f, 0.85f, 1.f}, "smile");
    Sprites::defineDrawn("profile_icon_2", {0.16f, 0.62f, 0.38f, 1.f}, "helmet");
    Sprites::defineDrawn("profile_icon_3", {0.93f, 0.66f, 0.10f, 1.f}, "pet", {0.07f, 0.08f, 0.12f, 1.f});
    // Dashboard lamps: the dashboard colours the icon, lit or dim, on a dark disc.
    const Color plate = theme.palette.plate;
    Sprites::defineLamp("lamp_left", plate, "left");
    Sprites::defineLamp("lamp_right", plate, "right");
    Sprites::defineLamp("lamp_abs", plate, "abs");
    Sprites::defineLamp("lamp_esp", plate, "esp");
    Sprites::defineLamp("lamp_park", plate, "handbrake");
    Sprites::defineLamp("lamp_headlights", plate, "lamps");
    Sprites::defineLamp("lamp_heat", plate, "heat");
    Sprites::defineLamp("lamp_fuel", plate, "fuel");
    Sprites::defineLamp("lamp_rpm", plate, "rpm");
    // A driver's badge takes the driver's colour on a dark disc; marks for what is on or owned.
    Sprites::defineLamp("driver_badge", plate, "helmet");
    Sprites::defineDrawn("toggle_on", theme.palette.success, "check");
    Sprites::defineDrawn("owned_mark", theme.palette.success, "check");
    return true;
  }();
  (void)once;
}

}  // namespace qz
