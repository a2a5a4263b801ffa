/*
 * Checks that the layer matrix decides both which bodies collide and which triggers report. The
 * tests drop balls into a loaded scene, run a fixed number of steps and judge by the ball's
 * height, or by the entries of the log labelled "zone". The later tests change the matrix or a
 * ball's layer while the engine runs, then reload the scene to see its own matrix return.
 */
#include "physics/PhysicsTestBase.h"

namespace wob::test {
namespace {

// The fixture scene ignores layer pairs 3-6 and 7-7; the ground and a trigger slab above it
// are on layer 3.
class LayerTest : public PhysicsTestBase {
 protected:
  LayerTest() { engine.LoadSceneNow("Layers"); }
  Rigidbody& Ball(const std::string& name, int layer, Vec3 at) {
    GameObject& b = Object(name, at);
    b.SetLayer(layer);
    Sphere(b, 0.25f);
    return Body(b, 1);
  }
};

struct LayerCase {
  int layer;
  bool landsOnGround;
};

class LayerMatrix : public LayerTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, DecidesWhatCollidesAndWhatIsReported) {
  Rigidbody& ball = Ball("Ball", GetParam().layer, {0, 7, 0});
  Steps(150);
  // A ball of radius 0.25 resting on a floor at y = 0 has its centre at 0.25, so 0.2 leaves a
  // little room for sinking in.
  bool landed = ball.Position().y > 0.2f;
  EXPECT_EQ(landed, GetParam().landsOnGround) << ball.Position().y;
  auto heard = Entries("zone:TriggerEnter:Ball");
  EXPECT_EQ(heard.size(), GetParam().landsOnGround ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LayerMatrix,
                         ::testing::Values(LayerCase{0, true}, LayerCase{6, false},
                                           LayerCase{7, true}, LayerCase{31, true}));

struct PairCase {
  int a, b;
  bool collide;
};

class LayerPairs : public LayerTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(LayerPairs, BodiesOfTwoLayersMeetOrPassThrough) {
  const PairCase& c = GetParam();
  EXPECT_EQ(world().LayersCollide(c.a, c.b), c.collide);
  EXPECT_EQ(world().LayersCollide(c.b, c.a), c.collide);
  // A ball dropped on a resting one lands on it, or falls to the ground beside it.
  Rigidbody& low = Ball("Low", c.a, {0, 0.25f, 0});
  Rigidbody& high = Ball("High", c.b, {0, 2, 0});
  // Kinematic, so Low keeps its place whether or not its own layer meets the ground.
  low.isKinematic = true;
  Steps(100);
  // Resting on Low puts the centre of High at 0.25 + 0.25 + 0.25 = 0.75, while on the ground it is
  // at 0.25, so 0.6 tells the two apart.
  EXPECT_EQ(high.Position().y > 0.6f, c.collide) << high.Position().y;
}

INSTANTIATE_TEST_SUITE_P(Table, LayerPairs,
                         ::testing::Values(PairCase{0, 0, true}, PairCase{7, 7, false},
                                           PairCase{7, 8, true}, PairCase{6, 7, true}));

TEST_F(LayerTest, TheMatrixCanChangeAtRunTime) {
  Rigidbody& ball = Ball("Ball", 6, {0, 1, 0});
  world().SetLayerCollision(3, 6, true);
  Steps(50);
  EXPECT_GT(ball.Position().y, 0.2f);
  // Ignoring the pair again lets the resting ball drop through the ground.
  world().SetLayerCollision(6, 3, false);
  Steps(50);
  EXPECT_LT(ball.Position().y, -1);
}

TEST_F(LayerTest, AnObjectCanChangeLayer) {
  Rigidbody& ball = Ball("Ball", 0, {0, 1, 0});
  Steps(50);
  EXPECT_GT(ball.Position().y, 0.2f);
  ball.gameObject().SetLayer(6);
  Steps(50);
  EXPECT_LT(ball.Position().y, -1);
}

TEST_F(LayerTest, ReloadingTheSceneRestoresItsMatrix) {
  // Opens the ignored pair first, so the checks after the reload cannot pass on settings left from
  // the first load.
  world().ResetLayerCollisions();
  EXPECT_TRUE(world().LayersCollide(3, 6));
  engine.LoadSceneNow("Layers");
  EXPECT_FALSE(world().LayersCollide(3, 6));
  EXPECT_FALSE(world().LayersCollide(7, 7));
  EXPECT_TRUE(world().LayersCollide(3, 7));
}

}  // namespace
}  // namespace wob::test
