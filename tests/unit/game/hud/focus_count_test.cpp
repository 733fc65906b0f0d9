#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/focus_count_ui_controller.h"
#include "game/hud/focus_icon.h"
#include "game/hud/icon_row_layout.h"
#include "game/play/game_manager.h"
#include "support/alloc_counter.h"
#include "support/world.h"

namespace {

using namespace Veltrane;
using engine::Color;
using L = LaserTypes;

constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.f};
constexpr Color kRed{1.f, 0.f, 0.f, 1.f};
constexpr Color kBlue{0.f, 0.f, 1.f, 1.f};
constexpr Color kGreen{0.f, 1.f, 0.f, 1.f};
constexpr Color kYellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};

// A header canvas with an icon container and a controller whose template
// is built the way the game's icon is: image with a "_MainColor" material
// and a FocusIcon on the root.
class FocusCountTest : public ::testing::Test {
 protected:
  FocusCountTest() {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w.engine, "Canvas");
    content = engine::ui::CreateUiObject(w.engine, "Content", &canvas->transform());
    iconTemplate = MakeIconTemplate(true, true);
    ui = w.engine.CreateGameObject("FocusCount")->AddComponent<FocusCountUIController>();
    ui->SetFocusIconTemplate(iconTemplate);
    ui->SetFocusIconContent(&content->transform());
  }

  engine::GameObject* MakeIconTemplate(bool image, bool material) {
    engine::GameObject* tpl = w.engine.CreateTemplate("FocusIcon");
    tpl->AddComponent<engine::ui::RectTransform>();
    if (image) {
      auto* img = tpl->AddComponent<engine::ui::Image>();
      if (material)
        img->SetMaterial(std::make_shared<engine::Material>(
            engine::ShaderDescription("UI").AddColor("_MainColor", Color::White())));
    }
    tpl->AddComponent<FocusIcon>();
    // A template placed oddly: created icons must not inherit this.
    tpl->transform().SetLocalPosition({40.f, -7.f, 3.f});
    tpl->transform().SetLocalScale(engine::Vector3(2.f));
    return tpl;
  }

  void MakeIcons(int n) {
    for (int i = 0; i < n; ++i) ui->CreateFocusIcon();
  }

  Color ColorOf(int index) const { return ui->icon(index)->iconImage()->material()->GetColor("_MainColor"); }
  float ScaleOf(int index) const { return ui->icon(index)->transform().localScale().x; }

  testing_support::World w;
  engine::ui::RectTransform* content = nullptr;
  engine::GameObject* iconTemplate = nullptr;
  FocusCountUIController* ui = nullptr;
};

TEST_F(FocusCountTest, CreatedIconsAreGreySeparateAndPlacedUnderTheContainer) {
  engine::LogCapture log;
  MakeIcons(3);
  ASSERT_EQ(ui->iconCount(), 3);
  EXPECT_TRUE(log.lines().empty());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    FocusIcon* icon = ui->icon(i);
    EXPECT_EQ(icon->transform().parent(), &content->transform());
    EXPECT_EQ(icon->transform().localPosition(), engine::Vector3(0.f));
    EXPECT_EQ(icon->transform().localScale(), engine::Vector3(1.f));
    EXPECT_FALSE(icon->IsActive());
    EXPECT_EQ(ColorOf(i), kGrey);
  }
  // Each icon tints its own copy: neither the template's material nor a
  // sibling's changes with it.
  const auto& shared = iconTemplate->GetComponent<engine::ui::Image>()->material();
  EXPECT_NE(ui->icon(0)->iconImage()->material(), shared);
  EXPECT_NE(ui->icon(0)->iconImage()->material(), ui->icon(1)->iconImage()->material());
  EXPECT_EQ(shared->GetColor("_MainColor"), Color::White());
}

// Icons go to targets in the order they are first lit, a target keeps its
// icon through dark spells and colour changes, and requests beyond the icons
// are refused.
TEST_F(FocusCountTest, IconsAreHandedOutInFirstLitOrderAndKept) {
  MakeIcons(3);
  engine::LogCapture log;
  const int third = ui->SetIconColor(L::GREEN, -1);  // the third target lights first
  EXPECT_EQ(third, 0);
  EXPECT_EQ(ColorOf(0), kGreen);
  EXPECT_TRUE(ui->icon(0)->IsActive());
  const int first = ui->SetIconColor(L::BLUE, -1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ColorOf(1), kBlue);
  EXPECT_EQ(ColorOf(2), kGrey);

  // Relit by a red laser: same icon, new colour.
  EXPECT_EQ(ui->SetIconColor(L::RED, third), 0);
  EXPECT_EQ(ColorOf(0), kRed);

  ui->SetInactiveIcon(third);
  EXPECT_EQ(ColorOf(0), kGrey);
  EXPECT_FALSE(ui->icon(0)->IsActive());
  EXPECT_EQ(ui->SetIconColor(L::YELLOW, third), 0);
  EXPECT_EQ(ColorOf(0), kYellow);
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(ui->SetIconColor(L::RED, -1), 2);
  const std::string oob = "Warning - FocusCountUIController::SetIconColor() - Index is out of range...";
  EXPECT_EQ(ui->SetIconColor(L::RED, -1), -1);  // a fourth lit target, three icons
  EXPECT_EQ(ui->SetIconColor(L::RED, 3), -1);
  EXPECT_EQ(log.Count(oob), 2);
  EXPECT_EQ(log.lines().size(), 2u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ColorOf(i), i == 1 ? kBlue : (i == 0 ? kYellow : kRed));
}

TEST_F(FocusCountTest, EachLaserTypeTakesItsColourAndUnknownTypesChangeNothing) {
  MakeIcons(1);
  struct Case {
    int type;
    Color expected;
  };
  // Orange defaults to yellow and purple to red.
  const std::vector<Case> cases = {{L::RED, kRed},       {L::BLUE, kBlue},      {L::GREEN, kGreen},
                                   {L::YELLOW, kYellow}, {L::ORANGE, kYellow},  {L::PURPLE, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ui->SetInactiveIcon(0);
    EXPECT_EQ(ui->SetIconColor(static_cast<L::LASER_TYPE>(c.type), 0), 0);
    EXPECT_EQ(ColorOf(0), c.expected);
    EXPECT_TRUE(ui->icon(0)->IsActive());
  }

  ui->SetInactiveIcon(0);
  engine::LogCapture log;
  EXPECT_EQ(ui->SetIconColor(static_cast<L::LASER_TYPE>(6), 0), 0);
  EXPECT_EQ(ColorOf(0), kGrey);
  EXPECT_FALSE(ui->icon(0)->IsActive());
  EXPECT_TRUE(log.lines().empty());

  // The scene's colours replace the defaults.
  const Color teal{0.f, 0.5f, 0.5f, 1.f}, dim{0.2f, 0.2f, 0.2f, 1.f};
  ui->SetOrange(teal);
  ui->SetInactiveColor(dim);
  ui->SetIconColor(L::ORANGE, 0);
  EXPECT_EQ(ColorOf(0), teal);
  ui->SetInactiveIcon(0);
  EXPECT_EQ(ColorOf(0), dim);
}

TEST_F(FocusCountTest, CreateWarnsAndSkipsWhatItCannotMake) {
  struct Case {
    const char* name;
    bool clearTemplate, clearContent, withFocusIcon, image, material;
    std::vector<std::string> warnings;
    bool kept;  // the icon joins the list
  };
  const std::string pre = "Warning - FocusCountUIController::CreateFocusIcon() - ";
  const std::vector<Case> cases = {
      {"no template", true, false, true, true, true, {pre + "Focus Icon Template is null..."}, false},
      {"no container", false, true, true, true, true, {pre + "Focus Icon Content is null..."}, false},
      {"template without icon", false, false, false, true, true, {pre + "Focus Icon is null..."}, false},
      {"icon without image",
       false,
       false,
       true,
       false,
       false,
       {"Warning - FocusIcon::Setup() - Image Component is not attached...",
        "Warning - FocusIcon::SetIconColor() - Icon Image is null..."},
       true},
      {"image without material",
       false,
       false,
       true,
       true,
       false,
       {"Warning - FocusIcon::SetIconColor() - Icon Image Material is null..."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* ctl = w.engine.CreateGameObject("Counter")->AddComponent<FocusCountUIController>();
    engine::GameObject* tpl = iconTemplate;
    if (!c.withFocusIcon) {
      tpl = w.engine.CreateTemplate("Bare");
      tpl->AddComponent<engine::ui::Image>();
    } else if (!c.image || !c.material) {
      tpl = MakeIconTemplate(c.image, c.material);
    }
    if (!c.clearTemplate) ctl->SetFocusIconTemplate(tpl);
    if (!c.clearContent) ctl->SetFocusIconContent(&content->transform());
    const int before = content->transform().childCount();
    engine::LogCapture log;
    ctl->CreateFocusIcon();
    ASSERT_EQ(log.lines().size(), c.warnings.size());
    for (size_t i = 0; i < c.warnings.size(); ++i) EXPECT_EQ(log.lines()[i].text, c.warnings[i]);
    EXPECT_EQ(ctl->iconCount(), c.kept ? 1 : 0);
    if (c.clearTemplate || c.clearContent) {
      EXPECT_EQ(content->transform().childCount(), before);
    }
  }
  // The imageless icon's object is dropped at the end of the frame; its
  // slot stays, and requests for it are answered without touching it.
  w.Step();
  EXPECT_EQ(content->transform().childCount(), 2);  // the bare one and the one without material
}

// The pulse is half a sine wave at 30 rad/s from the resting scale 1 to 1.5
// and back, ending at exactly 1; a request during a pulse starts it over.
TEST_F(FocusCountTest, PulseRisesToItsTopAndEndsAtRestAndRestarts) {
  MakeIcons(2);
  w.Step();  // the icons start
  ui->RequestScaling(0);
  const float dt = 1.f / 60.f;
  float maxSeen = 0.f;
  int frames = 0;
  while (ui->icon(0)->isUpdateScaling() && frames < 60) {
    w.Step();
    ++frames;
    const float a = std::sin(frames * dt * FocusIcon::m_kScalingSpeedRate);
    SCOPED_TRACE(frames);
    EXPECT_NEAR(ScaleOf(0), a > 0.f ? 1.f + 0.5f * a : 1.f, 1e-4f);
    EXPECT_EQ(ui->icon(0)->transform().localScale(), engine::Vector3(ScaleOf(0)));
    maxSeen = std::max(maxSeen, ScaleOf(0));
  }
  // sin(n / 2) first turns negative at n = 7: pi / 30 s at 60 frames a second.
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(ScaleOf(0), 1.f);
  EXPECT_GT(maxSeen, 1.49f);
  EXPECT_EQ(ScaleOf(1), 1.f);  // only the requested icon pulsed

  ui->RequestScaling(1);
  w.Step(3);
  const float high = ScaleOf(1);
  EXPECT_NEAR(high, 1.f + 0.5f * std::sin(1.5f), 1e-4f);
  ui->RequestScaling(1);
  w.Step();
  EXPECT_NEAR(ScaleOf(1), 1.f + 0.5f * std::sin(0.5f), 1e-4f);

  // A grey icon pulses as well.
  ui->SetInactiveIcon(0);
  ui->RequestScaling(0);
  w.Step();
  EXPECT_GT(ScaleOf(0), 1.f);
}

TEST_F(FocusCountTest, RequestsForIconsThatDoNotExistWarn) {
  MakeIcons(2);
  const std::string scaling = "Warning - FocusCountUIController::RequestScaling() - Index is out of range...";
  // Greying names the colouring operation, as the game's log always has.
  const std::string grey = "Warning - FocusCountUIController::SetIconColor() - Index is out of range...";
  engine::LogCapture log;
  for (int index : {-1, 2}) {
    ui->RequestScaling(index);
    ui->SetInactiveIcon(index);
  }
  EXPECT_EQ(log.Count(scaling), 2);
  EXPECT_EQ(log.Count(grey), 2);
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_FALSE(ui->icon(0)->isUpdateScaling());
  EXPECT_FALSE(ui->icon(1)->isUpdateScaling());
}

// A lit target colours its icon every frame and pulses now and then: none
// of that may allocate.
TEST_F(FocusCountTest, PulsesAndColouringAllocateNothingPerFrame) {
  MakeIcons(3);
  w.Step();
  ui->RequestScaling(0);
  w.Step();
  testing_support::AllocationCount count;
  for (int frame = 0; frame < 30; ++frame) {
    if (frame % 5 == 0) ui->RequestScaling(frame % 3);
    ui->SetIconColor(frame % 2 ? L::RED : L::GREEN, 0);
    ui->SetInactiveIcon(1);
    w.Step();
  }
  EXPECT_EQ(count.Stop(), 0);
}

TEST_F(FocusCountTest, RowLayoutPutsActiveIconsSideBySide) {
  auto* row = content->gameObject()->AddComponent<IconRowLayout>();
  row->SetSpacing(60.f);
  MakeIcons(4);
  ui->icon(1)->gameObject()->SetActive(false);
  w.Step();
  EXPECT_FLOAT_EQ(ui->icon(0)->transform().localPosition().x, -60.f);
  EXPECT_FLOAT_EQ(ui->icon(2)->transform().localPosition().x, 0.f);
  EXPECT_FLOAT_EQ(ui->icon(3)->transform().localPosition().x, 60.f);
  EXPECT_FLOAT_EQ(ui->icon(3)->transform().localPosition().y, 0.f);
}

class GameManagerIconTest : public FocusCountTest {
 protected:
  GameManagerIconTest() { gm->SetHeaderUI(w.engine.CreateGameObject("Header")); }
  GameManager* gm = w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
};

TEST_F(GameManagerIconTest, WithoutAControllerEveryRequestWarnsAndNoIconIsGiven) {
  engine::LogCapture log;
  gm->CreateFocusIcon();
  EXPECT_EQ(gm->SetFocusIconColor(L::RED, -1), -1);
  gm->RequestFocusIconScaling(0);
  gm->SetFocusIconInactive(0);
  const std::vector<std::string> expected = {
      // Creating names the colouring operation, as the game's log always has.
      "Warning - GameManager::SetFocusIconColor() - FocusCountUIController is null...",
      "Warning - GameManager::SetFocusIconColor() - FocusCountUIController is null...",
      "Warning - GameManager::RequestFocusIconScaling() - FocusCountUIController is null...",
      "Warning - GameManager::SetFocusIconInactive() - FocusCountUIController is null...",
  };
  ASSERT_EQ(log.lines().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.lines()[i].text, expected[i]);
    EXPECT_EQ(log.lines()[i].level, engine::LogLevel::Warning);
  }
  EXPECT_EQ(ui->iconCount(), 0);
}

TEST_F(GameManagerIconTest, WithAControllerRequestsReachTheIconsQuietly) {
  gm->SetFocusCountUIController(ui);
  engine::LogCapture log;
  gm->CreateFocusIcon();
  gm->CreateFocusIcon();
  ASSERT_EQ(ui->iconCount(), 2);
  w.Step();
  EXPECT_EQ(gm->SetFocusIconColor(L::BLUE, -1), 0);
  EXPECT_EQ(gm->SetFocusIconColor(L::GREEN, 0), 0);
  EXPECT_EQ(ColorOf(0), kGreen);
  gm->RequestFocusIconScaling(0);
  w.Step();
  EXPECT_GT(ScaleOf(0), 1.f);
  gm->SetFocusIconInactive(0);
  EXPECT_EQ(ColorOf(0), kGrey);
  EXPECT_TRUE(log.lines().empty());

  // The controller's answer is passed on, refusals included.
  EXPECT_EQ(gm->SetFocusIconColor(L::RED, 5), -1);
  EXPECT_EQ(log.Count("Warning - FocusCountUIController::SetIconColor() - Index is out of range..."), 1);

  // Once the controller is gone the manager treats it as missing.
  w.engine.Destroy(ui->gameObject());
  w.Step();
  log.Clear();
  EXPECT_EQ(gm->SetFocusIconColor(L::RED, 1), -1);
  EXPECT_EQ(log.Count("Warning - GameManager::SetFocusIconColor() - FocusCountUIController is null..."), 1);
}

}  // namespace
