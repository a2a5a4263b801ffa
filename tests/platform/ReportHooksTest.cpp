/*
 * Checks how the set of physics report callbacks a component overrides is worked out from its C++
 * type, and how a game object gathers that set from the components added to it. The local structs
 * override different callbacks, so the first test reads the masks straight from the types and the
 * second follows one object's mask as components join it.
 */
#include "platform/ReportHooks.h"

#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace wob::test {
namespace {

struct Quiet : Component {
  void OnStep() override {}
};
struct StaysInTriggers : Component {
  void OnTriggerStay(Collider&) override {}
};
struct TouchesEverything : Component {
  void OnTriggerEnter(Collider&) override {}
  void OnTriggerStay(Collider&) override {}
  void OnTriggerExit(Collider&) override {}
  void OnContactEnter(const Contact&) override {}
  void OnContactStay(const Contact&) override {}
  void OnContactExit(const Contact&) override {}
};
// Only the contact exit is overridden here. The trigger stay bit has to come through the base, so
// inherited overrides count as much as a type's own.
struct Inherits : StaysInTriggers {
  void OnContactExit(const Contact&) override {}
};

TEST(ReportHooksTest, TheTypeTellsWhichHooksItTakes) {
  EXPECT_EQ(ReportHooksOf<Quiet>(), 0);
  EXPECT_EQ(ReportHooksOf<StaysInTriggers>(), kTriggerStayHook);
  EXPECT_EQ(ReportHooksOf<TouchesEverything>(), kAllReportHooks);
  EXPECT_EQ(ReportHooksOf<Inherits>(), kTriggerStayHook | kContactExitHook);
  EXPECT_EQ(ReportHooksOf<BoxCollider>(), 0);
  EXPECT_EQ(ReportHooksOf<Rigidbody>(), 0);
}

TEST(ReportHooksTest, AnObjectKnowsWhatItsComponentsTake) {
  Engine engine(WOB_FIXTURES "/physics", nullptr);
  engine.SetLogToStderr(false);
  GameObject& o = engine.CreateObject("O");
  o.AddComponent<BoxCollider>();
  o.AddComponent<Quiet>();
  EXPECT_EQ(o.ReportHooks(), 0);
  o.AddComponent<StaysInTriggers>();
  EXPECT_EQ(o.ReportHooks(), kTriggerStayHook);
  // Made by name, as scene data does.
  const ComponentType* type = ComponentRegistry::Get().Find("Rigidbody");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->create()->ReportHooks(), 0);
}

}  // namespace
}  // namespace wob::test
