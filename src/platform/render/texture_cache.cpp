#include "platform/render/texture_cache.h"

#include <stb_image.h>

#include <filesystem>
#include <vector>

#include "platform/services/log.h"

namespace qz {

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

GLuint TextureCache::load(const Texture& texture) {
  const std::string file = texture.file.empty() ? "textures/" + texture.name + ".png" : texture.file;
  const std::filesystem::path path = std::filesystem::path(assetDir_) / file;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Log::warning("render: texture '{}' has no image at {}; drawn as a checker", texture.name, path.string());
    return checker();
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* px = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!px) {
    Log::error("render: texture '{}' cannot be read from {}: {}", texture.name, path.string(), stbi_failure_reason());
    return checker();
  }
  GLuint id = makeTexture(w, h, px, true);
  stbi_image_free(px);
  return id;
}

}  // namespace qz
