#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/bullet/JointTree.h"
#include "backends/bullet/ReportBook.h"
#include "platform/Object.h"
#include "platform/physics/PhysicsWorld.h"

namespace wob {
class Engine;
class Transform;
}  // namespace wob

namespace wob::bullet {

// PhysicsWorld on Bullet's discrete dynamics world.
//
// Each body is one btRigidBody whose shape is its solid colliders (a compound when there is
// more than one, or when the centre of mass lies off the collider); its trigger colliders are
// separate contact-free objects that ride along. A collider without a body is a static object
// of its own. Bullet's frame for a body is its centre of mass; the transform's frame differs
// by `com`.
//
// A step: pick up what game code changed (components in and out, fields, transforms written),
// apply the gathered pushes, run the solver passes, write the poses back, then report.
// Everything is visited in creation order, so two runs with the same input agree to the bit.
class BulletWorld final : public PhysicsWorld {
 public:
  explicit BulletWorld(Engine& engine);
  ~BulletWorld() override;

  void Step(float dt) override;
  void SetGravity(Vec3 gravity) override;
  Vec3 Gravity() const override { return gravity_; }
  void SetLayerCollision(int a, int b, bool collide) override;
  bool LayersCollide(int a, int b) const override;
  void ResetLayerCollisions() override;
  void SetSettings(const PhysicsSettings& settings) override;
  PhysicsSettings Settings() const override { return settings_; }

  void Add(Rigidbody& body) override;
  void Remove(Rigidbody& body) override;
  void Add(Collider& collider) override;
  void Remove(Collider& collider) override;
  void Add(Joint& joint) override;
  void Remove(Joint& joint) override;
  void Forget(Collider& collider) override;
  bool FirstStaticHit(Vec3 from, Vec3 to, float* fraction, Vec3* normal) const override;

  // Bullet itself, for tests and measurements.
  btDiscreteDynamicsWorld& Native() { return *world_; }
  btRigidBody* NativeBody(const Rigidbody& body) const;
  size_t ReportedPairs() const { return book_.PairCount(); }
  // Hears every report before the components do (tests check their order with it).
  void SetReportListener(ReportListener* listener) { book_.SetListener(listener); }
  // What does not hold of the records (nothing, when they are sound): each list in serial
  // order and its components pointing back, a body's compound matching its solids, joined
  // lists that agree both ways with the joints, and the report book's own. The sanitizer
  // build runs it after every step.
  std::vector<std::string> Validate() const;

 private:
  struct Tag;
  struct BodyRec;
  struct ColliderRec;
  struct JointRec;
  struct PairOf;
  class Filter;

  // --- the step
  void Sync(float dt);
  void SyncBodyPose(BodyRec& r);
  void SyncCollider(ColliderRec& r);
  void SyncStatic(ColliderRec& r, bool reshaped, bool moved, bool refilter);
  void Rebuild(BodyRec& r);
  void ApplyParams(BodyRec& r, float h);
  void ApplySweep(BodyRec& r);
  void SetKinematic(BodyRec& r, bool kinematic);
  void ApplyPushes(BodyRec& r, float dt);
  void Simulate(float dt);
  void PreparePass(BodyRec& r, int k, int n);
  static void MoveKinematic(BodyRec& r, float part);
  static void ClampSpin(BodyRec& r);
  static void SlowSpin(BodyRec& r, btScalar w2);
  void PlaceGhosts(BodyRec& r);
  void WriteBack();
  void WritePose(BodyRec& r, Transform& t, const btTransform& frame);
  void CollectHits();

  // --- pieces
  static constexpr int kFilterTrigger = 1, kFilterDynamic = 2;
  static constexpr int kOwnMaterial = 4;  // the object's friction and bounciness are its collider's
  static void MarkForFilter(btCollisionObject& o, const Tag& tag);
  bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;
  static uint64_t JoinBit(const BodyRec* b);
  BodyRec* BodyOf(const Rigidbody* rb) const;
  BodyRec* FindBody(const ColliderRec& r) const;
  void Attach(ColliderRec& r, BodyRec* body);
  void DropObject(ColliderRec& r);
  void ReAdd(BodyRec& r);
  void AddObject(btCollisionObject& o);
  void ReplaceBroadphase(int room, const Bounds& bounds);
  void AddBodyToWorld(BodyRec& r);
  void RemoveBodyFromWorld(BodyRec& r);
  void WakeAround(const btCollisionObject& object);
  void FormJoint(JointRec& j);
  void BreakJoint(JointRec& j);
  void ApplyJointLimits(JointRec& j);
  void ApplyJointParams(JointRec& j);
  void UpdateJointParams();
  void PlanProjection();
  void ProjectJoints();
  void GaussSeidelPasses();
  void OrderForPasses();
  ColliderRec* Resolve(const Tag& tag, int index) const;
  // Bullet's contact-added hook: the pair's material and the fix-up of a mesh's inner edges.
  static bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                             int index0, const btCollisionObjectWrapper* w1, int part1, int index1);
  static const ColliderRec* MaterialOf(const btCollisionObjectWrapper* w, int index);
  static const ColliderRec* ChildMaterial(const BodyRec& b, const btCollisionObjectWrapper* w,
                                          int index);

  Engine& engine_;
  PhysicsSettings settings_;
  Vec3 gravity_{0, -9.81f, 0};
  uint32_t layerMask_[32];
  uint64_t nextSerial_ = 1;
  bool attachDirty_ = true;
  bool orderDirty_ = true;
  bool refilterAll_ = false;
  bool gravityDirty_ = true;
  bool settingsDirty_ = true;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  int broadphaseRoom_ = 4096;  // objects the broadphase has room for
  Bounds broadphaseBounds_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<Filter> filter_;
  btEmptyShape noShape_;  // bodies whose colliders are all triggers

  // In creation order (serials only grow), which is the order everything is visited in.
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::vector<std::unique_ptr<JointRec>> joints_;
  std::vector<BodyRec*> writeOrder_;  // parents before children
  std::vector<JointRec*> projected_;  // joints the position passes work on (see PlanProjection)
  bool jointPlanDirty_ = true;
  std::vector<JointRec*> passJoints_;  // those the tree hands back
  JointTree tree_;
  std::vector<BodyRec*> treeBodies_;  // what the tree works on
  std::vector<btRigidBody*> treeRigid_;
  std::vector<float> treeMasses_;
  std::vector<JointTree::Link> treeLinks_;
  struct Pivots {
    btRigidBody* a;
    btRigidBody* b;            // null: held by the world at localB
    btVector3 localA, localB;  // in each body's frame
  };
  std::vector<Pivots> pivots_;  // one a link
  // The order of the passes, with their islands of joints (scratch, kept for its storage).
  std::vector<JointRec*> passOrder_, islandJoints_;
  std::vector<int> islandParent_, islandCount_, islandStart_;
  std::vector<char> islandMoved_, islandSettled_;
  std::vector<btScalar> islandWidest_;
  std::vector<Ref<Collider>> departed_;  // left, but may still be owed an exit
  ReportBook book_;
  std::vector<Hit> hits_;
  std::vector<ContactPoint> points_;
};

}  // namespace wob::bullet
