// One physics step of a play-scene-sized world: four ragdoll figures of eleven bodies, each in
// a kinematic bubble, 200 props and a ground of about 10,000 triangles. Measured through our
// API (pushes, sync, solver, joint passes, pose write-back, reports to components) and as the
// same Bullet world stepped by Bullet alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "backends/bullet/BulletWorld.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFactory.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace wob {
namespace {

// Stands in for the game components that listen to the props.
class Listener : public Component {
 public:
  // One total shared by every listener in the process, so it keeps growing from one scene to the
  // next; a reader takes the difference of two readings. A trigger report adds 1, a contact report
  // adds its number of points.
  static inline long heard = 0;
  void OnTriggerEnter(Collider&) override { ++heard; }
  void OnTriggerStay(Collider&) override { ++heard; }
  void OnContactEnter(const Contact& c) override { heard += static_cast<long>(c.points.size()); }
  void OnContactStay(const Contact& c) override { heard += static_cast<long>(c.points.size()); }
};

constexpr int kGrid = 71;  // 70 x 70 squares of two triangles: 9,800 triangles
// With 71 vertices a side the ground spans 140 x 140 units, from -70 to 70, so props scattered
// within ±50 start well inside its edge.
constexpr float kCell = 2;
// The timed loops begin counting at this step, so the pushes carry on in the same sequence the
// warm-up left off.
constexpr int kWarmUp = 300;

// Stays within ±0.6. Both the ground's vertices and the props' starting heights come from it,
// which is what puts each prop above the surface rather than inside it.
float Height(float x, float z) {
  return 0.6f * std::sin(x * 0.15f) * std::cos(z * 0.11f);
}

MeshPtr Terrain() {
  auto m = std::make_shared<Mesh>();
  float o = (kGrid - 1) * kCell / 2;
  for (int z = 0; z < kGrid; ++z) {
    for (int x = 0; x < kGrid; ++x) {
      float wx = x * kCell - o, wz = z * kCell - o;
      m->vertices.push_back({wx, Height(wx, wz), wz});
    }
  }
  for (int z = 0; z + 1 < kGrid; ++z) {
    for (int x = 0; x + 1 < kGrid; ++x) {
      // For the first square a = 0, b = 1, c = 71 and d = 72. Both triangles, (a, c, b) and (b, c,
      // d), wind so that their right-hand normal points up; keep that order if the grid changes.
      uint32_t a = z * kGrid + x, b = a + 1, c = a + kGrid, d = c + 1;
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  }
  return m;
}

// The world built from our components; the figure is the physics tests' ragdoll prefab.
struct Scene {
  Engine engine{WOB_DATA_DIR "/../tests/fixtures/physics", nullptr};
  // These pointers own nothing: the components belong to the engine's objects and are good only
  // while the engine keeps them.
  std::vector<std::vector<Rigidbody*>> figures;  // pelvis first
  std::vector<Rigidbody*> bubbles;
  std::vector<Rigidbody*> props;

  Scene() {
    engine.SetLogToStderr(false);
    // The physics world has to be in place before the next line configures it through Physics().
    engine.SetPhysics(CreateBulletWorld(engine));
    // The switch works on a pair of layers, not on single objects, so it separates layer 3 from
    // all of layer 6, other figures included.
    engine.Physics()->SetLayerCollision(3, 6, false);  // a bubble never meets its own figure
    engine.CreateObject("Ground").AddComponent<MeshCollider>().SetMesh(Terrain());
    // A fixed seed gives every Scene in a build the same prop layout, so the benchmarks start from
    // the same arrangement.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-50, 50);
    for (int i = 0; i < 200; ++i) {
      GameObject& p = engine.CreateObject("Prop" + std::to_string(i));
      float x = spread(rng), z = spread(rng);
      // Props start 1, 2 or 3 units above the ground in turn; odd ones are boxes and even ones
      // spheres, 100 of each.
      p.transform().SetPosition({x, Height(x, z) + 1 + (i % 3), z});
      if (i % 2) {
        p.AddComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
      } else {
        p.AddComponent<SphereCollider>().radius = 0.5f;
      }
      p.AddComponent<Listener>();
      props.push_back(&p.AddComponent<Rigidbody>());
    }
    for (int f = 0; f < 4; ++f) {
      // The four figures stand in a row at x = -12, -4, 4 and 12.
      GameObject& figure = engine.Instantiate("Ragdoll", {f * 8.0f - 12, 4, 0}, Quat::Identity());
      // Collected before the bubble is made a child of the pelvis; afterwards the search would
      // pick up the bubble's kinematic body as well, and it would count as part of the figure.
      figures.push_back(figure.GetComponentsInChildren<Rigidbody>());
      GameObject& pelvis = figures.back()[0]->gameObject();
      GameObject& bubble = engine.CreateObject("Bubble", &pelvis);
      bubble.SetLayer(3);
      bubble.transform().SetLocalPosition({0, 0.2f, 0});
      bubble.AddComponent<SphereCollider>().radius = 1.1f;
      bubble.AddComponent<Listener>();
      Rigidbody& rb = bubble.AddComponent<Rigidbody>();
      rb.isKinematic = true;
      bubbles.push_back(&rb);
    }
  }

  // Every figure is steered each step as the player's input does, with impulses on all its
  // bodies while the torso is slower than a cap, and kicked up now and then; a prop is
  // knocked every tenth step.
  static Vec3 Steer(int step, size_t f) {
    // A horizontal push of length 1.5 whose heading turns 0.01 radians a step, a full circle in
    // about 628 steps. The 1.7 offset per figure sends the four in different directions.
    float a = 0.01f * step + f * 1.7f;
    return {std::sin(a) * 1.5f, 0, std::cos(a) * 1.5f};
  }
  // Each figure is kicked once in 150 steps, staggered: figure 0 at step 0, figure 3 at 39, figure
  // 2 at 76 and figure 1 at 113.
  static bool Kick(int step, size_t f) { return (step + 37 * f) % 150 == 0; }
  void Push(int step) {
    for (size_t f = 0; f < figures.size(); ++f) {
      // The speed of the first body stands for the whole figure. A kick replaces the steering on
      // its step and ignores the cap, so a fast figure is still thrown up.
      bool slow = figures[f][0]->Velocity().Magnitude() < 8;
      Vec3 d = Kick(step, f) ? Vec3{0, 25, 0} : Steer(step, f);
      if (!slow && !Kick(step, f)) continue;
      for (Rigidbody* b : figures[f]) {
        if (!b->isKinematic) b->AddForce(d, ForceMode::Impulse);
      }
    }
    // Props are taken in order: step 300 knocks prop 30, and all 200 have had a turn after 2,000
    // steps.
    if (step % 10 == 0) props[(step / 10) % props.size()]->AddForce({0, 6, 2}, ForceMode::Impulse);
  }

  // The cast is to a reference, so it throws std::bad_cast if the engine holds another kind of
  // physics world.
  bullet::BulletWorld& World() { return dynamic_cast<bullet::BulletWorld&>(*engine.Physics()); }

  // Steps the physics world directly, without the engine's frame, through steps 0 to 299. A
  // RawWorld built afterwards copies the poses and velocities reached here.
  void WarmUp() {
    for (int step = 0; step < kWarmUp; ++step) {
      Push(step);
      World().Step(Time::kFixedStep);
    }
  }
};

// The broadphase our world uses: sweep and prune over the default world bounds.
bt32BitAxisSweep3 SweepAndPrune() {
  Bounds b = PhysicsSettings{}.worldBounds;
  return bt32BitAxisSweep3(btVector3(b.min.x, b.min.y, b.min.z),
                           btVector3(b.max.x, b.max.y, b.max.z), 4096);
}

// The same Bullet world, copied object by object and joint by joint, with collision groups
// in place of our layers, the same broadphase, the same pushes, and each bubble moved after
// its pelvis.
struct RawWorld {
  enum Group : short { kStatic = 1, kProp = 2, kFigure = 4, kBubble = 8 };
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  bt32BitAxisSweep3 broadphase = SweepAndPrune();
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  std::map<const btCollisionObject*, btRigidBody*> copyOf;  // set-up only
  std::vector<std::vector<btRigidBody*>> figures;
  std::vector<btRigidBody*> props;
  std::vector<btRigidBody*> bubbles;
  std::vector<btTransform> bubbleOffsets;

  explicit RawWorld(Scene& s) {
    bullet::BulletWorld& ours = s.World();
    btDiscreteDynamicsWorld& from = ours.Native();
    world.setGravity(from.getGravity());
    world.getSolverInfo().m_numIterations = ours.Settings().solverIterations;
    std::map<const btCollisionObject*, short> groups;
    for (auto& f : s.figures) {
      for (Rigidbody* b : f) groups[ours.NativeBody(*b)] = kFigure;
    }
    for (Rigidbody* b : s.bubbles) groups[ours.NativeBody(*b)] = kBubble;
    for (Rigidbody* b : s.props) groups[ours.NativeBody(*b)] = kProp;
    // Bullet tests a pair only if each side's mask admits the other's group, so the table must
    // stay symmetric. A bubble meets props alone: not the ground, the figures or other bubbles.
    auto maskOf = [](short g) -> short {
      switch (g) {
        case kStatic:
          return kProp | kFigure;
        case kFigure:
          return kStatic | kProp | kFigure;
        case kBubble:
          return kProp;
        default:
          return kStatic | kProp | kFigure | kBubble;
      }
    };
    auto& all = from.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      const btCollisionObject* o = all[i];
      auto* shape = const_cast<btCollisionShape*>(o->getCollisionShape());
      // Whatever is not a figure, bubble or prop body counts as static, as the ground does.
      short group = groups.count(o) ? groups[o] : short{kStatic};
      if (const btRigidBody* rb = btRigidBody::upcast(o)) {
        // Bullet stores the inverse: 0.5 gives a mass of 2, and 0 marks a body that forces do not
        // move, which is passed on as mass 0.
        btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, rb->getLocalInertia());
        info.m_startWorldTransform = rb->getWorldTransform();
        auto copy = std::make_unique<btRigidBody>(info);
        // Both sets of flags go in before the body is added. The world reads them then, and gives
        // a dynamic body its own gravity unless the body's flags forbid it, which would overwrite
        // the gravity copied below.
        copy->setCollisionFlags(rb->getCollisionFlags());
        copy->setFlags(rb->getFlags());
        copy->setGravity(rb->getGravity());
        copy->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
        copy->setSleepingThresholds(rb->getLinearSleepingThreshold(),
                                    rb->getAngularSleepingThreshold());
        copy->setFriction(rb->getFriction());
        copy->setRestitution(rb->getRestitution());
        copy->setCcdMotionThreshold(rb->getCcdMotionThreshold());
        copy->setCcdSweptSphereRadius(rb->getCcdSweptSphereRadius());
        copy->setLinearVelocity(rb->getLinearVelocity());
        copy->setAngularVelocity(rb->getAngularVelocity());
        world.addRigidBody(copy.get(), group, maskOf(group));
        // Set after adding, since adding a static body puts it to sleep. The forced form also
        // overrides states that the plain setter leaves alone.
        copy->forceActivationState(rb->getActivationState());
        copyOf[o] = copy.get();
        objects.push_back(std::move(copy));
      } else {
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(shape);
        copy->setWorldTransform(o->getWorldTransform());
        copy->setCollisionFlags(o->getCollisionFlags());
        copy->setFriction(o->getFriction());
        world.addCollisionObject(copy.get(), group, maskOf(group));
        copy->forceActivationState(o->getActivationState());
        objects.push_back(std::move(copy));
      }
    }
    // Joints come after all bodies because both ends are looked up among the copies; each end must
    // be a rigid body copied above.
    for (int i = 0; i < from.getNumConstraints(); ++i) {
      btTypedConstraint* c = from.getConstraint(i);
      btRigidBody& a = *copyOf[&c->getRigidBodyA()];
      btRigidBody& b = *copyOf[&c->getRigidBodyB()];
      std::unique_ptr<btTypedConstraint> copy;
      // Only cone-twist and hinge joints are rebuilt. A scene with another kind of joint needs its
      // own branch here, as `copy` is filled nowhere else.
      if (auto* cone = dynamic_cast<btConeTwistConstraint*>(c)) {
        auto j =
            std::make_unique<btConeTwistConstraint>(a, b, cone->getAFrame(), cone->getBFrame());
        j->setLimit(cone->getSwingSpan1(), cone->getSwingSpan2(), cone->getTwistSpan());
        copy = std::move(j);
      } else if (auto* hinge = dynamic_cast<btHingeConstraint*>(c)) {
        auto j = std::make_unique<btHingeConstraint>(a, b, hinge->getAFrame(), hinge->getBFrame());
        j->setLimit(hinge->getLowerLimit(), hinge->getUpperLimit());
        copy = std::move(j);
      }
      // The true turns off collision between the two bodies the joint links.
      world.addConstraint(copy.get(), true);
      constraints.push_back(std::move(copy));
    }
    for (auto& f : s.figures) {
      figures.emplace_back();
      for (Rigidbody* b : f) figures.back().push_back(copyOf[ours.NativeBody(*b)]);
    }
    for (Rigidbody* b : s.props) props.push_back(copyOf[ours.NativeBody(*b)]);
    for (size_t i = 0; i < s.bubbles.size(); ++i) {
      btRigidBody* bubble = copyOf[ours.NativeBody(*s.bubbles[i])];
      bubbles.push_back(bubble);
      // The bubble's pose as seen from the pelvis; Step multiplies it by the pelvis's current pose
      // to place the bubble again.
      bubbleOffsets.push_back(figures[i][0]->getWorldTransform().inverse() *
                              bubble->getWorldTransform());
    }
  }
  ~RawWorld() {
    // Joints leave the world before the bodies they refer to, and both leave before the vectors,
    // declared after the world, free them.
    for (auto& c : constraints) world.removeConstraint(c.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  // Steps `target`: this copy, or (to see Bullet alone on our own objects) the original.
  void Step(int step, btDiscreteDynamicsWorld& target) {
    // Mirrors Scene::Push and has to change with it, or the two worlds no longer do the same work.
    // Bullet's impulse call does not wake a sleeping body, hence the explicit activate.
    for (size_t f = 0; f < figures.size(); ++f) {
      bool slow = figures[f][0]->getLinearVelocity().length() < 8;
      Vec3 d = Scene::Kick(step, f) ? Vec3{0, 25, 0} : Scene::Steer(step, f);
      if (!slow && !Scene::Kick(step, f)) continue;
      for (btRigidBody* b : figures[f]) {
        b->activate(true);
        b->applyCentralImpulse(btVector3(d.x, d.y, d.z));
      }
    }
    if (step % 10 == 0) {
      btRigidBody* b = props[(step / 10) % props.size()];
      b->activate(true);
      b->applyCentralImpulse(btVector3(0, 6, 2));
    }
    // Bubble i belongs to figure i. It is placed from the pelvis pose the previous step left,
    // before the solver moves the pelvis again.
    for (size_t i = 0; i < bubbles.size(); ++i) {
      bubbles[i]->setWorldTransform(figures[i][0]->getWorldTransform() * bubbleOffsets[i]);
    }
    // With 0 substeps Bullet advances exactly once by the time given, with no accumulated
    // remainder.
    target.stepSimulation(Time::kFixedStep, 0, Time::kFixedStep);
  }
};

void BM_OurStep(benchmark::State& state) {
  Scene s;
  s.WarmUp();
  int step = kWarmUp;
  // Read after the warm-up, so reports from settling and from earlier benchmarks stay out of the
  // average.
  long before = Listener::heard;
  for (auto _ : state) {
    s.Push(step++);
    s.World().Step(Time::kFixedStep);
  }
  state.counters["reports/step"] =
      static_cast<double>(Listener::heard - before) / static_cast<double>(step - kWarmUp);
  state.counters["pairs"] = static_cast<double>(s.World().ReportedPairs());
}

void BM_RawBulletStep(benchmark::State& state) {
  Scene s;
  s.WarmUp();
  // The Scene is not stepped from here on; it stays alive to lend its shapes to the copy.
  RawWorld raw(s);
  int step = kWarmUp;
  for (auto _ : state) raw.Step(step++, raw.world);
}

// Our world's own btDiscreteDynamicsWorld, driven like the copy: what Bullet costs on exactly
// the objects our layer set up, without the layer (and so without the joint passes).
void BM_OurWorldInBulletAlone(benchmark::State& state) {
  Scene s;
  s.WarmUp();
  RawWorld raw(s);
  bullet::BulletWorld& ours = s.World();
  for (size_t f = 0; f < s.figures.size(); ++f) {
    for (size_t i = 0; i < s.figures[f].size(); ++i) {
      // Redirects the driver's pointers to the original bodies, so Step pushes those and moves
      // those bubbles. The copies stay in raw.world, unstepped, and the offsets already computed
      // still apply.
      raw.figures[f][i] = ours.NativeBody(*s.figures[f][i]);
    }
    raw.bubbles[f] = ours.NativeBody(*s.bubbles[f]);
  }
  for (size_t i = 0; i < s.props.size(); ++i) raw.props[i] = ours.NativeBody(*s.props[i]);
  int step = kWarmUp;
  for (auto _ : state) raw.Step(step++, ours.Native());
}

// Both worlds stepped in turn in one loop, so that the load of a shared machine falls on both
// alike: the ratio of the two is the figure to watch.
void BM_OursAgainstBullet(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Scene s;
  s.WarmUp();
  RawWorld raw(s);
  int step = kWarmUp;
  Clock::duration ours{}, bullet{};
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    // Both worlds get the same step number, so they receive the same kicks and knocks; it advances
    // only after both have run.
    s.Push(step);
    s.World().Step(Time::kFixedStep);
    // One reading ends our share and starts Bullet's.
    Clock::time_point t1 = Clock::now();
    raw.Step(step, raw.world);
    bullet += Clock::now() - t1;
    ours += t1 - t0;
    ++step;
  }
  double n = static_cast<double>(step - kWarmUp);
  double oursUs = std::chrono::duration<double, std::micro>(ours).count() / n;
  double bulletUs = std::chrono::duration<double, std::micro>(bullet).count() / n;
  state.counters["ours_us"] = oursUs;
  state.counters["bullet_us"] = bulletUs;
  // Above 1 our step costs more: 300 µs against 200 µs gives 1.5.
  state.counters["ratio"] = oursUs / bulletUs;
}

BENCHMARK(BM_OurStep)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(BM_OurWorldInBulletAlone)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(BM_OursAgainstBullet)->Unit(benchmark::kMicrosecond)->MinTime(6);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
