/*
 * Works out a translation per body that brings joint pivots together, island by island. Solve
 * reuses the stored plan while the joins are the same, but reads pivots and masses afresh on each
 * call. Plan groups bodies with union-find, has Walk lay out the steps of each island that can be
 * closed, and lists the links of the others in left_. Solve then carries shifts outward along
 * those steps.
 */
#include "backends/bullet/JointTree.h"

namespace wob::bullet {

// Each pass points the body at its grandparent and moves there, shortening later lookups. With
// parents 0→1→2→3, Root(0) sets 0→2 and returns 3.
int JointTree::Root(int body) {
  while (parent_[body] != body) body = parent_[body] = parent_[parent_[body]];
  return body;
}

// Order and sides matter, because steps keep link indices and fromA. Pivots are not compared, as
// the plan doesn't depend on them.
bool JointTree::SameJoins(int n, const std::vector<Link>& links) const {
  if (n != planned_ || links.size() != joinedA_.size()) return false;
  for (size_t k = 0; k < links.size(); ++k) {
    if (links[k].a != joinedA_[k] || links[k].b != joinedB_[k]) return false;
  }
  return true;
}

void JointTree::Solve(const std::vector<float>& masses, const std::vector<Link>& links,
                      bool unchanged) {
  const int n = static_cast<int>(masses.size());
  // planned_ starts at -1, so the first call plans even when told that nothing changed.
  if (!(unchanged && n == planned_) && !SameJoins(n, links)) Plan(n, links);
  // Bodies of islands that were not closed keep this zero shift.
  shift_.assign(n, btVector3(0, 0, 0));
  for (const Island& island : islands_) {
    const Step* steps = &steps_[island.first];
    if (island.hold >= 0) {
      const Link& h = links[island.hold];
      // The held body goes where its hold says.
      shift_[steps[0].body] = h.a != kHeld ? h.pivotB - h.pivotA : h.pivotA - h.pivotB;
    }
    for (int k = 1; k < island.count; ++k) {
      const Step& st = steps[k];
      const Link& l = links[st.link];
      // A parent's step comes before its children's, so its shift is already final. With a parent
      // shift of 1 and pivots at 4 on the parent and 3 on the child, the child gets 1 + 4 - 3 = 2
      // and both pivots meet at 5.
      shift_[st.body] = shift_[st.from] + (st.fromA ? l.pivotA - l.pivotB : l.pivotB - l.pivotA);
    }
    if (island.hold >= 0) continue;
    btVector3 sum(0, 0, 0);
    btScalar mass = 0;
    for (int k = 0; k < island.count; ++k) {
      int b = steps[k].body;
      sum += shift_[b] * masses[b];
      mass += masses[b];
    }
    // Subtracting one vector from all keeps the pivots together. Masses 1 and 3 with shifts 0 and
    // 4 have mean 3, giving -3 and 1, whose weighted sum is zero.
    btVector3 mean = mass > 0 ? sum / mass : btVector3(0, 0, 0);
    for (int k = 0; k < island.count; ++k) shift_[steps[k].body] -= mean;
  }
}

// Finds the islands that close and the order each is walked in.
void JointTree::Plan(int n, const std::vector<Link>& links) {
  const int m = static_cast<int>(links.size());
  planned_ = n;
  joinedA_.resize(m);
  joinedB_.resize(m);
  for (int k = 0; k < m; ++k) {
    joinedA_[k] = links[k].a;
    joinedB_[k] = links[k].b;
  }
  steps_.clear();
  islands_.clear();
  left_.clear();
  parent_.resize(n);
  for (int i = 0; i < n; ++i) parent_[i] = i;
  for (const Link& l : links) {
    // Held sides don't merge islands, so two bodies hung from still things stay separate.
    if (l.a != kHeld && l.b != kHeld) parent_[Root(l.a)] = Root(l.b);
  }
  bodies_.assign(n, 0);
  joints_.assign(n, 0);
  held_.assign(n, 0);
  hold_.assign(n, -1);
  for (int i = 0; i < n; ++i) ++bodies_[Root(i)];
  for (int k = 0; k < m; ++k) {
    const Link& l = links[k];
    // Needs at least one moving side per link; kHeld is not a valid index for Root.
    int r = Root(l.a != kHeld ? l.a : l.b);
    if (l.a != kHeld && l.b != kHeld) {
      ++joints_[r];
    } else {
      ++held_[r];
      // Later holds overwrite earlier ones, which does no harm: an island with more than one is
      // not closed.
      hold_[r] = k;
    }
  }
  // A connected group of bodies is a tree exactly when it has one link fewer than bodies. Three
  // bodies with two links close; a third link, even a second one between the same pair, makes a
  // loop.
  auto closes = [&](int r) { return joints_[r] == bodies_[r] - 1 && held_[r] <= 1; };

  // The links of each body, for the walk.
  edgeStart_.assign(n + 1, 0);
  // Counts go one slot up so that the running sum yields start offsets: links 0-1 and 1-2 give 0,
  // 1, 3, 4.
  for (const Link& l : links) {
    if (l.a == kHeld || l.b == kHeld) continue;
    ++edgeStart_[l.a + 1];
    ++edgeStart_[l.b + 1];
  }
  for (int i = 0; i < n; ++i) edgeStart_[i + 1] += edgeStart_[i];
  edges_.resize(edgeStart_[n]);
  queue_.assign(edgeStart_.begin(), edgeStart_.end() - 1);  // fill positions
  for (int k = 0; k < m; ++k) {
    const Link& l = links[k];
    if (l.a == kHeld || l.b == kHeld) continue;
    edges_[queue_[l.a]++] = k;
    edges_[queue_[l.b]++] = k;
  }

  seen_.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    int r = Root(i);
    if (seen_[i] || !closes(r)) continue;
    int start = i;
    if (hold_[r] >= 0) {
      const Link& h = links[hold_[r]];
      // Starting at the held body lets Solve place steps[0] from the hold and derive the rest from
      // it.
      start = h.a != kHeld ? h.a : h.b;
    }
    islands_.push_back({hold_[r], static_cast<int>(steps_.size()), 0});
    Walk(start, links);
    islands_.back().count = static_cast<int>(steps_.size()) - islands_.back().first;
  }
  for (int k = 0; k < m; ++k) {
    const Link& l = links[k];
    if (!closes(Root(l.a != kHeld ? l.a : l.b))) left_.push_back(k);
  }
}

// Breadth first from `start`: each body follows the one it hangs from.
void JointTree::Walk(int start, const std::vector<Link>& links) {
  size_t first = steps_.size();
  steps_.push_back({start, -1, -1, false});
  seen_[start] = 1;
  // The new steps double as the queue. They are reached by index because push_back may move the
  // storage.
  for (size_t q = first; q < steps_.size(); ++q) {
    int u = steps_[q].body;
    for (int e = edgeStart_[u]; e < edgeStart_[u + 1]; ++e) {
      const Link& l = links[edges_[e]];
      bool fromA = l.a == u;
      int v = fromA ? l.b : l.a;
      // Also stops the walk from going back over the link it came by.
      if (seen_[v]) continue;
      seen_[v] = 1;
      steps_.push_back({v, u, edges_[e], fromA});
    }
  }
}

}  // namespace wob::bullet
