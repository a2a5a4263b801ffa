/*
 * Audits the world's cross-references and returns one line of text for each mismatch, so an empty
 * list means that no check failed. Body, collider and joint records are first checked for serial
 * order, then each is compared with its component and with the records it points to. Bodies get
 * the deepest look: their colliders, their built compound and the list of bodies they are joined
 * to. Problems found by book_ are appended last. Nothing is repaired here.
 */
#include "backends/bullet/BulletWorld.h"

#include <algorithm>

#include "backends/bullet/BulletWorldRecords.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {
namespace {

template <class R>
void CheckOrder(const std::vector<std::unique_ptr<R>>& records, const char* what,
                std::vector<std::string>& problems) {
  for (size_t i = 1; i < records.size(); ++i) {
    // The test is strict, so duplicates are reported too: serials 3, 5, 5 name the second 5. Lists
    // of none or one pass.
    if (!(records[i - 1]->serial < records[i]->serial))
      problems.push_back(std::string(what) + " " + std::to_string(records[i]->serial) +
                         ": out of serial order");
  }
}

}  // namespace

std::vector<std::string> BulletWorld::Validate() const {
  std::vector<std::string> problems;
  auto say = [&](const char* what, uint64_t serial, const std::string& problem) {
    problems.push_back(std::string(what) + " " + std::to_string(serial) + ": " + problem);
  };
  CheckOrder(bodies_, "body", problems);
  CheckOrder(colliders_, "collider", problems);
  CheckOrder(joints_, "joint", problems);

  for (const auto& c : colliders_) {
    const Collider::Sim& sim = c->collider->Backend();
    if (sim.world != this || sim.serial != c->serial || sim.slot < 0)
      say("collider", c->serial, "its component points elsewhere");
    if (c->tag.collider != c.get() || c->tag.body != c->body)
      say("collider", c->serial, "its tag names another record");
    // A collider without a body is accepted; the null test must come first because the search
    // reads the body's list.
    if (c->body && std::find(c->body->colliders.begin(), c->body->colliders.end(), c.get()) ==
                       c->body->colliders.end())
      say("collider", c->serial, "missing from its body's colliders");
  }

  for (const auto& b : bodies_) {
    const BodyRec& r = *b;
    const Rigidbody::Sim& sim = r.rb->Backend();
    if (sim.world != this || sim.serial != r.serial || sim.slot < 0)
      say("body", r.serial, "its component points elsewhere");
    if (r.tag.body != &r) say("body", r.serial, "its tag names another record");
    for (size_t i = 0; i < r.colliders.size(); ++i) {
      if (r.colliders[i]->body != &r) say("body", r.serial, "holds another body's collider");
      if (i > 0 && !(r.colliders[i - 1]->serial < r.colliders[i]->serial))
        say("body", r.serial, "colliders out of serial order");
    }
    // The compound's children are the solids, one for one, until the next rebuild.
    if (r.built && !r.dirtyShape) {
      // A body without a compound counts as having no children, which skips the loop below
      // whatever solids it lists.
      size_t children = r.compound ? static_cast<size_t>(r.compound->getNumChildShapes()) : 0;
      if (r.compound && children != r.solids.size())
        say("body", r.serial, "compound children and solids differ in number");
      // Stops at the shorter of the two lists, so a difference in number, already reported, cannot
      // cause a read past either end.
      for (size_t i = 0; i < children && i < r.solids.size(); ++i) {
        const ColliderRec* c = r.solids[i];
        // Compared by address and position: child i must be the very shape of solid i, so the same
        // shapes in another order are reported. The null tests guard the reads after them.
        if (!c || !c->shape ||
            c->shape->shape.get() != r.compound->getChildShape(static_cast<int>(i)))
          say("body", r.serial,
              "compound child " + std::to_string(i) + " is not its solid's shape");
        else if (c->body != &r || c->trigger)
          say("body", r.serial,
              "compound child " + std::to_string(i) + " is not a solid of its own");
      }
      if (r.sole && (r.solids.size() != 1 || r.solids[0] != r.sole))
        say("body", r.serial, "its sole solid is not its only one");
    }
    // Joined both ways, and by as many joints as join them.
    uint64_t bits = 0;
    // A body appears in the list once per joint. With two formed joints between A and B, each
    // lists the other twice, and here, there and joints all come to 2. A mismatch is reported for
    // each entry, so it can repeat.
    for (const BodyRec* other : r.joined) {
      bits |= JoinBit(other);
      auto there = std::count(other->joined.begin(), other->joined.end(), &r);
      auto here = std::count(r.joined.begin(), r.joined.end(), other);
      // Only joints that have a constraint count, whichever way round they name the two bodies.
      auto joints = std::count_if(joints_.begin(), joints_.end(), [&](const auto& j) {
        return j->constraint && ((j->a == &r && j->b == other) || (j->a == other && j->b == &r));
      });
      if (there != here) say("body", r.serial, "joined one way only");
      if (joints != here) say("body", r.serial, "joined without a joint, or twice by one");
    }
    // Tested for equality, so a bit left behind by a body no longer in the list is reported as
    // well as a missing one.
    if (bits != r.joinedBits) say("body", r.serial, "its join bits miss a joined body");
  }

  for (const auto& j : joints_) {
    const Joint::Sim& sim = j->joint->Backend();
    if (sim.world != this || sim.serial != j->serial || sim.slot < 0)
      say("joint", j->serial, "its component points elsewhere");
    if (j->constraint && !j->a) say("joint", j->serial, "formed without a body");
  }

  for (std::string& p : book_.Validate()) problems.push_back("reports: " + p);
  return problems;
}

}  // namespace wob::bullet
