#include "platform/scene_io/json_format.h"

#include <string_view>
#include <vector>

namespace qz {

namespace {

using nlohmann::json;

constexpr size_t kWidth = 120;
// What a reader looks for first: which object, its properties; a callback's target and method.
constexpr std::string_view kFirstKeys[] = {"scene", "type",   "template",  "name",     "tag",
                                           "layer", "active", "enabled",   "position", "rotation",
                                           "scale", "target", "component", "method",   "arg"};
constexpr std::string_view kLastKeys[] = {"overrides", "components", "children", "objects"};

template <size_t N>
bool among(const std::string_view (&list)[N], std::string_view key) {
  for (std::string_view k : list)
    if (k == key) return true;
  return false;
}

// An object's members in canonical order, or an array's elements (with no key).
using Entry = std::pair<const std::string*, const json*>;

std::vector<Entry> entriesOf(const json& v) {
  std::vector<Entry> out;
  if (v.is_array()) {
    for (const json& e : v) out.emplace_back(nullptr, &e);
    return out;
  }
  auto add = [&](std::string_view key) {
    if (auto it = v.find(std::string(key)); it != v.end()) out.emplace_back(&it.key(), &*it);
  };
  for (std::string_view key : kFirstKeys) add(key);
  for (auto it = v.begin(); it != v.end(); ++it)  // the map keeps them in byte order
    if (!among(kFirstKeys, it.key()) && !among(kLastKeys, it.key())) out.emplace_back(&it.key(), &*it);
  for (std::string_view key : kLastKeys) add(key);
  return out;
}

std::string_view keyOf(const Entry& e) { return e.first ? std::string_view(*e.first) : std::string_view(); }

bool isBlockList(std::string_view key, const json& value) {
  return (key == "children" || key == "objects") && value.is_array() && !value.empty();
}

// Does the value hold a block list anywhere (so it can never go on one line)?
bool holdsBlock(const json& v) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (isBlockList(it.key(), *it) || holdsBlock(*it)) return true;
  } else if (v.is_array()) {
    for (const json& e : v)
      if (holdsBlock(e)) return true;
  }
  return false;
}

// Objects of a scene tree keep their name (or template) on the line of their opening brace.
bool isSceneObject(const json& v) { return v.is_object() && (v.contains("name") || v.contains("template")); }

// "\"key\": " for a member, "" for an element.
std::string prefixOf(const Entry& e) { return e.first ? json(*e.first).dump() + ": " : std::string(); }

std::string oneLine(const json& v) {
  if (!v.is_structured() || v.empty()) return v.dump();
  std::string out = v.is_object() ? "{" : "[";
  for (const Entry& e : entriesOf(v)) out += (out.size() > 1 ? ", " : "") + prefixOf(e) + oneLine(*e.second);
  return out + (v.is_object() ? "}" : "]");
}

class Printer {
 public:
  std::string out;

  void document(const json& doc) {
    if (doc.is_object() && !doc.empty()) {
      block(doc);
    } else {
      value(doc, "", 0);
    }
    out += "\n";
  }

 private:
  size_t column() const {
    const size_t nl = out.rfind('\n');
    return nl == std::string::npos ? out.size() : out.size() - nl - 1;
  }
  size_t lineIndent() const {
    const size_t start = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    size_t n = 0;
    while (start + n < out.size() && out[start + n] == ' ') ++n;
    return n;
  }
  void newLine(size_t indent) {
    out += "\n";
    out.append(indent, ' ');
  }
  bool fits(const std::string& text, size_t tail) const { return column() + text.size() + tail <= kWidth; }

  // `key` is the member name the value belongs to ("" for array elements); `tail` counts the
  // characters that must follow it on the same line (a comma, closing brackets).
  void value(const json& v, std::string_view key, size_t tail) {
    if (isBlockList(key, v)) return block(v);
    if (!v.is_structured() || v.empty()) {
      out += v.dump();
      return;
    }
    if (!holdsBlock(v)) {
      const std::string text = oneLine(v);
      if (fits(text, tail)) {
        out += text;
        return;
      }
    } else if (v.is_object() && !isSceneObject(v)) {
      return block(v);
    }
    packed(v, tail);
  }

  void block(const json& v) {
    const size_t indent = lineIndent();
    out += v.is_object() ? "{" : "[";
    const std::vector<Entry> entries = entriesOf(v);
    for (size_t i = 0; i < entries.size(); ++i) {
      const bool last = i + 1 == entries.size();
      newLine(indent + 2);
      out += prefixOf(entries[i]);
      value(*entries[i].second, keyOf(entries[i]), last ? 0 : 1);
      if (!last) out += ",";
    }
    newLine(indent);
    out += v.is_object() ? "}" : "]";
  }

  void packed(const json& v, size_t tail) {
    out += v.is_object() ? "{" : "[";
    const size_t base = column();
    const std::vector<Entry> entries = entriesOf(v);
    bool previousBroke = false;
    for (size_t i = 0; i < entries.size(); ++i) {
      const bool last = i + 1 == entries.size();
      const size_t entryTail = last ? tail + 1 : 1;
      const std::string prefix = prefixOf(entries[i]);
      const json& entry = *entries[i].second;
      if (i > 0) {
        const bool sameLine = !previousBroke && !isBlockList(keyOf(entries[i]), entry) && !holdsBlock(entry) &&
                              fits(" " + prefix + oneLine(entry), entryTail);
        if (sameLine)
          out += " ";
        else
          newLine(base);
      }
      const size_t start = out.size();
      out += prefix;
      value(entry, keyOf(entries[i]), entryTail);
      previousBroke = out.find('\n', start) != std::string::npos;
      if (!last) out += ",";
    }
    out += v.is_object() ? "}" : "]";
  }
};
}  // namespace

std::string formatAssetJson(const json& doc) {
  Printer p;
  p.document(doc);
  return p.out;
}

}  // namespace qz
