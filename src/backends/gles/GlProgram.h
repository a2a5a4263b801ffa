#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace wob::gles {

// A linked shader program with its uniform locations looked up once.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Throws std::runtime_error with the compiler's log.
  void Build(const std::string& name, const char* vertex, const char* fragment);
  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name);
  GLuint Id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::string name_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace wob::gles
