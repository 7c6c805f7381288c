/*
 * Turns Texture descriptions into GL textures on first request and returns the same id afterwards,
 * keyed by the Texture's address. load() prefers an image file, then a JSON description painted by
 * drawDescribed(), and otherwise falls back to the checker. That fallback is stored like a
 * success, so a failing file is neither read nor logged again.
 */
#include "platform/render/texture_cache.h"

#include <stb_image.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/math/color.h"

#include "platform/services/log.h"

namespace qz {

// The caller owns the returned id, and the texture stays bound to the active unit. Four bytes a
// pixel keep each row a multiple of four, which fits GL's default unpack alignment at any width.
GLuint makeTexture(int width, int height, const unsigned char* rgba, bool smooth) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

TextureCache::TextureCache(std::string assetDir) : assetDir_(std::move(assetDir)) {}

TextureCache::~TextureCache() {
  // Several entries can hold the checker's id after failed loads; shared ids are left to the lines
  // below, which delete each once.
  for (auto& [t, id] : textures_)
    if (id != checker_ && id != white_) glDeleteTextures(1, &id);
  if (white_) glDeleteTextures(1, &white_);
  if (checker_) glDeleteTextures(1, &checker_);
}

GLuint TextureCache::white() {
  if (!white_) {
    const unsigned char px[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, px, false);
  }
  return white_;
}

GLuint TextureCache::checker() {
  if (!checker_) {
    constexpr int n = 8;
    std::vector<unsigned char> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Odd cells come out pink (230, 120, 230) and even ones green (140, 230, 140).
        const unsigned char v = ((x + y) & 1) ? 230 : 140;
        unsigned char* p = &px[size_t(y * n + x) * 4];
        p[0] = v, p[1] = (x + y) & 1 ? 120 : 230, p[2] = v, p[3] = 255;
      }
    checker_ = makeTexture(n, n, px.data(), false);
  }
  return checker_;
}

GLuint TextureCache::get(const Texture* texture) {
  if (!texture) return white();
  auto it = textures_.find(texture);
  if (it != textures_.end()) return it->second;
  GLuint id = load(*texture);
  textures_.emplace(texture, id);
  return id;
}

namespace {

// Reads "#RRGGBB" as 0..1 channels: "#FF8000" gives 1, 128 / 255 = 0.502 and 0. Another type,
// length or first character gives the fallback.
Color hexColor(const nlohmann::json& v, Color fallback) {
  if (!v.is_string()) return fallback;
  const std::string s = v.get<std::string>();
  if (s.size() != 7 || s[0] != '#') return fallback;
  auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f; };
  return {byte(1), byte(3), byte(5), 1.f};
}

// A picture drawn from its description (textures/NAME.json) where no image file fits: a painted
// body with bands across it, for liveries:
//   {"base": "#RRGGBB", "bands": [{"from": 0.3, "to": 0.4, "color": "#RRGGBB"}, ...]}
// `from` and `to` are heights on the picture, 0 at the bottom.
bool drawDescribed(const std::filesystem::path& file, std::vector<unsigned char>& px, int& w, int& h) {
  std::ifstream in(file);
  // With exceptions off, a file that does not parse yields a discarded value, which is not an
  // object and so returns false.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) return false;
  w = h = 64;
  // The fill also sets alpha to opaque; the loop below writes just the three colours.
  px.assign(size_t(w) * size_t(h) * 4, 255);
  const Color base = hexColor(doc.value("base", nlohmann::json()), Color{0.8f, 0.8f, 0.8f, 1});
  const nlohmann::json bands = doc.value("bands", nlohmann::json::array());
  for (int y = 0; y < h; ++y) {
    // The height of the row's centre: row 0 gives 1 - 0.5 / 64 = 0.992, row 63 gives 0.008.
    const float v = 1.f - (float(y) + 0.5f) / float(h);  // stb's rows, and ours, start at the top
    Color c = base;
    // Later bands paint over earlier ones. `from` is included and `to` is not, so bands that touch
    // share no row; a band without `to` ends at 0 and paints nothing.
    for (const auto& b : bands)
      if (b.is_object() && v >= b.value("from", 0.f) && v < b.value("to", 0.f))
        c = hexColor(b.value("color", nlohmann::json()), c);
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = (unsigned char)(c.r * 255.f), p[1] = (unsigned char)(c.g * 255.f), p[2] = (unsigned char)(c.b * 255.f);
    }
  }
  return true;
}

}  // namespace

GLuint TextureCache::load(const Texture& texture) {
  const std::string file = texture.file.empty() ? "textures/" + texture.name + ".png" : texture.file;
  const std::filesystem::path path = std::filesystem::path(assetDir_) / file;
  std::error_code ec;
  // The description is found by the texture's name even when `file` names another path, and an
  // existing image wins over it. With `ec`, a file system error counts as a missing file instead
  // of throwing.
  if (const auto described = std::filesystem::path(assetDir_) / ("textures/" + texture.name + ".json");
      !std::filesystem::exists(path, ec) && std::filesystem::exists(described, ec)) {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    if (drawDescribed(described, px, w, h)) return makeTexture(w, h, px.data(), true);
    Log::error("render: texture '{}' has an unreadable description {}; drawn as a checker", texture.name,
               described.string());
    return checker();
  }
  if (!std::filesystem::exists(path, ec)) {
    Log::warning("render: texture '{}' has no image at {}; drawn as a checker", texture.name, path.string());
    return checker();
  }
  int w = 0, h = 0, channels = 0;
  // Asks for four channels whatever the file holds, to match the RGBA upload.
  unsigned char* px = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!px) {
    Log::error("render: texture '{}' cannot be read from {}: {}", texture.name, path.string(), stbi_failure_reason());
    return checker();
  }
  GLuint id = makeTexture(w, h, px, true);
  // glTexImage2D has copied the pixels by now, so stb's buffer can go.
  stbi_image_free(px);
  return id;
}

}  // namespace qz
