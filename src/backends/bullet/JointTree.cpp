/*
 * Solve groups moving bodies into islands by union-find, counts links and holds at each root, then
 * builds a table of links per body. Walk spreads shifts outward from one start body, and Solve
 * recentres islands without a hold. The scratch vectors are refilled on each call; queue_ serves
 * first as fill cursors, then as the walk's queue.
 */
#include "backends/bullet/JointTree.h"

namespace wob::bullet {

// Halves the path while climbing, so even a lookup writes parent_.
int JointTree::Root(int body) {
  while (parent_[body] != body) body = parent_[body] = parent_[parent_[body]];
  return body;
}

void JointTree::Solve(const std::vector<float>& masses, const std::vector<Link>& links) {
  const int n = static_cast<int>(masses.size());
  const int m = static_cast<int>(links.size());
  shift_.assign(n, btVector3(0, 0, 0));
  left_.clear();
  parent_.resize(n);
  for (int i = 0; i < n; ++i) parent_[i] = i;
  for (const Link& l : links) {
    if (l.a != kHeld && l.b != kHeld) parent_[Root(l.a)] = Root(l.b);
  }
  bodies_.assign(n, 0);
  joints_.assign(n, 0);
  held_.assign(n, 0);
  hold_.assign(n, -1);
  for (int i = 0; i < n; ++i) ++bodies_[Root(i)];
  for (int k = 0; k < m; ++k) {
    const Link& l = links[k];
    // At least one side must move; two held sides would index parent_ with -1.
    int r = Root(l.a != kHeld ? l.a : l.b);
    if (l.a != kHeld && l.b != kHeld) {
      ++joints_[r];
    } else {
      ++held_[r];
      hold_[r] = k;
    }
  }
  // A connected island is a tree when it has one joint fewer than bodies: 3 bodies with 2 joints
  // close, a third joint makes a loop.
  auto closes = [&](int r) { return joints_[r] == bodies_[r] - 1 && held_[r] <= 1; };

  // The links of each body, for the walk.
  edgeStart_.assign(n + 1, 0);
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
      start = h.a != kHeld ? h.a : h.b;
      // The held body goes where its hold says.
      shift_[start] = h.a != kHeld ? h.pivotB - h.pivotA : h.pivotA - h.pivotB;
    }
    Walk(start, links);
    // Recentring would pull the held pivot apart again.
    if (hold_[r] >= 0) continue;
    btVector3 sum(0, 0, 0);
    btScalar mass = 0;
    for (int b : queue_) {
      sum += shift_[b] * masses[b];
      mass += masses[b];
    }
    btVector3 mean = mass > 0 ? sum / mass : btVector3(0, 0, 0);
    // One common offset leaves the pivots joined: masses 1 and 3 with shifts 0 and 4 have mean 3,
    // so they become -3 and 1.
    for (int b : queue_) shift_[b] -= mean;
  }
  for (int k = 0; k < m; ++k) {
    const Link& l = links[k];
    if (!closes(Root(l.a != kHeld ? l.a : l.b))) left_.push_back(k);
  }
}

// Breadth first from `start`, whose shift is set: each body follows the one it hangs from.
// Leaves the island's bodies in queue_.
void JointTree::Walk(int start, const std::vector<Link>& links) {
  queue_.clear();
  queue_.push_back(start);
  seen_[start] = 1;
  for (size_t q = 0; q < queue_.size(); ++q) {
    int u = queue_[q];
    for (int e = edgeStart_[u]; e < edgeStart_[u + 1]; ++e) {
      const Link& l = links[edges_[e]];
      bool fromA = l.a == u;
      int v = fromA ? l.b : l.a;
      if (seen_[v]) continue;
      seen_[v] = 1;
      // Solves shift_[v] + pivotB = shift_[u] + pivotA when u is side a, and the mirror otherwise.
      shift_[v] = shift_[u] + (fromA ? l.pivotA - l.pivotB : l.pivotB - l.pivotA);
      queue_.push_back(v);
    }
  }
}

}  // namespace wob::bullet
