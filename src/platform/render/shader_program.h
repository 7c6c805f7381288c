/*
 * Owns one GL program and uploads uniform values to it by name. The setters write to whichever
 * program is current, so use() must come before them. Until a build succeeds the id is 0, and
 * use() then binds no program.
 */
#pragma once
// A linked GLSL program with cached uniform locations.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"
#include "platform/render/gl.h"

namespace qz {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  // The destructor deletes the program, so a copy would leave two owners of one id.
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; false with a log line naming `name` and the driver's message.
  bool build(std::string_view name, const char* vertexSource, const char* fragmentSource);
  void use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }

  GLint location(const char* uniform);
  // No transpose is asked for, so GL reads the sixteen floats column by column.
  void set(const char* uniform, const Matrix4x4& m) { glUniformMatrix4fv(location(uniform), 1, GL_FALSE, m.data()); }
  void set(const char* uniform, Vector3 v) { glUniform3f(location(uniform), v.x, v.y, v.z); }
  void set(const char* uniform, Color c) { glUniform4f(location(uniform), c.r, c.g, c.b, c.a); }
  void set(const char* uniform, float x, float y) { glUniform2f(location(uniform), x, y); }
  void set(const char* uniform, float f) { glUniform1f(location(uniform), f); }
  void set(const char* uniform, int i) { glUniform1i(location(uniform), i); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace qz
