#pragma once
// GPU copies of the textures materials name, read from their image files under the asset
// directory. A texture whose file is missing or unreadable is drawn as a checker (reported
// once); surfaces without a texture use plain white.
#include <string>
#include <unordered_map>

#include "platform/render/gl.h"
#include "platform/render_data/texture.h"

namespace qz {

class TextureCache {
 public:
  explicit TextureCache(std::string assetDir);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Made lazily (needs the GL context).
  GLuint get(const Texture* texture);
  GLuint white();
  GLuint checker();

 private:
  GLuint load(const Texture& texture);
  std::string assetDir_;
  std::unordered_map<const Texture*, GLuint> textures_;
  GLuint white_ = 0;
  GLuint checker_ = 0;
};

// A 2D RGBA8 texture from pixels, with mipmaps and repeat wrapping.
GLuint makeTexture(int width, int height, const unsigned char* rgba, bool smooth);

}  // namespace qz
