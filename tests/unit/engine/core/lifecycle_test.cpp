/*
 * Checks when the engine calls a behaviour's Awake, Start, Update, LateUpdate and OnDestroy, and
 * what Instantiate copies from a template. Probe and ChildLooker append their calls to the shared
 * g_calls list, which the fixture empties before each test and the tests compare with exact
 * sequences. World::Step drives the frames, while activation and Instantiate run Awake at once,
 * without a step. Tests clear the list again midway to leave out the calls made while setting up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/world.h"

namespace {

// Kept outside the probes, so an OnDestroy entry can still be read once its probe is gone.
std::vector<std::string> g_calls;

class Probe : public engine::Behaviour {
  ENGINE_COMPONENT(Probe)
 public:
  std::string id = "probe";
  engine::Ref<engine::GameObject> spawnFrom;  // instantiated on the first Update
  int updates = 0;
  int lateUpdates = 0;

 protected:
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void Update() override {
    ++updates;
    g_calls.push_back(id + ".Update");
    if (auto* tpl = spawnFrom.Get()) {
      // Cleared first so that the copy is made once; otherwise each later Update would make
      // another.
      spawnFrom = nullptr;
      auto* copy = gameObject()->engine()->Instantiate(*tpl);
      // Too late for Awake, which ran inside Instantiate and logged the template's id,
      // "tpl.Awake". From Start on the copy logs as "spawned".
      copy->GetComponent<Probe>()->id = "spawned";
    }
  }
  void LateUpdate() override {
    ++lateUpdates;
    g_calls.push_back(id + ".LateUpdate");
  }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// On waking, looks at its children the way a behaviour collecting their
// renderers does, and may switch its first child off.
class ChildLooker : public engine::Behaviour {
  ENGINE_COMPONENT(ChildLooker)
 public:
  bool hideFirstChild = false;
  // -1 means Awake has not run, which keeps that apart from having seen no active children.
  int activeChildrenSeen = -1;
  Probe* probeFound = nullptr;

 protected:
  void Awake() override {
    g_calls.push_back("looker.Awake");
    activeChildrenSeen = 0;
    // The bool adds 0 or 1, so this counts the children that are active in the hierarchy.
    for (engine::Transform* c : transform().children()) activeChildrenSeen += c->gameObject()->activeInHierarchy();
    probeFound = gameObject()->GetComponentInChildren<Probe>();
    // Happens before the child's own turn to wake, so the child must then be passed over.
    if (hideFirstChild) transform().GetChild(0)->gameObject()->SetActive(false);
  }
};

class Lifecycle : public testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  testing_support::World w;
};

TEST_F(Lifecycle, FrameOrderAndObjectsCreatedMidFrameStartNextFrame) {
  auto* tpl = w.engine.CreateTemplate("tpl");
  tpl->AddComponent<Probe>()->id = "tpl";
  EXPECT_TRUE(g_calls.empty()) << "templates never wake";

  // Its id is never set, so this probe logs as "probe" throughout.
  auto* a = w.engine.CreateGameObject("a")->AddComponent<Probe>();
  a->spawnFrom = tpl;
  auto* b = w.engine.CreateGameObject("b")->AddComponent<Probe>();
  b->id = "b";
  // Both woke on creation with their default id; Awake of "a" ran before
  // the id was set.
  g_calls.clear();

  w.Step();
  // The copy made during a's Update wakes at once but joins the next frame.
  const std::vector<std::string> frame1 = {"probe.Start", "b.Start",   "probe.Update", "tpl.Awake",
                                           "b.Update",    "probe.LateUpdate", "b.LateUpdate"};
  // Each phase runs over all behaviours before the next begins: both Starts, both Updates, then
  // both LateUpdates. The copy logs nothing but its Awake, not even a LateUpdate in this frame.
  EXPECT_EQ(g_calls, frame1);
  g_calls.clear();
  w.Step();
  const std::vector<std::string> frame2 = {"spawned.Start", "probe.Update", "b.Update", "spawned.Update",
                                           "probe.LateUpdate", "b.LateUpdate", "spawned.LateUpdate"};
  // The copy updates after b because it was created later, and no second "tpl.Awake" shows up
  // because spawnFrom was cleared.
  EXPECT_EQ(g_calls, frame2);
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenFirstActivatedAndDisabledBehavioursSkipFrames) {
  auto* holder = w.engine.CreateGameObject("holder");
  // Switched off before the component is added; on an active object AddComponent would wake the
  // probe immediately.
  holder->SetActive(false);
  auto* p = holder->AddComponent<Probe>();
  w.Step(3);
  EXPECT_TRUE(g_calls.empty());
  holder->SetActive(true);
  // Awake comes from SetActive itself; no frame has been stepped since.
  EXPECT_EQ(g_calls, std::vector<std::string>{"probe.Awake"});
  w.Step();
  EXPECT_EQ(p->updates, 1);
  p->SetEnabled(false);
  w.Step(2);
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(p->lateUpdates, 1);
}

TEST_F(Lifecycle, DestroyAtEndOfFrameAndAfterDelayTakesChildrenAndNullsRefs) {
  auto* parent = w.engine.CreateGameObject("parent");
  auto* child = w.engine.CreateGameObject("child", &parent->transform());
  auto* probe = child->AddComponent<Probe>();
  engine::Ref<Probe> ref(probe);
  engine::Ref<engine::GameObject> parentRef(parent);

  // Half a second is 30 frames at 60 fps: after 29 steps 0.483 s have passed, and the 30th reaches
  // the delay.
  w.engine.Destroy(parent, 0.5f);
  w.Step(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(ref);
  w.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(parentRef);
  // The probe sits on the child, so this shows that destroying the parent reached it.
  EXPECT_EQ(g_calls.back(), "probe.OnDestroy");
  EXPECT_TRUE(w.engine.objects().empty());

  auto* o = w.engine.CreateGameObject("o");
  auto* q = o->AddComponent<Probe>();
  w.Step();
  q->updates = 0;
  w.engine.Destroy(o);
  EXPECT_TRUE(engine::Ref<engine::GameObject>(o)) << "still there until the frame ends";
  w.Step();
  EXPECT_EQ(w.engine.objects().size(), 0u);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  auto* o = w.engine.CreateGameObject("o");
  auto* p = o->AddComponent<Probe>();
  engine::Ref<Probe> ref(p);
  w.Step();
  // Given a component, Destroy removes just that one at the end of the frame; the object pointer
  // stays good for the checks below.
  w.engine.Destroy(p);
  w.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(w.engine.objects().size(), 1u);
}

TEST_F(Lifecycle, FindWithTagSeesOnlyActiveLiveObjects) {
  auto* tpl = w.engine.CreateTemplate("t");
  tpl->SetTag("StageManager");
  // The tag is already carried by a template here, then also by an inactive object, and neither
  // may be found.
  EXPECT_EQ(w.engine.FindWithTag("StageManager"), nullptr);
  auto* a = w.engine.CreateGameObject("a");
  a->SetTag("StageManager");
  a->SetActive(false);
  EXPECT_EQ(w.engine.FindWithTag("StageManager"), nullptr);
  a->SetActive(true);
  EXPECT_EQ(w.engine.FindWithTag("StageManager"), a);
}

// Template with references inside it and one to an outside object.
struct Pointer : engine::Behaviour {
  ENGINE_COMPONENT(Pointer)
 public:
  // The fields cover a transform, another behaviour, an object and a vector of references, since
  // each has to be remapped when copied.
  engine::Ref<engine::Transform> inner;
  engine::Ref<Pointer> sibling;
  engine::Ref<engine::GameObject> outside;
  std::vector<engine::Ref<engine::GameObject>> list;
};

TEST_F(Lifecycle, InstantiateDeepCopiesAndRemapsInnerReferences) {
  auto* outside = w.engine.CreateGameObject("outside");
  auto* tpl = w.engine.CreateTemplate("root");
  tpl->SetTag("Gimmick");
  tpl->SetLayer(2);
  auto* tplChild = w.engine.CreateTemplate("point", &tpl->transform());
  tplChild->transform().SetLocalPosition({0, 1, 0});
  auto* tplChild2 = w.engine.CreateTemplate("other", &tpl->transform());
  // An inactive child checks two things: that its own active flag is copied and that references to
  // it are still remapped.
  tplChild2->SetActive(false);
  auto* ptr = tpl->AddComponent<Pointer>();
  auto* ptr2 = tplChild->AddComponent<Pointer>();
  ptr->inner = &tplChild->transform();
  ptr->sibling = ptr2;
  ptr->outside = outside;
  // One inner and one outer target in the same list: the first must be remapped, the second kept.
  ptr->list = {engine::Ref<engine::GameObject>(tplChild2), engine::Ref<engine::GameObject>(outside)};

  auto* parent = w.engine.CreateGameObject("parent");
  parent->transform().SetPosition({10, 0, 0});
  auto* copy = w.engine.Instantiate(*tpl, &parent->transform());

  ASSERT_NE(copy, tpl);
  EXPECT_EQ(copy->name(), "root");
  EXPECT_EQ(copy->tag(), "Gimmick");
  EXPECT_EQ(copy->layer(), 2);
  EXPECT_FALSE(copy->IsTemplate());
  ASSERT_EQ(copy->transform().childCount(), 2);
  auto* copyPtr = copy->GetComponent<Pointer>();
  ASSERT_NE(copyPtr, nullptr);
  // A plain member copy would still point into the template here. References within the copied
  // tree must lead to the copy's own objects, while those to outside stay shared.
  EXPECT_EQ(copyPtr->inner.Get(), copy->transform().GetChild(0));
  EXPECT_EQ(copyPtr->sibling.Get(), copy->transform().GetChild(0)->gameObject()->GetComponent<Pointer>());
  EXPECT_EQ(copyPtr->outside.Get(), outside);
  EXPECT_EQ(copyPtr->list[0].Get(), copy->transform().GetChild(1)->gameObject());
  EXPECT_EQ(copyPtr->list[1].Get(), outside);
  EXPECT_FALSE(copy->transform().GetChild(1)->gameObject()->activeSelf());
  // Placed under the parent with its local placement.
  EXPECT_NEAR(copy->transform().GetChild(0)->position().x, 10.f, 1e-5f);
  EXPECT_NEAR(copy->transform().GetChild(0)->position().y, 1.f, 1e-5f);
  // The template is untouched.
  EXPECT_EQ(ptr->inner.Get(), &tplChild->transform());
}

TEST_F(Lifecycle, AwakeRunsOnTheWholeCopyBeforeInstantiateReturns) {
  auto* tpl = w.engine.CreateTemplate("t");
  tpl->AddComponent<Probe>()->id = "root";
  auto* child = w.engine.CreateTemplate("c", &tpl->transform());
  child->AddComponent<Probe>()->id = "child";
  w.engine.Instantiate(*tpl);
  // The ids show that fields are copied before Awake runs, and the order that a parent wakes
  // before its child.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "child.Awake"}));
}

TEST_F(Lifecycle, AnAwakeOnACopySeesItsChildrenActiveAndMaySwitchOneOff) {
  auto* tpl = w.engine.CreateTemplate("t");
  // This pointer is to the template's own behaviour, so changing it later affects only copies made
  // after that.
  auto* looker = tpl->AddComponent<ChildLooker>();
  for (const char* id : {"first", "second"})
    w.engine.CreateTemplate(id, &tpl->transform())->AddComponent<Probe>()->id = id;

  auto* copy = w.engine.Instantiate(*tpl)->GetComponent<ChildLooker>();
  // Both children already count as active although neither has woken: the looker's Awake comes
  // first in the log.
  EXPECT_EQ(copy->activeChildrenSeen, 2);
  ASSERT_NE(copy->probeFound, nullptr);
  EXPECT_EQ(copy->probeFound->id, "first");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"looker.Awake", "first.Awake", "second.Awake"}));

  // A child its parent's Awake switches off wakes only once it is shown.
  g_calls.clear();
  looker->hideFirstChild = true;
  auto* hidden = w.engine.Instantiate(*tpl);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"looker.Awake", "second.Awake"}));
  g_calls.clear();
  hidden->transform().GetChild(0)->gameObject()->SetActive(true);
  // The missed Awake is made up inside SetActive, without a step.
  EXPECT_EQ(g_calls, std::vector<std::string>{"first.Awake"});
}

}  // namespace
