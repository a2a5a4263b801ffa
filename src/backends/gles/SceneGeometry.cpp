/*
 * Turns engine transforms and meshes into the matrices and vertex arrays that the scene renderer
 * uploads. Append does the main work: it takes normals from NormalsOf, moves points by a matrix
 * such as WorldMatrix gives, and packs colours with Byte.
 */
#include "backends/gles/SceneGeometry.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace wob::gles {
namespace {

glm::mat4 LocalMatrix(const Transform& t) {
  Quat q = t.LocalRotation();
  glm::mat4 m = glm::translate(glm::mat4(1), G(t.LocalPosition()));
  m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  return glm::scale(m, G(t.LocalScale()));
}

// Returns the mesh's own normals when there is one per vertex, otherwise a reference to scratch,
// which must outlive its use. The cross products are summed unnormalised, so larger triangles
// weigh more.
const std::vector<Vec3>& NormalsOf(const Mesh& m, std::vector<Vec3>& scratch) {
  if (m.normals.size() == m.vertices.size()) return m.normals;
  scratch.assign(m.vertices.size(), Vec3::Zero());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) continue;
    Vec3 n = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    scratch[a] += n;
    scratch[b] += n;
    scratch[c] += n;
  }
  for (Vec3& n : scratch) n = n.Normalized();
  return scratch;
}

}  // namespace

// Recurses to the root, so a parent's matrix is applied after the child's own.
glm::mat4 WorldMatrix(const Transform& t) {
  return t.Parent() ? WorldMatrix(*t.Parent()) * LocalMatrix(t) : LocalMatrix(t);
}

uint8_t Byte(float v) {
  // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

void Append(std::vector<Vertex>& out, std::vector<uint32_t>& idx, const Mesh& m,
            const glm::mat4* world, Color color, Vec2 tiling, Vec2 offset) {
  std::vector<Vec3> scratch;
  const std::vector<Vec3>& normals = NormalsOf(m, scratch);
  // The inverse transpose keeps normals at right angles to their surface under uneven scale.
  glm::mat3 nm = world ? glm::transpose(glm::inverse(glm::mat3(*world))) : glm::mat3(1);
  bool mirrored = world && glm::determinant(glm::mat3(*world)) < 0;
  auto base = static_cast<uint32_t>(out.size());
  uint8_t rgba[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    glm::vec3 p = G(m.vertices[i]);
    glm::vec3 n = G(normals[i]);
    if (world) {
      p = glm::vec3(*world * glm::vec4(p, 1));
      float len = glm::length(nm * n);
      n = len > 0 ? (nm * n) / len : n;
    }
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{};
    Vertex v{{p.x, p.y, p.z},
             {n.x, n.y, n.z},
             {uv.x * tiling.x + offset.x, uv.y * tiling.y + offset.y},
             {rgba[0], rgba[1], rgba[2], rgba[3]}};
    out.push_back(v);
  }
  auto count = static_cast<uint32_t>(m.vertices.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= count || b >= count || c >= count) continue;
    // Mirroring reverses the winding, so two corners swap to keep the outside facing out: with
    // base 10, triangle 0, 1, 2 becomes 10, 12, 11.
    if (mirrored) std::swap(b, c);
    idx.insert(idx.end(), {base + a, base + b, base + c});
  }
}

// A depth map read as lit (1) or shaded (0) against a depth, through a texture or a sampler.
void SetMatrix(GlProgram& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace wob::gles
