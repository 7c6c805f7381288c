/*
 * Compiles a vertex and a fragment shader, links them and keeps the program with a lookup of its
 * uniforms. build() swaps the new program in only after it has linked, so a failed rebuild leaves
 * the previous program and its locations usable. The GL calls need a current context.
 */
#include "platform/render/shader_program.h"

#include <vector>

#include "platform/services/log.h"

namespace qz {

namespace {
GLuint compile(std::string_view name, GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one byte, so the log line still gets an empty string when the driver reports a
    // length of 0.
    std::vector<char> text(size_t(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, text.data());
    Log::error("render: shader {} ({}) does not compile: {}", name, kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
               text.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::build(std::string_view name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only flagged for deletion here; they go when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetProgramInfoLog(p, sizeof text, nullptr, text);
    Log::error("render: shader {} does not link: {}", name, text);
    glDeleteProgram(p);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = p;
  // Locations belong to one linked program, so those of the replaced one must not survive it.
  locations_.clear();
  return true;
}

// A name the program lacks gives -1, which is cached too; glUniform calls ignore that location.
GLint ShaderProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace qz
