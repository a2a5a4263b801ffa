#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wob::gles {

// The one vertex layout of lit geometry: position, normal, texture coordinate, colour.
struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

// Vertex and index buffers with their vertex array. Move-only; frees its GL objects.
class GpuMesh {
 public:
  GpuMesh() = default;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  GpuMesh(GpuMesh&& o) noexcept { *this = std::move(o); }
  GpuMesh& operator=(GpuMesh&& o) noexcept;
  ~GpuMesh();

  // GL_STATIC_DRAW for batches and meshes, GL_STREAM_DRAW for what changes every frame.
  void Upload(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
              GLenum usage);
  // Returns the triangles drawn.
  int Draw() const;
  // Draws `count` indices from index `first`.
  void DrawRange(size_t first, size_t count) const;
  bool Empty() const { return count_ == 0; }

 private:
  void Release();
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
  size_t vboBytes_ = 0, iboBytes_ = 0;
};

}  // namespace wob::gles
