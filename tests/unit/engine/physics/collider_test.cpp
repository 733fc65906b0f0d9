#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "support/world.h"

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;
namespace Physics = engine::Physics;

namespace {

// What a ray along +z from the origin hits first, or null.
const Collider* FirstAlongZ() {
  RaycastHit hit;
  Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit);
  return hit.collider;
}

bool Registered(engine::Engine& e, const Collider* c) {
  const auto& all = e.Get<PhysicsWorld>().colliders();
  return std::find(all.begin(), all.end(), c) != all.end();
}

class Colliders : public testing::Test {
 protected:
  // A holder with a collider one level below it, the way object templates
  // carry theirs, in front of a plain backstop.
  void SetUp() override {
    holder = w.engine.CreateGameObject("holder");
    holder->transform().SetLocalPosition({0, 0, 3});
    GameObject* shape = w.engine.CreateGameObject("shape", &holder->transform());
    front = shape->AddComponent<BoxCollider>();
    back = w.engine.CreateGameObject("backstop")->AddComponent<SphereCollider>();
    back->transform().SetLocalPosition({0, 0, 8});
  }

  testing_support::World w;
  GameObject* holder = nullptr;
  BoxCollider* front = nullptr;
  SphereCollider* back = nullptr;
};

TEST_F(Colliders, InactiveDisabledAndDestroyedAreNotHit) {
  ASSERT_EQ(FirstAlongZ(), front);

  front->gameObject()->SetActive(false);
  EXPECT_EQ(FirstAlongZ(), back);
  front->gameObject()->SetActive(true);
  EXPECT_EQ(FirstAlongZ(), front);

  holder->SetActive(false);
  EXPECT_EQ(FirstAlongZ(), back) << "inactive through its parent";
  holder->SetActive(true);
  EXPECT_EQ(FirstAlongZ(), front);

  front->SetEnabled(false);
  EXPECT_EQ(FirstAlongZ(), back);
  front->SetEnabled(true);
  EXPECT_EQ(FirstAlongZ(), front);

  // Destroying the parent takes the child's collider out at once, before
  // the end of the frame reclaims it, and the world forgets it then.
  w.engine.Destroy(holder);
  EXPECT_EQ(FirstAlongZ(), back);
  w.Step();
  EXPECT_EQ(FirstAlongZ(), back);
  EXPECT_EQ(w.engine.Get<PhysicsWorld>().colliders().size(), 1u);
}

TEST_F(Colliders, DestroyingTheComponentLeavesTheObject) {
  w.engine.Destroy(front);
  w.Step();
  EXPECT_EQ(FirstAlongZ(), back);
  EXPECT_EQ(holder->transform().GetChild(0)->gameObject()->GetComponent<BoxCollider>(), nullptr);
  ASSERT_EQ(w.engine.Get<PhysicsWorld>().colliders().size(), 1u);
  EXPECT_EQ(w.engine.Get<PhysicsWorld>().colliders()[0], back);
}

TEST_F(Colliders, TemplatesNeverRegisterAndCopiesDoWithTheirSettings) {
  GameObject* tpl = w.engine.CreateTemplate("block");
  GameObject* tplShape = w.engine.CreateTemplate("shape", &tpl->transform());
  auto* tplBox = tplShape->AddComponent<BoxCollider>();
  tplBox->SetSize({2, 2, 2});
  tplBox->SetCenter({0, 0, 1});
  auto* tplOff = tplShape->AddComponent<SphereCollider>();
  tplOff->SetEnabled(false);
  tplOff->SetRadius(50.f);

  EXPECT_FALSE(Registered(w.engine, tplBox));
  EXPECT_FALSE(Registered(w.engine, tplOff));
  EXPECT_EQ(FirstAlongZ(), front) << "a template sits at the origin but is never hit";

  GameObject* copy = w.engine.Instantiate(*tpl);
  copy->transform().SetLocalPosition({0, 0, -10});  // box reaches z -10 .. -8
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -100}, {0, 0, 1}, hit));
  auto* copyBox = copy->transform().GetChild(0)->gameObject()->GetComponent<BoxCollider>();
  ASSERT_NE(copyBox, nullptr);
  EXPECT_EQ(hit.collider, copyBox);
  EXPECT_NEAR(hit.distance, 90.f, 1e-4f) << "size and centre copied";
  // The copied sphere is disabled like its template, or the ray would have
  // met it 40 units out.
  auto* copyOff = copy->transform().GetChild(0)->gameObject()->GetComponent<SphereCollider>();
  ASSERT_NE(copyOff, nullptr);
  EXPECT_FALSE(copyOff->enabled());
  EXPECT_TRUE(Registered(w.engine, copyBox));
  EXPECT_FALSE(Registered(w.engine, tplBox));
}

TEST_F(Colliders, TheFacadeCastsInTheCurrentEngine) {
  {
    engine::Engine other;  // becomes current while it lives
    auto* elsewhere = other.CreateGameObject("elsewhere")->AddComponent<BoxCollider>();
    elsewhere->transform().SetLocalPosition({0, 0, 1});
    EXPECT_EQ(FirstAlongZ(), elsewhere);
    EXPECT_FALSE(Registered(w.engine, elsewhere));
  }
  EXPECT_EQ(FirstAlongZ(), front);
}

}  // namespace
