/*
 * Sorts the frame's mesh renderers into the lists the drawing phases read, and keeps merged vertex
 * data for those that hold still. Collect walks the engine's components, updates a Tracked record
 * per renderer, marks a batch dirty when its membership changes and appends moving meshes to
 * streams_. RebuildBatches must follow it, since it merges the dirty batches and uploads the
 * streams. Validate then checks that records and batches agree. The records in tracked_ carry the
 * state from one frame to the next.
 */
#include "backends/gles/SceneRenderer.h"

#include <algorithm>

#include "backends/gles/SceneGeometry.h"
#include "platform/Engine.h"
#include "platform/fx/Spherify.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

// Which renderers are drawn how this frame: batched, streamed, alone or see-through.
namespace wob::gles {
namespace {

constexpr size_t kStreamLimit = 6000;  // vertices; bigger moving meshes draw on their own

}  // namespace

// Moves the opacity kept in the record towards its target by at most one step and leaves storing
// the result to the caller. With sightFadeTime 0.5 and a frame of 0.1 the step is 0.2, so a fade
// from 1 to 0.3 runs 0.8, 0.6, 0.4, 0.3.
float SceneRenderer::FadeOf(Tracked& t, bool fresh, const MeshRenderer& r, const MeshPtr& mesh,
                            const glm::mat4& world, const FrameView& f) const {
  float target = 1;
  if (f.sight.On() && !(f.figure && r.transform().IsChildOf(f.figure->transform()))) {
    // The box is worked out again when the mesh is swapped or its version changes, not on every
    // frame.
    if (t.boxOf != mesh || t.boxVersion != mesh->version) {
      t.box = SightLine::BoxOf(*mesh);
      t.boxOf = mesh;
      t.boxVersion = mesh->version;
    }
    if (f.sight.Blocked(*mesh, t.box, world))
      target = std::clamp(f.settings->sightFade, 0.0f, 1.0f);
  }
  if (fresh || f.settings->sightFadeTime <= 0) return target;
  float step = f.dt / f.settings->sightFadeTime;
  return target < t.fade ? std::max(target, t.fade - step) : std::min(target, t.fade + step);
}

void SceneRenderer::Collect(Engine& engine, const FrameView& f, RenderStats& stats) {
  ++frame_;
  singles_.clear();
  transparent_.clear();
  for (auto& [key, s] : streams_) {
    s.vertices.clear();
    s.indices.clear();
  }
  for (Component* c : engine.ComponentsInOrder()) {
    auto* r = dynamic_cast<MeshRenderer*>(c);
    if (!r || !r->IsActiveAndEnabled()) continue;
    auto* sp = r->GetComponent<Spherify>();
    if (sp && !sp->IsActiveAndEnabled()) sp = nullptr;
    MeshPtr mesh = sp ? sp->Deformed() : r->GetMesh();
    // Skipped before its record is touched, so a renderer that loses its mesh keeps an old seen
    // value and is dropped by the sweep below.
    if (!mesh || mesh->indices.empty()) continue;
    Look look = LookOf(r->material.get());
    glm::mat4 world = WorldMatrix(r->transform());
    Tracked* t = &tracked_[r->LifeToken()];
    const bool fresh = t->serial == 0;
    if (fresh) t->serial = ++nextSerial_;
    t->fade = FadeOf(*t, fresh, *r, mesh, world, f);
    if (look.transparent || t->fade < 1) {
      // Out of its batch while see-through; back in once it has held still again.
      if (t->inBatch) {
        batches_[t->key].dirty = true;
        t->inBatch = false;
      }
      t->stable = 0;
      t->seen = frame_;
      // Must be read before the fade sets look.transparent; ShadowPass uses it to keep the shadows
      // of solid things.
      const bool faded = !look.transparent;  // a solid one here is only here for its fade
      if (t->fade < 1) {
        look.color.a *= t->fade;
        look.transparent = true;
        ++stats.faded;
      }
      glm::vec3 at(world[3]);
      transparent_.push_back(
          {mesh, world, look, r->castShadows, r->receiveShadows, glm::length(at - camPos_), faded});
      ++stats.transparentRenderers;
      continue;
    }
    // A spherified mesh changes every frame: it never joins a batch.
    if (!sp) {
      bool changed = t->seen == 0 || t->world != world || !(t->look == look) || t->mesh != mesh ||
                     t->meshVersion != mesh->version || t->cast != r->castShadows ||
                     t->receive != r->receiveShadows;
      if (changed) {
        if (t->inBatch) {
          batches_[t->key].dirty = true;
          t->inBatch = false;
          ++t->moves;
        }
        t->world = world;
        t->look = look;
        t->mesh = mesh;
        t->meshVersion = mesh->version;
        t->cast = r->castShadows;
        t->receive = r->receiveShadows;
        t->stable = 0;
      } else {
        ++t->stable;
      }
      // A renderer that has not yet broken out of a batch by changing joins after one unchanged
      // frame. After a break it must hold still for 30, and after three breaks it stays out, so a
      // mesh that keeps moving does not force rebuild after rebuild.
      int needed = t->moves == 0 ? 1 : 30;
      if (!t->inBatch && t->moves < 3 && t->stable >= needed) {
        t->inBatch = true;
        t->key = KeyOf(look, t->cast, t->receive);
        Batch& b = batches_[t->key];
        b.dirty = true;
        b.look = look;
        b.cast = t->cast;
        b.receive = t->receive;
      }
    }
    t->seen = frame_;
    if (t->inBatch) {
      ++stats.batchedRenderers;
      continue;
    }
    ++stats.dynamicRenderers;
    if (mesh->vertices.size() <= kStreamLimit) {
      std::string key = KeyOf(look, r->castShadows, r->receiveShadows);
      Stream& s = streams_[key];
      s.look = look;
      s.cast = r->castShadows;
      s.receive = r->receiveShadows;
      // The world matrix is applied on the CPU, so moving meshes with the same key share one draw
      // call.
      Append(s.vertices, s.indices, *mesh, &world, look.color, look.tiling, look.offset);
    } else {
      singles_.push_back({mesh, world, look, r->castShadows, r->receiveShadows, 0});
    }
  }
  // Renderers gone from the frame (inactive, disabled, destroyed) leave their batches.
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.seen != frame_ || it->first.expired()) {
      // Marked dirty before the erase, because the batch key lives in the record.
      if (it->second.inBatch) batches_[it->second.key].dirty = true;
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    it = it->second.owner.expired() ? meshes_.erase(it) : std::next(it);
  }
}

void SceneRenderer::RebuildBatches(RenderStats& stats) {
  std::vector<Vertex> v;
  std::vector<uint32_t> i;
  std::vector<const Tracked*> members;
  for (auto it = batches_.begin(); it != batches_.end();) {
    Batch& b = it->second;
    if (b.dirty) {
      v.clear();
      i.clear();
      members.clear();
      for (auto& [token, t] : tracked_) {
        if (t.inBatch && t.key == it->first) members.push_back(&t);
      }
      // Serials follow the order in which renderers were first seen, so a rebuild merges the same
      // members in the same order, whatever the order of tracked_.
      std::sort(members.begin(), members.end(),
                [](const Tracked* x, const Tracked* y) { return x->serial < y->serial; });
      for (const Tracked* t : members) {
        Append(v, i, *t->mesh, &t->world, t->look.color, t->look.tiling, t->look.offset);
      }
      b.members = static_cast<int>(members.size());
      b.gpu.Upload(v, i, GL_STATIC_DRAW);
      b.dirty = false;
      ++stats.batchRebuilds;
    }
    // A batch whose last member left was rebuilt empty just above and is removed here.
    if (b.members == 0) {
      it = batches_.erase(it);
    } else {
      ++stats.staticBatches;
      ++it;
    }
  }
  for (auto& [key, s] : streams_) {
    if (!s.indices.empty()) s.gpu.Upload(s.vertices, s.indices, GL_STREAM_DRAW);
  }
}

std::string SceneRenderer::Validate() const {
  std::map<std::string, int> members;
  uint64_t lastSerial = 0;
  std::vector<uint64_t> serials;
  for (const auto& [token, t] : tracked_) {
    if (token.expired()) return "a destroyed renderer is still tracked";
    if (t.seen != frame_) return "a renderer not seen this frame is still tracked";
    if (t.serial == 0 || t.serial > nextSerial_) return "a tracked renderer without its serial";
    serials.push_back(t.serial);
    if (!t.inBatch) continue;
    if (t.fade < 1) return "a faded renderer is in a batch";
    if (!t.mesh) return "a batched renderer without a mesh";
    auto b = batches_.find(t.key);
    if (b == batches_.end()) return "a batched renderer's batch '" + t.key + "' is missing";
    ++members[t.key];
  }
  std::sort(serials.begin(), serials.end());
  // Sorting put equal serials side by side; the starting 0 cannot match, as serial 0 was refused
  // above.
  for (uint64_t s : serials) {
    if (s == lastSerial) return "two tracked renderers share serial " + std::to_string(s);
    lastSerial = s;
  }
  for (const auto& [key, b] : batches_) {
    if (b.dirty) return "batch '" + key + "' left dirty after the rebuild";
    if (b.members != members[key]) {
      return "batch '" + key + "' holds " + std::to_string(b.members) + " renderers, " +
             std::to_string(members[key]) + " belong to it";
    }
  }
  return {};
}

}  // namespace wob::gles
