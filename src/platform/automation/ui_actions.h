#pragma once
// What scenario scripts do to and read from the UI; each returns false with the reason.
#include <string>
#include <string_view>

namespace qz {
class World;
namespace ui_actions {
bool click(World& world, std::string_view path, std::string& why);
bool toggle(World& world, std::string_view path, bool on, std::string& why);
bool slider(World& world, std::string_view path, float value, std::string& why);
bool type(World& world, std::string_view path, const std::string& text, std::string& why);
// The text of a label or an input field.
bool text(World& world, std::string_view path, std::string& out, std::string& why);
}  // namespace ui_actions
}  // namespace qz
