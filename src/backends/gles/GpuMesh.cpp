/*
 * Holds indexed triangles in GL buffers and draws all or part of them. The first Upload creates
 * the objects and records the vertex layout in the vertex array; later ones only replace the data.
 * Drawing therefore needs just the vertex array and the index count of the latest upload.
 */
#include "backends/gles/GpuMesh.h"

#include <cstddef>
#include <utility>

namespace wob::gles {

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
  if (this != &o) {
    // Release zeroes this side first, so the swaps leave the source empty and its destructor frees
    // nothing.
    Release();
    std::swap(vao_, o.vao_);
    std::swap(vbo_, o.vbo_);
    std::swap(ibo_, o.ibo_);
    std::swap(count_, o.count_);
    std::swap(vboBytes_, o.vboBytes_);
    std::swap(iboBytes_, o.iboBytes_);
  }
  return *this;
}

GpuMesh::~GpuMesh() {
  Release();
}

void GpuMesh::Release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  vao_ = vbo_ = ibo_ = 0;
  count_ = 0;
  vboBytes_ = iboBytes_ = 0;
}

void GpuMesh::Upload(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                     GLenum usage) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this index buffer binding, but not the GL_ARRAY_BUFFER one, which
    // is why later uploads bind the vertex buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
  } else {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  }
  size_t vb = vertices.size() * sizeof(Vertex), ib = indices.size() * sizeof(uint32_t);
  // Grow in place for streamed data; a smaller upload reuses the storage.
  if (vb > vboBytes_ || usage != GL_STREAM_DRAW) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), vertices.data(), usage);
    vboBytes_ = vb;
  } else if (vb) {
    // After a streamed upload of 4000 bytes, one of 1000 lands here and the recorded size stays
    // 4000.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), vertices.data());
  }
  if (ib > iboBytes_ || usage != GL_STREAM_DRAW) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), indices.data(), usage);
    iboBytes_ = ib;
  } else if (ib) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices.data());
  }
  // Counts this upload only, so older indices left in the larger storage are not drawn.
  count_ = static_cast<GLsizei>(indices.size());
  glBindVertexArray(0);
}

int GpuMesh::Draw() const {
  if (!count_) return 0;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  return count_ / 3;
}

void GpuMesh::DrawRange(size_t first, size_t count) const {
  if (!count) return;
  glBindVertexArray(vao_);
  // With an index buffer bound, the pointer is a byte offset: first = 6 starts at byte 24.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(first * sizeof(uint32_t)));
  glBindVertexArray(0);
}

}  // namespace wob::gles
