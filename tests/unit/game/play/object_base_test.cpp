/*
 * Exercises the life of a placed object in a headless world: creation from a template, the hooks
 * of each frame, changes of animation, colour and visibility, and timed destruction. A Probe opens
 * the base's protected operations and, together with a recording animation, writes into one global
 * log, so a test can compare the order of calls across both. The fixture assembles templates by
 * hand and instantiates Probes from them. Creation is complete when the instantiation returns,
 * while animations and delays move on only when a test steps the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "support/world.h"

namespace {

using engine::Color;
using Veltrane::AnimationBase;
using Veltrane::DefaultAnimation;
using Veltrane::DefaultTapAnimation;
using Veltrane::ObjectBase;

// Being global, the log survives from one test to the next, so SetUp empties it. A test that wants
// to see a single frame clears it once more, because creating an object has already logged
// OnAwake.
std::vector<std::string> g_calls;

// An animation that reports its calls into the same log as the object.
class RecordingAnimation : public AnimationBase {
 public:
  void OnStart(ObjectBase*) override { g_calls.push_back("anim.OnStart"); }
  // False is the answer of an animation that is still running; the tap animation, once idle,
  // answers true.
  bool OnUpdate(ObjectBase*) override {
    g_calls.push_back("anim.OnUpdate");
    return false;
  }
};

// A placeable object that records its hooks and opens the base's protected
// operations to the tests.
class Probe : public ObjectBase {
  ENGINE_COMPONENT(Probe)
 public:
  using ObjectBase::ChangeAnimation;
  using ObjectBase::GameMgrRef;
  using ObjectBase::PlayAnimation;
  using ObjectBase::SetActive;
  using ObjectBase::SetAlpha;
  using ObjectBase::SetColor;
  using ObjectBase::SetVisible;
  using ObjectBase::UpdateAnimation;

  // A view that owns nothing. It is null while the object has no animation, as after a change to
  // an empty slot.
  AnimationBase* active() const { return m_activeAnimation; }
  size_t animationCount() const { return m_animations.size(); }
  // There is no bounds check, so i must be below animationCount(). The list keeps ownership of the
  // animation.
  AnimationBase* animation(size_t i) const { return m_animations[i].get(); }
  // Appends at the end, so the new animation lands in the slot that DEFAULT_TAP names only while
  // the default animation is the sole entry. Call it once, after creation. The returned pointer
  // belongs to the list.
  DefaultTapAnimation* AddTapAnimation() {
    m_animations.push_back(std::make_unique<DefaultTapAnimation>());
    return static_cast<DefaultTapAnimation*>(m_animations.back().get());
  }
  // A slot that exists but holds null is a different case from a slot that does not exist:
  // ChangeAnimation warns for both, but only the empty slot takes the running animation away.
  void AddEmptySlot() { m_animations.push_back(nullptr); }
  // Filling the slot destroys the animation that was in it, which m_activeAnimation normally
  // points at. The raw pointer is therefore refreshed straight away; otherwise the next frame
  // would call through a dangling pointer. The slot must already exist, so creation has to come
  // first.
  void ReplaceDefault(std::unique_ptr<AnimationBase> a) {
    m_animations[AnimationBase::DEFAULT] = std::move(a);
    m_activeAnimation = m_animations[AnimationBase::DEFAULT].get();
  }

  // What the object looked like when OnAwake ran.
  size_t animationsAtAwake = 99;
  // These starting values are the opposite of what the creation test expects (99 against 0, true
  // against false, false against true), so a hook that never ran cannot pass for a correct one.
  bool activeAnimationAtAwake = true;
  bool shineVisibleAtAwake = false;

 protected:
  // Takes its snapshot inside the hook because creation goes on afterwards: once Instantiate
  // returns, the default animation exists and the marker is hidden, and the earlier state can no
  // longer be seen.
  void OnAwake() override {
    g_calls.push_back("OnAwake");
    animationsAtAwake = m_animations.size();
    activeAnimationAtAwake = m_activeAnimation != nullptr;
    // Some tests use a template without a Shine child. The lookup then gives null and the flag
    // keeps its false.
    if (auto* shine = gameObject()->transform().Find("Shine")) shineVisibleAtAwake = shine->gameObject()->activeSelf();
  }
  void OnUpdate() override { g_calls.push_back("OnUpdate"); }
  void OnLateUpdate() override { g_calls.push_back("OnLateUpdate"); }
  void OnDestroyObject() override { g_calls.push_back("OnDestroyObject"); }
};

// googletest constructs a new fixture for each test, so the world starts afresh every time and
// only the global log has to be reset by hand.
class ObjectBaseTest : public testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }

  // A mirror-like template: the behaviour on the root, a renderer and an
  // animator beside it, the shine-circle emitter on a child.
  engine::GameObject* MakeTemplate(std::shared_ptr<engine::Material> material = nullptr) {
    auto* tpl = w.engine.CreateTemplate("Reflector");
    auto* shine = w.engine.CreateTemplate("Shine", &tpl->transform());
    auto* particle = shine->AddComponent<engine::ParticleSystem>();
    // Only the colour test passes a material. The renderer then shares it with the test, which
    // keeps its own pointer to compare against later.
    auto* renderer = tpl->AddComponent<engine::MeshRenderer>("mirror", std::move(material));
    auto* animator = tpl->AddComponent<engine::Animator>();
    // Idle is the state the animator rests in until something cross-fades, which the PlayAnimation
    // test relies on.
    animator->AddState("Idle");
    animator->AddState("Tap");
    auto* probe = tpl->AddComponent<Probe>();
    probe->SetKind(Veltrane::REFLECTOR);
    // These references point at parts of the template itself. Instantiating must redirect them to
    // the matching parts of the copy, or every copy would recolour and hide the template's parts.
    probe->SetRenderer(renderer);
    probe->SetAnimator(animator);
    probe->SetShineCircleParticle(particle);
    return tpl;
  }

  Probe* Make(const engine::GameObject* tpl) { return w.engine.Instantiate(*tpl)->GetComponent<Probe>(); }

  testing_support::World w;
};

TEST_F(ObjectBaseTest, CreationRunsOnAwakeThenDefaultAnimationThenHidesTheMarker) {
  auto* tpl = MakeTemplate();
  Probe* obj = Make(tpl);

  EXPECT_EQ(obj->Kind(), Veltrane::REFLECTOR);
  // A single entry also shows that adding the Probe to the template ran no OnAwake; the one logged
  // here belongs to the copy.
  EXPECT_EQ(g_calls, std::vector<std::string>{"OnAwake"});
  EXPECT_EQ(obj->animationsAtAwake, 0u) << "OnAwake runs before the animations exist";
  EXPECT_FALSE(obj->activeAnimationAtAwake);
  EXPECT_TRUE(obj->shineVisibleAtAwake) << "the marker is hidden after OnAwake";

  ASSERT_EQ(obj->animationCount(), 1u);
  EXPECT_NE(dynamic_cast<DefaultAnimation*>(obj->animation(0)), nullptr);
  EXPECT_EQ(obj->active(), obj->animation(0));

  engine::Transform* shine = obj->transform().Find("Shine");
  ASSERT_NE(shine, nullptr);
  EXPECT_FALSE(shine->gameObject()->activeSelf());
  EXPECT_TRUE(tpl->transform().Find("Shine")->gameObject()->activeSelf()) << "the template's own marker is untouched";

  // Probe overrides neither query, so these are the base's own answers. The game manager stays
  // null until Setup is called.
  EXPECT_FALSE(obj->CanReflect({0.f, 0.f, 1.f}));
  EXPECT_FALSE(obj->IsDriving());
  EXPECT_EQ(obj->GameMgrRef(), nullptr);
}

TEST_F(ObjectBaseTest, FramesRunOnUpdateThenTheAnimationThenOnLateUpdate) {
  Probe* obj = Make(MakeTemplate());
  obj->ReplaceDefault(std::make_unique<RecordingAnimation>());
  g_calls.clear();
  w.Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnUpdate", "anim.OnUpdate", "OnLateUpdate"}));

  g_calls.clear();
  // A delay of 0 leaves the object no further frame: after the step the log holds the destruction
  // alone, without OnUpdate or OnLateUpdate.
  obj->DestroySceneObject(0.f);
  w.Step();
  EXPECT_EQ(g_calls, std::vector<std::string>{"OnDestroyObject"});
}

TEST_F(ObjectBaseTest, DefaultAnimationNeverEndsAndNeverWarns) {
  Probe* obj = Make(MakeTemplate());
  AnimationBase* first = obj->active();
  engine::LogCapture log;
  // At 60 frames per second this is two seconds, far longer than the 15 frames of a whole tap
  // animation.
  w.Step(120);
  EXPECT_EQ(obj->active(), first);
  EXPECT_EQ(obj->animationCount(), 1u);
  // Silence also proves that an active animation was found on each frame, since UpdateAnimation
  // warns when there is none.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ObjectBaseTest, CopiesBuildTheirOwnAnimationsAndPointAtTheirOwnParts) {
  auto* tpl = MakeTemplate();
  Probe* a = Make(tpl);
  Probe* b = Make(tpl);
  EXPECT_NE(a->active(), b->active());

  // Copying a live object, too, gives the copy animations of its own.
  a->AddTapAnimation();
  // The source now holds two animations, the default and the tap. A count of 1 in the copy shows
  // that its list was built anew by its own creation and not taken over.
  auto* c = w.engine.Instantiate(*a->gameObject())->GetComponent<Probe>();
  EXPECT_EQ(c->animationCount(), 1u);
  EXPECT_NE(c->active(), a->active());
  EXPECT_EQ(c->Kind(), Veltrane::REFLECTOR);
  // The source goes before the copy is stepped, so a pointer in the copy that still led into the
  // source's animations would be left dangling and could not pass as a default animation.
  a->DestroySceneObject(0.f);
  w.Step(3);
  EXPECT_NE(dynamic_cast<DefaultAnimation*>(c->active()), nullptr);

  // The marker each copy hides is its own child.
  c->SetShineCircleParticleEnable(true);
  // Both markers start hidden. Only the one below c comes on, so the reference was redirected to
  // the copy's own child even though the source was a live object and not a template.
  EXPECT_TRUE(c->transform().Find("Shine")->gameObject()->activeSelf());
  EXPECT_FALSE(b->transform().Find("Shine")->gameObject()->activeSelf());
  EXPECT_NE(c->transform().Find("Shine")->gameObject()->GetComponent<engine::ParticleSystem>(), nullptr);
}

TEST_F(ObjectBaseTest, SetupKeepsTheGameManagerWithOrWithoutARecord) {
  auto* gm = w.engine.CreateGameObject("GameManager")->AddComponent<Veltrane::GameManager>();
  Probe* obj = Make(MakeTemplate());
  // A null record is an ordinary case: the stage manager passes null for blocks, mirrors and
  // focuses.
  obj->Setup(gm, nullptr);
  EXPECT_EQ(obj->GameMgrRef(), gm);
  Probe* other = Make(MakeTemplate());
  other->Setup(gm, std::make_shared<Veltrane::ObjectParam>());
  EXPECT_EQ(other->GameMgrRef(), gm);
}

TEST_F(ObjectBaseTest, VisibilityAndColourChangeOnlyTheObjectsOwnColorProperty) {
  struct Case {
    const char* what;
    engine::ShaderDescription shader;
    // True only for a property named exactly _Color; a shader that has just _BaseColor counts as
    // having no colour to change.
    bool hasColor;
  };
  // The four channels all differ, so a channel that is lost or swapped shows up in the comparison.
  const Color start{0.9f, 0.5f, 0.25f, 0.75f};
  const Case cases[] = {
      {"_Color", engine::ShaderDescription("lit").AddColor("_Color", start), true},
      {"_BaseColor only", engine::ShaderDescription("urp").AddColor("_BaseColor", start), false},
      {"no colour", engine::ShaderDescription("unlit").AddFloat("_Glow", 1.f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto asset = std::make_shared<engine::Material>(c.shader);
    auto* tpl = MakeTemplate(asset);
    Probe* obj = Make(tpl);
    Probe* neighbour = Make(tpl);
    auto* renderer = obj->gameObject()->GetComponent<engine::MeshRenderer>();
    engine::LogCapture log;

    // Asks the renderer for its material on every call. The first colour change gives the renderer
    // a material of its own, and a pointer fetched earlier would go on showing the unchanged
    // asset.
    auto expectMaterial = [&](const Color& color) {
      const engine::Material* mat = renderer->sharedMaterial().get();
      if (c.hasColor) {
        EXPECT_EQ(mat->GetColor("_Color"), color);
      } else {
        // Without _Color a change must leave no trace: the property is not added, and what the
        // shader does have keeps the asset's value.
        EXPECT_FALSE(mat->HasProperty("_Color"));
        EXPECT_EQ(mat->GetColor("_BaseColor"), asset->GetColor("_BaseColor"));
        EXPECT_EQ(mat->GetFloat("_Glow"), asset->GetFloat("_Glow"));
      }
    };
    // The calls build on one another. Visibility and alpha touch only the fourth channel, so 0.9,
    // 0.5 and 0.25 last until SetColor replaces everything. Showing the object again sets alpha to
    // 1, not back to the starting 0.75.
    obj->SetVisible(false);
    expectMaterial({0.9f, 0.5f, 0.25f, 0.f});
    obj->SetVisible(true);
    expectMaterial({0.9f, 0.5f, 0.25f, 1.f});
    obj->SetAlpha(0.3f);
    expectMaterial({0.9f, 0.5f, 0.25f, 0.3f});
    obj->SetColor({0.f, 1.f, 0.f, 1.f});
    expectMaterial({0.f, 1.f, 0.f, 1.f});

    // Neither the shared asset nor another object using it changed.
    EXPECT_EQ(asset->mainColor(), asset->mainColorID() >= 0 ? start : Color::Clear());
    // The neighbour still holds the very same asset pointer, so the material made for obj is used
    // by obj's renderer alone.
    EXPECT_EQ(neighbour->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial(), asset);
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(ObjectBaseTest, ColourWithoutARendererWarnsAndAlphaWithoutOneIsSilent) {
  auto* tpl = w.engine.CreateTemplate("Bare");
  tpl->AddComponent<Probe>();
  Probe* obj = Make(tpl);
  engine::LogCapture log;
  obj->SetVisible(false);
  obj->SetAlpha(0.5f);
  EXPECT_TRUE(log.lines().empty());
  obj->SetColor(Color::White());
  EXPECT_EQ(log.Count("Warning - ObjectBase::SetColor() - Renderer is null..."), 1);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ObjectBaseTest, PlayAnimationCrossFadesOnlyWithAnAnimatorAndAName) {
  struct Case {
    const char* what;
    bool withAnimator;
    const char* name;
    const char* expectState;  // null: no animator to look at
  };
  const Case cases[] = {
      {"named state", true, "Tap", "Tap"},
      {"empty name", true, "", "Idle"},
      {"no animator", false, "Tap", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tpl = MakeTemplate();
    // Clears the reference on the template before copying, while the animator component stays in
    // place. The copy thus has an animator that it does not know of, and the test can check that
    // it is left alone.
    if (!c.withAnimator) tpl->GetComponent<Probe>()->SetAnimator(nullptr);
    Probe* obj = Make(tpl);
    engine::LogCapture log;
    obj->PlayAnimation(c.name, 0.2f);
    auto* animator = obj->gameObject()->GetComponent<engine::Animator>();
    if (c.expectState) {
      EXPECT_EQ(animator->currentState(), c.expectState);
      // With an empty name no cross-fade starts, so the duration stays 0 although 0.2 was passed
      // in.
      EXPECT_FLOAT_EQ(animator->transitionDuration(), std::string(c.name).empty() ? 0.f : 0.2f);
    } else {
      EXPECT_EQ(animator->currentState(), "Idle") << "an animator the object does not know stays put";
    }
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(ObjectBaseTest, MissingAnimationsWarnAndKeepTheObjectRunning) {
  Probe* obj = Make(MakeTemplate());
  AnimationBase* def = obj->active();
  engine::LogCapture log;

  // No object registers a tap animation: asking for one changes nothing.
  obj->ChangeAnimation(AnimationBase::DEFAULT_TAP);
  EXPECT_EQ(log.Count("Warning - ObjectBase::ChangeAnimation() - NewAnimation is null..."), 1);
  EXPECT_EQ(obj->active(), def);
  w.Step();
  // Still one line after a frame: the refused change left the default animation running, so the
  // update had nothing to add.
  EXPECT_EQ(log.lines().size(), 1u);

  // An empty slot: the object is left without an animation and says so
  // every frame until it gets one.
  obj->AddEmptySlot();
  // The slot now exists but holds null. The same warning appears, yet this time the change goes
  // through and the active animation becomes null.
  obj->ChangeAnimation(AnimationBase::DEFAULT_TAP);
  EXPECT_EQ(log.Count("Warning - ObjectBase::ChangeAnimation() - NewAnimation is null..."), 2);
  EXPECT_EQ(obj->active(), nullptr);
  w.Step(3);
  EXPECT_EQ(log.Count("Warning - ObjectBase::UpdateAnimation() - ActiveAnimation is null..."), 3);
  obj->ChangeAnimation(AnimationBase::DEFAULT);
  w.Step();
  // The total stays at 3 after one more frame, so going back to the default ends the warnings.
  EXPECT_EQ(log.Count("Warning - ObjectBase::UpdateAnimation() - ActiveAnimation is null..."), 3);
}

// A phase lasts 0.08 s. Four frames make 4/60 = 0.0667 s and five make 0.0833 s, so each phase
// ends on its fifth frame. The excess of 0.0033 s is not carried over: frame 6 stands exactly 1/60
// s into the second phase, at 0.8 + 0.4 × 0.2083 = 0.8833.
TEST_F(ObjectBaseTest, TapAnimationTakesFiveFramesPerPhaseAtSixtyFps) {
  Probe* obj = Make(MakeTemplate());
  DefaultTapAnimation* tap = obj->AddTapAnimation();
  // An uneven scale shows that the animation sets absolute values and does not multiply: after the
  // first frame all three axes read about 0.958, whatever they were before.
  obj->transform().SetLocalScale({2.f, 3.f, 4.f});
  obj->ChangeAnimation(AnimationBase::DEFAULT_TAP);
  EXPECT_EQ(tap->sequence(), DefaultTapAnimation::SCALE_DOWN);

  struct Frame {
    int frame;
    float scale;
    DefaultTapAnimation::E_SEQUENCE after;
  };
  // Linear easing: phase time k/60 of 0.08 s.
  const Frame frames[] = {
      {1, 1.f - 0.2f * (1.f / 60.f) / 0.08f, DefaultTapAnimation::SCALE_DOWN},
      {4, 1.f - 0.2f * (4.f / 60.f) / 0.08f, DefaultTapAnimation::SCALE_DOWN},
      {5, 0.8f, DefaultTapAnimation::SCALE_UP},
      {6, 0.8f + 0.4f * (1.f / 60.f) / 0.08f, DefaultTapAnimation::SCALE_UP},
      {9, 0.8f + 0.4f * (4.f / 60.f) / 0.08f, DefaultTapAnimation::SCALE_UP},
      {10, 1.2f, DefaultTapAnimation::BOUND},
      {14, 1.2f - 0.2f * (4.f / 60.f) / 0.08f, DefaultTapAnimation::BOUND},
      {15, 1.f, DefaultTapAnimation::_IDLE},
  };
  int done = 0;
  for (const Frame& f : frames) {
    // Frame numbers count from the start of the tap, so only the difference is stepped: from frame
    // 6 to frame 9 that is three steps.
    w.Step(f.frame - done);
    done = f.frame;
    SCOPED_TRACE("frame " + std::to_string(f.frame));
    const engine::Vector3 s = obj->transform().localScale();
    EXPECT_NEAR(s.x, f.scale, 1e-5f);
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.x, s.z);
    EXPECT_EQ(tap->sequence(), f.after);
    // On frame 15 the object has already gone back to its default animation, which is checked
    // after the loop.
    if (f.frame < 15) {
      EXPECT_EQ(obj->active(), tap);
    }
  }
  EXPECT_TRUE(tap->done());
  EXPECT_FLOAT_EQ(tap->timer(), 0.f);
  EXPECT_EQ(obj->active(), obj->animation(AnimationBase::DEFAULT)) << "back to the default animation";

  // A second tap runs the whole bounce again.
  obj->ChangeAnimation(AnimationBase::DEFAULT_TAP);
  EXPECT_FALSE(tap->done());
  // Fourteen frames leave the last phase one frame short and the fifteenth ends it. The second run
  // takes as long as the first, so no time or phase was left over.
  w.Step(14);
  EXPECT_EQ(obj->active(), tap);
  w.Step();
  EXPECT_EQ(obj->active(), obj->animation(AnimationBase::DEFAULT));
  EXPECT_NEAR(obj->transform().localScale().x, 1.f, 1e-5f);
}

TEST_F(ObjectBaseTest, OneLongFrameEndsAPhaseAtItsEndScale) {
  Probe* obj = Make(MakeTemplate());
  DefaultTapAnimation* tap = obj->AddTapAnimation();
  obj->ChangeAnimation(AnimationBase::DEFAULT_TAP);
  const float ends[] = {0.8f, 1.2f, 1.f};
  const DefaultTapAnimation::E_SEQUENCE next[] = {DefaultTapAnimation::SCALE_UP, DefaultTapAnimation::BOUND,
                                                  DefaultTapAnimation::_IDLE};
  for (int i = 0; i < 3; ++i) {
    // 0.1 s is longer than a phase, yet each step ends just one: the scale stops at the phase's
    // end value and the extra 0.02 s is dropped, as the timer at 0 shows.
    w.engine.Step(0.1f);
    EXPECT_NEAR(obj->transform().localScale().x, ends[i], 1e-5f) << "phase " << i;
    EXPECT_EQ(tap->sequence(), next[i]);
    EXPECT_FLOAT_EQ(tap->timer(), 0.f);
  }
  EXPECT_EQ(obj->active(), obj->animation(AnimationBase::DEFAULT));
  // Idle steps leave the scale alone.
  obj->transform().SetLocalScale({3.f, 3.f, 3.f});
  // Called directly because the object is back on its default animation and a step would no longer
  // reach this one.
  EXPECT_TRUE(tap->OnUpdate(obj));
  EXPECT_EQ(obj->transform().localScale(), engine::Vector3(3.f));
}

TEST_F(ObjectBaseTest, ShineMarkerAndActivationFollowTheirSwitches) {
  Probe* obj = Make(MakeTemplate());
  engine::GameObject* shine = obj->transform().Find("Shine")->gameObject();
  auto* particle = shine->GetComponent<engine::ParticleSystem>();
  obj->SetShineCircleParticleEnable(true);
  EXPECT_TRUE(shine->activeSelf());
  EXPECT_TRUE(particle->isPlaying()) << "the emitter wakes and plays when first shown";
  obj->SetupShineCircleParticle(false);
  EXPECT_TRUE(shine->activeSelf()) << "the base's SetupShineCircleParticle does nothing";
  obj->SetShineCircleParticleEnable(false);
  EXPECT_FALSE(shine->activeSelf());

  obj->SetActive(false);
  EXPECT_FALSE(obj->gameObject()->activeSelf());
  g_calls.clear();
  w.Step();
  EXPECT_TRUE(g_calls.empty()) << "an inactive object gets no frames";

  auto* bare = w.engine.CreateTemplate("Bare");
  bare->AddComponent<Probe>();
  Probe* plain = Make(bare);
  engine::LogCapture log;
  // Without an emitter the switch does nothing and, unlike SetColor without a renderer, gives no
  // warning.
  plain->SetShineCircleParticleEnable(true);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(plain->gameObject()->activeSelf());
}

TEST_F(ObjectBaseTest, DestroySceneObjectWaitsTheGivenTime) {
  Probe* obj = Make(MakeTemplate());
  // The reference turns false once its object is destroyed, which a raw pointer could not show.
  // After that obj must not be touched, so the last check reads the log instead.
  engine::Ref<engine::GameObject> ref(obj->gameObject());
  obj->DestroySceneObject(0.5f);
  // 29/60 s = 0.483 s is short of the delay and 31/60 s = 0.517 s is past it. Frame 30 falls on
  // 0.5 s itself, where rounding could decide, so nothing is checked there.
  w.Step(29);
  EXPECT_TRUE(ref);
  w.Step(2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g_calls.back(), "OnDestroyObject");
}

}  // namespace
