// glintmaze-editor: the designers' stage editor. A window shows the stage
// chosen from the list, built live with the game's objects (beams trace,
// carriers move); the designer orbits the view (left drag) and zooms
// (wheel), selects an object with a left click, drives a carrier with a
// right click, moves, turns and retunes the selection, adds and deletes
// objects, and saves the stage, the stage table and new save keys.
#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/png_file.h"
#include "content/game_scene.h"
#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_list.h"
#include "engine/render/texture_library.h"
#include "engine/ui/selectable.h"
#include "game/editor/edit_scene.h"
#include "game/editor/stage_select_button.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/play/object_base.h"
#include "game/stage/assets_dir.h"
#include "imgui.h"
#include "imgui_freetype.h"
#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "tools/editor/editor_scene.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;
using Veltrane::OBJECT_KIND;
using Dir = Veltrane::PlacementRotateTableContainer::POSITION_DIR;

// The grid the stages are laid out on.
constexpr float kGridStep = 2.f;

// Written to stdout for --help; bad options print a line of their own to stderr instead. The keys
// and steps named here restate what Key and kGridStep do, so a change there has to be made here
// too.
void PrintUsage(FILE* out) {
  std::fputs(
      "Usage: glintmaze-editor [options]\n"
      "  --assets DIR          the data folder holding Resources/ (default: the game's)\n"
      "  --stage L-S           open stage S of level L (both from 1)\n"
      "  --window WxH          window size in pixels (default 1280x800)\n"
      "  --screenshot PATH     save a PNG of the window after --frames frames (default 60)\n"
      "                        and quit\n"
      "  --frames N            frames to run before the screenshot\n"
      "  --help                show this help\n"
      "\n"
      "In the view: left drag orbits, the wheel zooms, a left click selects, a right\n"
      "click drives a carrier. Keys: A/D, Q/E, S/W move the selection along x, y, z by\n"
      "one grid step; R turns it 90 degrees about y (Shift: 45); Delete removes it;\n"
      "Ctrl+S saves the stage.\n",
      out);
}

// Accepts a string that is entirely a decimal number from 0 to 100000000: "12" gives 12, while "",
// "12x" and "-1" are refused. The upper bound keeps the cast within int and also catches strtol's
// saturated result on overflow. On failure out keeps its old value.
bool ParseInt(const char* s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (!s[0] || *end || v < 0 || v > 100000000) return false;
  out = static_cast<int>(v);
  return true;
}

// Level and stage count from 0 here, and -1 means no stage was asked for. An empty assets path is
// replaced by the game's own folder, and an empty screenshot path means an ordinary interactive
// run.
struct Options {
  fs::path assets;
  int level = -1, stage = -1;
  int width = 1280, height = 800;
  std::string screenshot;
  int frames = 60;
};

// The results are string literals, so the ImGui list callbacks can hand the pointers on without
// owning any storage.
const char* KindName(OBJECT_KIND kind) {
  switch (kind) {
    case Veltrane::_NONE: return "nothing";
    case Veltrane::LASER_LAUNCHER: return "Laser launcher";
    case Veltrane::REFLECTOR: return "Reflector";
    case Veltrane::FOCUS: return "Focus";
    case Veltrane::BLOCK: return "Block";
    case Veltrane::THROUGH_BLOCK: return "Through-block";
    case Veltrane::MOVE_CONTAINER: return "Move container";
    case Veltrane::ROTATE_CONTAINER: return "Rotate container";
    case Veltrane::ROTATE_TABLE_CONTAINER: return "Rotate table";
    default: return "?";
  }
}

// The order is that of the Add list, and m_addKind is an index into it, so reordering also changes
// which kind is preselected.
constexpr std::array<OBJECT_KIND, 8> kPlaceable = {
    Veltrane::BLOCK,          Veltrane::THROUGH_BLOCK,    Veltrane::REFLECTOR,       Veltrane::FOCUS,
    Veltrane::LASER_LAUNCHER, Veltrane::MOVE_CONTAINER,   Veltrane::ROTATE_CONTAINER, Veltrane::ROTATE_TABLE_CONTAINER};
// What a carrier may hold.
constexpr std::array<OBJECT_KIND, 6> kCarriable = {Veltrane::_NONE,  Veltrane::LASER_LAUNCHER, Veltrane::REFLECTOR,
                                                    Veltrane::FOCUS, Veltrane::BLOCK,          Veltrane::THROUGH_BLOCK};
// Indexed by the launcher's numeric laser type, which DrawObjectPanel casts to and from the list
// index, so the order has to follow that enum.
constexpr std::array<const char*, 6> kColourNames = {"Red", "Blue", "Green", "Yellow", "Orange", "Purple"};
// Indexed by the numeric POSITION_DIR; the panel walks it from FRONT to BOTTOM, so names and enum
// have to stay in step.
constexpr std::array<const char*, 7> kSideNames = {"-", "Front", "Back", "Left", "Right", "Top", "Bottom"};

// The view: an orbit about the world origin.
struct Orbit {
  float pitch = 45.f;
  float yaw = 0.f;
  float distance = 26.f;

  // The rotation is set first because forward() is read from it; stepping back along forward then
  // keeps the origin in the middle of the view. With pitch and yaw 0 and distance 26 the camera
  // stands at (0, 0, -26), looking along +z.
  void Place(engine::Camera& camera) const {
    engine::Transform& t = camera.transform();
    t.SetRotation(engine::Math::Euler(pitch, yaw, 0.f));
    t.SetPosition(-t.forward() * distance);
  }
  // Takes over the stage's starting pitch and yaw; rotate.z is ignored, since the orbit has no
  // roll.
  void FromStage(const Veltrane::StageData& stage) {
    pitch = stage.rotate.x;
    yaw = stage.rotate.y;
    // A camera type outside the table, a negative one included because the cast makes it huge,
    // falls back to 26, which gives a distance of 0.75 * 26 = 19.5.
    const auto i = static_cast<size_t>(stage.cameraType);
    // A landscape window shows more across than the portrait game screen.
    distance = 0.75f * (i < content::kCameraDistances.size() ? content::kCameraDistances[i] : 26.f);
  }
};

// Turns window events and panel clicks into calls on the EditScene, which does the editing and
// writing. Each frame expects HandleEvent for the events, then the engine step, then AfterStep,
// then DrawUi. It keeps a reference to the engine, which therefore has to outlive it.
class EditorApp {
 public:
  EditorApp(engine::Engine& engine, editor::EditorScene scene) : m_engine(engine), m_scene(scene) {}

  // Stage `stage` of level `level`, both from 0.
  bool OpenStage(int level, int stage) {
    const auto& table = m_scene.editor->stageDataList();
    // Tested before the loop below, which indexes table->level without a bounds check of its own.
    if (!table || !table->ExistStageData(level, stage)) return false;
    // The list is flat across levels, so the stages of the earlier levels are added up: with 10
    // stages in level 0, stage 3 of level 1 is node 13. DrawStageList counts in the same order.
    int flat = stage;
    for (int l = 0; l < level; ++l) flat += static_cast<int>(table->level[static_cast<size_t>(l)].stageData.size());
    OpenStage(flat);
    return true;
  }

  // Opens a stage by firing the click handler of its button in the scene's list, so the command
  // line and the panel share one path. An index outside the list changes nothing, not even the
  // selection.
  void OpenStage(int flat) {
    const auto& nodes = m_scene.editor->stageListViewNodes();
    if (flat < 0 || static_cast<size_t>(flat) >= nodes.size()) return;
    if (engine::GameObject* node = nodes[static_cast<size_t>(flat)].Get())
      if (auto* button = node->GetComponent<engine::ui::Button>()) button->onClick().Invoke();
    // The selection belonged to the stage shown until now.
    m_selected = nullptr;
  }

  // After each frame's update: a newly built stage brings its own view.
  void AfterStep() {
    const auto& stage = m_scene.editor->activeStageData();
    // Stages are told apart by address. While the same one stays active, the designer's orbit is
    // left alone; a null stage is remembered too, so opening one after it sets the view afresh.
    if (stage.get() != m_viewedStage) {
      m_viewedStage = stage.get();
      if (stage) m_orbit.FromStage(*stage);
    }
    // Done every frame, since drags and the wheel change only m_orbit and the camera follows it
    // here.
    m_orbit.Place(*m_scene.camera);
  }

  // A click is decided on release: the press records button and place, movement may turn it into a
  // drag, and a release without a drag selects or taps. SDL reports positions in window units, and
  // pixelScale converts them to drawable pixels.
  void HandleEvent(const SDL_Event& ev, float pixelScale) {
    ImGuiIO& io = ImGui::GetIO();
    switch (ev.type) {
      case SDL_MOUSEBUTTONDOWN:
        // A press on a panel is not recorded, so its release finds no matching m_pressButton and
        // does not reach the scene behind the panel.
        if (io.WantCaptureMouse) break;
        if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT) {
          m_pressButton = ev.button.button;
          m_pressX = ev.button.x;
          m_pressY = ev.button.y;
          m_dragged = false;
        }
        break;
      case SDL_MOUSEMOTION:
        // Only the left button can start a drag, so a right click still taps if the mouse moved
        // while it was held.
        if (m_pressButton != SDL_BUTTON_LEFT) break;
        // Across and down are summed: a shift of 2 and 2 is still a click, one of 3 and 2 is a
        // drag. The flag stays set until the next press, so returning to the start does not select
        // anything.
        if (std::abs(ev.motion.x - m_pressX) + std::abs(ev.motion.y - m_pressY) > 4) m_dragged = true;
        if (m_dragged) {
          // 0.4 degrees per window unit, so a 100 unit sweep turns the view by 40 degrees. Yaw
          // wraps round, while pitch stops at 89 either way, short of looking straight up or down.
          m_orbit.yaw = engine::Math::Repeat360(m_orbit.yaw + 0.4f * static_cast<float>(ev.motion.xrel));
          m_orbit.pitch = std::clamp(m_orbit.pitch + 0.4f * static_cast<float>(ev.motion.yrel), -89.f, 89.f);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == m_pressButton && !m_dragged) {
          // SDL counts y from the top, the engine's screen from the bottom. At scale 2 on a screen
          // 1600 pixels high, a click at y 100 becomes 1600 - 200 = 1400.
          const engine::Vector2 p(static_cast<float>(ev.button.x) * pixelScale,
                                  static_cast<float>(m_engine.screen().height) -
                                      static_cast<float>(ev.button.y) * pixelScale);
          if (m_pressButton == SDL_BUTTON_LEFT) Select(p);
          else Tap(p);
        }
        // Releasing some other button leaves the recorded press in force.
        if (ev.button.button == m_pressButton) m_pressButton = 0;
        break;
      case SDL_MOUSEWHEEL:
        if (io.WantCaptureMouse) break;
        // One notch scales the distance by 0.9, so 26 becomes 23.4, and a notch the other way
        // divides by it. Zooming by a factor feels equally strong near and far.
        m_orbit.distance = std::clamp(m_orbit.distance * std::pow(0.9f, static_cast<float>(ev.wheel.y)), 4.f, 120.f);
        break;
      case SDL_KEYDOWN:
        // Keys typed while ImGui has the keyboard do not move or delete objects.
        if (!io.WantCaptureKeyboard) Key(ev.key.keysym);
        break;
      default:
        break;
    }
  }

  void DrawUi() {
    DrawStageList();
    DrawStagePanel();
    DrawObjectPanel();
    DrawSelectionMarker();
  }

 private:
  // What the ray under `p` hits first, colliders a beam passes included.
  engine::Transform* HitAt(const engine::Vector2& p) const {
    // Takes a point in drawable pixels counted from the bottom. The ray's 1000 units reach well
    // past the farthest zoom of 120.
    const engine::Ray ray = m_scene.camera->ScreenPointToRay(p);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, 1000.f, engine::kAllLayers)) return nullptr;
    return hit.transform;
  }

  // The collider hit may be a part of something larger, so PlacedObjectOf maps it to the object to
  // edit. A click that hits nothing clears the selection.
  void Select(const engine::Vector2& p) {
    engine::Transform* t = HitAt(p);
    m_selected = t ? m_scene.editor->PlacedObjectOf(t) : nullptr;
  }

  // As a finger would: the object hit passes the tap to its carrier.
  void Tap(const engine::Vector2& p) {
    engine::Transform* t = HitAt(p);
    if (!t) return;
    // Walks up from the collider to the nearest ObjectBase and stops there, so one click gives one
    // OnTapEnter even when that object sits inside another.
    for (engine::Transform* up = t; up; up = up->parent()) {
      if (auto* obj = up->gameObject()->GetComponent<Veltrane::ObjectBase>()) {
        obj->OnTapEnter();
        return;
      }
    }
  }

  // The one place m_selected is read. An object already marked destroyed counts as no selection,
  // so callers need only a null check.
  engine::GameObject* Selected() const {
    engine::GameObject* go = m_selected.Get();
    return go && !go->IsDestroyed() ? go : nullptr;
  }

  void Key(const SDL_Keysym& key) {
    Veltrane::EditScene& ed = *m_scene.editor;
    // Tested ahead of the switch, where plain S moves the selection along -z, and ahead of the
    // selection check, so saving works with nothing selected.
    if (key.sym == SDLK_s && (key.mod & KMOD_CTRL)) {
      Save();
      return;
    }
    engine::GameObject* go = Selected();
    if (!go) return;
    const float s = kGridStep;
    switch (key.sym) {
      case SDLK_a: ed.MoveObject(go, {-s, 0.f, 0.f}); break;
      case SDLK_d: ed.MoveObject(go, {s, 0.f, 0.f}); break;
      case SDLK_q: ed.MoveObject(go, {0.f, -s, 0.f}); break;
      case SDLK_e: ed.MoveObject(go, {0.f, s, 0.f}); break;
      case SDLK_s: ed.MoveObject(go, {0.f, 0.f, -s}); break;
      case SDLK_w: ed.MoveObject(go, {0.f, 0.f, s}); break;
      case SDLK_r: ed.TurnObject(go, {0.f, 1.f, 0.f}, (key.mod & KMOD_SHIFT) ? 45.f : 90.f); break;
      case SDLK_DELETE:
        ed.DeleteObject(go);
        m_selected = nullptr;
        break;
      default: break;
    }
  }

  void Save() {
    m_selected = nullptr;  // the stage is rebuilt from its file
    // lastWriteOk is read straight after the call that writes, here and in the stage panel, so
    // that the status line reports on that write and not on a later one.
    m_scene.editor->OnSaveStageData();
    m_status = m_scene.editor->lastWriteOk() ? "Stage saved" : "Saving the stage failed (see the log)";
  }

  void DrawStageList() {
    // FirstUseEver leaves the window where the designer drags it. As main turns the layout file
    // off, each run starts from these places again.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(230, 520), ImGuiCond_FirstUseEver);
    // Both branches use the title "Stages", which is ImGui's key for a window, so place and size
    // carry over when the list is closed and reopened.
    if (!m_scene.stageListView->activeSelf()) {
      ImGui::Begin("Stages");
      if (ImGui::Button("Open stage list")) m_scene.editor->OnOpenStageList();
      ImGui::End();
      return;
    }
    ImGui::Begin("Stages");
    if (ImGui::Button("Reload list")) {
      m_selected = nullptr;
      m_scene.editor->OnReloadStageList();
    }
    ImGui::SameLine();
    if (ImGui::Button("Close")) m_scene.editor->OnCloseStageList();
    ImGui::Separator();
    const auto& table = m_scene.editor->stageDataList();
    const auto& nodes = m_scene.editor->stageListViewNodes();
    size_t flat = 0;
    if (table) {
      for (size_t li = 0; li < table->level.size(); ++li) {
        const std::string header = "Level " + std::to_string(li + 1);
        const bool open = ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        // flat advances in the loop header, so collapsed levels and skipped nodes are still
        // counted and the index stays in step with the node list.
        for (size_t si = 0; si < table->level[li].stageData.size(); ++si, ++flat) {
          if (!open || flat >= nodes.size()) continue;
          engine::GameObject* node = nodes[flat].Get();
          auto* select = node ? node->GetComponent<Veltrane::StageSelectButton>() : nullptr;
          if (!select) continue;
          // The part after ## is not shown but makes the ImGui id unique, so two stages with the
          // same text remain separate entries.
          const std::string label =
              (select->text() ? select->text()->text() : std::string("stage")) + "##" + std::to_string(flat);
          // The row is highlighted only while a stage is actually built, since the index alone
          // does not tell whether one is open.
          if (ImGui::Selectable(label.c_str(), select->Index() == m_scene.editor->stageIndex() &&
                                                   m_scene.editor->activeStageData() != nullptr))
            OpenStage(static_cast<int>(flat));
        }
      }
    }
    ImGui::End();
  }

  void DrawStagePanel() {
    Veltrane::EditScene& ed = *m_scene.editor;
    // 318 is the panel's width of 310 plus a margin of 8: in a window 1280 wide the panel starts
    // at 962.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(m_engine.screen().width) - 318.f, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(310, 190), ImGuiCond_FirstUseEver);
    ImGui::Begin("Stage");
    const auto& stage = ed.activeStageData();
    if (stage) {
      ImGui::Text("%s", stage->resourcePath.c_str());
      ImGui::Text("Save key: %s", stage->saveKey.empty() ? "(none)" : stage->saveKey.c_str());
      ImGui::Text("Objects: %d", ed.objectRoot() ? ed.objectRoot()->childCount() : 0);
    } else {
      ImGui::TextUnformatted("No stage");
    }
    if (ImGui::Button("Save stage")) Save();
    ImGui::SameLine();
    if (ImGui::Button("Save stage table")) {
      ed.OnSaveStageTableButton();
      m_status = ed.lastWriteOk() ? "Stage table saved" : "Saving the stage table failed (see the log)";
    }
    // Only asks for the question window below; the keys are made once Create is pressed there.
    if (ImGui::Button("Create save keys...")) ed.OnShowCreateStageSaveKeyWindow();
    ImGui::TextWrapped("%s", m_status.c_str());
    ImGui::End();

    if (m_scene.saveKeyWindow->activeSelf()) {
      // Appearing, unlike FirstUseEver, puts the question back near the middle each time it comes
      // up.
      ImGui::SetNextWindowPos(ImVec2(static_cast<float>(m_engine.screen().width) * 0.5f - 170.f, 120.f),
                              ImGuiCond_Appearing);
      ImGui::Begin("Create save keys", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
      ImGui::TextUnformatted("Give every stage whose save key is shorter than\n15 characters a new unique key?");
      if (ImGui::Button("Create")) {
        ed.OnCreateStageSaveKey();
        m_status = ed.lastWriteOk() ? "Save keys created and saved" : "Writing the new keys failed (see the log)";
      }
      ImGui::SameLine();
      if (ImGui::Button("Cancel")) ed.OnHideCreateStageSaveKeyWindow();
      ImGui::End();
    }
  }

  void DrawObjectPanel() {
    Veltrane::EditScene& ed = *m_scene.editor;
    // 206 is the stage panel's top of 8, its height of 190 and a gap of 8.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(m_engine.screen().width) - 318.f, 206),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(310, 500), ImGuiCond_FirstUseEver);
    ImGui::Begin("Object");

    ImGui::Combo("##addkind", &m_addKind, [](void*, int i, const char** out) {
      *out = KindName(kPlaceable[static_cast<size_t>(i)]);
      return true;
    }, nullptr, static_cast<int>(kPlaceable.size()));
    ImGui::SameLine();
    if (ImGui::Button("Add")) {
      // Next to the selection, or at the centre.
      Vector3 at(0.f);
      // One grid step along +x keeps the new object from landing on the selected one.
      if (engine::GameObject* go = Selected()) at = go->transform().position() + Vector3(kGridStep, 0.f, 0.f);
      // When nothing was made, the old selection stays.
      if (engine::GameObject* made = ed.AddObject(kPlaceable[static_cast<size_t>(m_addKind)], at)) m_selected = made;
    }
    ImGui::Separator();

    // Read after the Add button, so an object just added is the one shown below in the same frame.
    engine::GameObject* go = Selected();
    auto* obj = go ? go->GetComponent<Veltrane::ObjectBase>() : nullptr;
    if (!go || !obj) {
      ImGui::TextUnformatted("Click an object to select it.");
      // ImGui wants an End for every Begin, so this early way out closes the window as well.
      ImGui::End();
      return;
    }
    // Read before the buttons, so a move or turn made in this frame shows in these numbers from
    // the next one.
    const Vector3 p = go->transform().position();
    const Vector3 r = go->transform().eulerAngles();
    ImGui::Text("%s", KindName(obj->Kind()));
    ImGui::Text("Position %.1f %.1f %.1f", p.x, p.y, p.z);
    ImGui::Text("Rotation %.1f %.1f %.1f", r.x, r.y, r.z);

    static constexpr const char* kAxes[3] = {"x", "y", "z"};
    ImGui::TextUnformatted("Move");
    for (int a = 0; a < 3; ++a) {
      Vector3 d(0.f);
      // Only the component of this row's axis is set: for a = 2 the step is (0, 0, 2), and the
      // minus button passes its negative.
      d[a] = kGridStep;
      ImGui::PushID(a);
      if (ImGui::Button((std::string("-") + kAxes[a]).c_str())) ed.MoveObject(go, -d);
      ImGui::SameLine();
      if (ImGui::Button((std::string("+") + kAxes[a]).c_str())) ed.MoveObject(go, d);
      ImGui::PopID();
      if (a < 2) ImGui::SameLine();
    }
    ImGui::TextUnformatted("Turn");
    for (int a = 0; a < 3; ++a) {
      Vector3 axis(0.f);
      axis[a] = 1.f;
      // The same four turn labels appear for all three axes; the pushed id keeps their buttons
      // apart, and the offset of 10 keeps clear of the ids of the move row.
      ImGui::PushID(10 + a);
      ImGui::Text("%s", kAxes[a]);
      for (float deg : {-90.f, -45.f, 45.f, 90.f}) {
        ImGui::SameLine();
        // to_string already supplies the minus sign, so only positive turns get a sign added, as
        // in "-45" and "+45".
        const std::string label = (deg > 0 ? "+" : "") + std::to_string(static_cast<int>(deg));
        if (ImGui::Button((label + "##" + std::to_string(static_cast<int>(deg))).c_str())) ed.TurnObject(go, axis, deg);
      }
      ImGui::PopID();
    }

    if (auto* launcher = dynamic_cast<Veltrane::LaserLauncher*>(obj)) {
      int colour = static_cast<int>(launcher->LaserType());
      // Combo returns true only in the frame the choice changes, so the colour is not set again
      // every frame.
      if (ImGui::Combo("Colour", &colour, kColourNames.data(), static_cast<int>(kColourNames.size())))
        ed.SetLaserType(go, static_cast<Veltrane::LaserTypes::LASER_TYPE>(colour));
    }
    // Move and rotate containers carry one child and share the controls below. A rotate table has
    // a child per side and is handled separately after them.
    OBJECT_KIND childKind = Veltrane::_NONE;
    bool singleCarrier = false;
    if (auto* mc = dynamic_cast<Veltrane::MoveContainer*>(obj)) {
      childKind = mc->ChildGimmickKind();
      singleCarrier = true;
    } else if (auto* rc = dynamic_cast<Veltrane::RotateContainer*>(obj)) {
      childKind = rc->ChildGimmickKind();
      singleCarrier = true;
    }
    if (singleCarrier) {
      ImGui::Separator();
      // Whatever object the edit returns becomes the selection; null means nothing changed and
      // keeps the current one.
      if (engine::GameObject* made = ChildKindCombo("Child", childKind, [&](OBJECT_KIND k) {
            return ed.SetChildKind(go, k);
          }))
        m_selected = made;
      // A single carrier has no sides, hence _NONE for the direction.
      if (engine::GameObject* made = ChildTurnButtons(go, Dir::_NONE)) m_selected = made;
    }
    if (auto* tc = dynamic_cast<Veltrane::RotateTableContainer*>(obj)) {
      ImGui::Separator();
      ImGui::TextUnformatted("Children by side");
      engine::GameObject* made = nullptr;
      // Stops at the first edit that returns an object, so go is not passed to a second edit in
      // the same frame. The sides after it are drawn again from the next frame on.
      for (int side = Dir::FRONT; side <= Dir::BOTTOM && !made; ++side) {
        OBJECT_KIND kind = Veltrane::_NONE;
        // A side without an entry shows as "nothing", and null entries are skipped. Should two
        // entries name the same side, the later one is shown.
        for (const auto& c : tc->ChildObjectParams())
          if (c && c->positionDir == side) kind = c->childObjectKind;
        // Every occupied side repeats the same turn buttons, so the side goes into their ids.
        ImGui::PushID(100 + side);
        made = ChildKindCombo(kSideNames[static_cast<size_t>(side)], kind, [&](OBJECT_KIND k) {
          return ed.SetTableChild(go, static_cast<Dir>(side), k);
        });
        // An empty side has no child to turn.
        if (!made && kind != Veltrane::_NONE) made = ChildTurnButtons(go, static_cast<Dir>(side));
        ImGui::PopID();
      }
      if (made) m_selected = made;
    }
    ImGui::Separator();
    if (ImGui::Button("Delete")) {
      // Placed last in the panel, so no control after it works on the deleted object.
      ed.DeleteObject(go);
      m_selected = nullptr;
    }
    ImGui::End();
  }

  // change takes the chosen OBJECT_KIND and returns the resulting object or null. It is called
  // only in the frame a different entry is picked; choosing the current one again does nothing.
  template <class Change>
  engine::GameObject* ChildKindCombo(const char* label, OBJECT_KIND current, Change change) {
    // A kind that is not in kCarriable is shown as the first entry, "nothing".
    int index = 0;
    for (size_t i = 0; i < kCarriable.size(); ++i)
      if (kCarriable[i] == current) index = static_cast<int>(i);
    const int before = index;
    ImGui::Combo(label, &index, [](void*, int i, const char** out) {
      *out = KindName(kCarriable[static_cast<size_t>(i)]);
      return true;
    }, nullptr, static_cast<int>(kCarriable.size()));
    return index != before ? change(kCarriable[static_cast<size_t>(index)]) : nullptr;
  }

  // The carried child's own turn, about the carrier's y.
  engine::GameObject* ChildTurnButtons(engine::GameObject* go, Dir dir) {
    engine::GameObject* made = nullptr;
    ImGui::TextUnformatted("Child turn y");
    for (float deg : {-90.f, -45.f, 45.f, 90.f}) {
      ImGui::SameLine();
      const std::string label = (deg > 0 ? "+" : "") + std::to_string(static_cast<int>(deg)) + "##child" +
                                std::to_string(static_cast<int>(deg));
      // Once a turn has returned an object, go is not used again, yet the remaining buttons are
      // still drawn so the row does not flicker.
      if (ImGui::Button(label.c_str()) && !made) made = m_scene.editor->TurnChild(go, {0.f, 1.f, 0.f}, deg, dir);
    }
    return made;
  }

  void DrawSelectionMarker() {
    engine::GameObject* go = Selected();
    if (!go) return;
    const Vector3 s = m_scene.camera->WorldToScreenPoint(go->transform().position());
    // A point at or behind the camera has no meaningful place on screen, so no marker is drawn.
    if (s.z <= 0.f) return;
    ImGuiIO& io = ImGui::GetIO();
    const float scale = io.DisplayFramebufferScale.x > 0.f ? io.DisplayFramebufferScale.x : 1.f;
    // The reverse of the conversion in HandleEvent: pixels from the bottom become window units
    // from the top. At scale 2 and a height of 1600, y 1400 comes out as 100.
    const ImVec2 c(s.x / scale, (static_cast<float>(m_engine.screen().height) - s.y) / scale);
    // The foreground list is drawn over the panels too, so the marker stays visible where one
    // covers the object.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddCircle(c, 28.f, IM_COL32(255, 230, 80, 255), 32, 3.f);
    draw->AddText(ImVec2(c.x + 32.f, c.y - 8.f), IM_COL32(255, 230, 80, 255),
                  KindName(go->GetComponent<Veltrane::ObjectBase>()->Kind()));
  }

  engine::Engine& m_engine;
  editor::EditorScene m_scene;
  Orbit m_orbit;
  // Only compared with the active stage's address, not dereferenced.
  const Veltrane::StageData* m_viewedStage = nullptr;
  engine::Ref<engine::GameObject> m_selected;
  // 0 when no press in the view is pending; SDL numbers its buttons from 1.
  int m_pressButton = 0;
  int m_pressX = 0, m_pressY = 0;
  bool m_dragged = false;
  // Index into kPlaceable; 2 is the reflector.
  int m_addKind = 2;
  std::string m_status;
};

}  // namespace

// Exit codes: 0 after a normal run or --help, 1 when the display, OpenGL or the screenshot fails,
// 2 for bad options, a folder without stage data or a stage that does not exist.
int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value matches none of the branches that need one and is
    // reported as unknown.
    const bool hasValue = i + 1 < argc;
    if (a == "--help") {
      PrintUsage(stdout);
      return 0;
    } else if (a == "--assets" && hasValue) {
      opt.assets = argv[++i];
    } else if (a == "--stage" && hasValue) {
      const char* v = argv[++i];
      const char* dash = std::strchr(v, '-');
      int l = 0, s = 0;
      // Split at the first dash: "2-3" gives level 1 and stage 2 counted from 0, while "2-3-4"
      // fails because "3-4" is not a number.
      if (!dash || !ParseInt(std::string(v, dash).c_str(), l) || !ParseInt(dash + 1, s) || l < 1 || s < 1) {
        std::fprintf(stderr, "glintmaze-editor: --stage needs LEVEL-STAGE counted from 1, got '%s'\n", v);
        return 2;
      }
      opt.level = l - 1;
      opt.stage = s - 1;
    } else if (a == "--window" && hasValue) {
      const char* v = argv[++i];
      const char* x = std::strchr(v, 'x');
      if (!x || !ParseInt(std::string(v, x).c_str(), opt.width) || !ParseInt(x + 1, opt.height) || opt.width < 64 ||
          opt.height < 64) {
        std::fprintf(stderr, "glintmaze-editor: --window needs WIDTHxHEIGHT, got '%s'\n", v);
        return 2;
      }
    } else if (a == "--screenshot" && hasValue) {
      opt.screenshot = argv[++i];
    } else if (a == "--frames" && hasValue) {
      if (!ParseInt(argv[++i], opt.frames) || opt.frames < 1) {
        std::fprintf(stderr, "glintmaze-editor: --frames needs a whole number above 0, got '%s'\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "glintmaze-editor: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
  }
  if (opt.assets.empty()) opt.assets = Veltrane::AssetsDirectory();
  std::error_code ec;
  // With the error code passed in, an unreadable path counts as no folder instead of throwing.
  if (!fs::is_directory(opt.assets / "Resources" / "Stage" / "Data", ec)) {
    std::fprintf(stderr, "glintmaze-editor: %s has no Resources/Stage/Data folder\n", opt.assets.string().c_str());
    return 2;
  }
  // The fonts are the installed game's, whatever folder is edited.
  engine::ui::Fonts::SetAssetsDirectory(Veltrane::AssetsDirectory());
  // The game's colour tables and templates come from the same folder.
  setenv("GLINTMAZE_ASSETS_DIR", opt.assets.c_str(), 1);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "glintmaze-editor: no display available (%s)\n", SDL_GetError());
    return 1;
  }
  // SDL applies these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window =
      SDL_CreateWindow("Glintmaze stage editor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width, opt.height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // A failed window leaves the context null as well, so one check covers both failures.
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "glintmaze-editor: no OpenGL 3.3 window (%s)\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);
  // A screenshot run does not wait for the display between frames and so finishes sooner.
  SDL_GL_SetSwapInterval(opt.screenshot.empty() ? 1 : 0);

  int code = 0;
  {
    // This inner scope destroys the app, renderer, backend and engine before the OpenGL context is
    // deleted further down.
    engine::Engine eng;
    engine::headless::Config config;
    config.width = opt.width;
    config.height = opt.height;
    engine::headless::HeadlessBackend backend(eng, config);
    engine::gl::GlRenderer renderer;
    if (!renderer.Init()) {
      std::fputs("glintmaze-editor: the window has no usable OpenGL 3.3\n", stderr);
      code = 1;
    } else {
      IMGUI_CHECKVERSION();
      ImGui::CreateContext();
      ImGui::GetIO().IniFilename = nullptr;  // no layout file next to the data
      ImGui::StyleColorsDark();
      // Glyphs through FreeType: the game's own stb_truetype (built without
      // the rectangle packer) would answer ImGui's stb calls with a packer
      // context of another layout.
      ImGui::GetIO().Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
      ImGui_ImplSDL2_InitForOpenGL(window, context);
      ImGui_ImplOpenGL3_Init("#version 330 core");

      EditorApp app(eng, editor::BuildEditorScene(eng, opt.assets));
      engine::RenderList list;
      // With no stage asked for, this starts out true and the lookup after the first step is
      // skipped.
      bool stageOpened = opt.level < 0;
      bool running = true;
      const bool shot = !opt.screenshot.empty();
      for (int frame = 0; running; ++frame) {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        SDL_GetWindowSize(window, &ww, &wh);
        const float pixelScale = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.f;
        // A window without drawable area would give 0; at least 1 keeps later divisions by the
        // screen size valid.
        eng.screen().width = std::max(dw, 1);
        eng.screen().height = std::max(dh, 1);

        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
          // ImGui gets each event first, then the app, which uses the capture flags to leave panel
          // input alone.
          ImGui_ImplSDL2_ProcessEvent(&ev);
          if (ev.type == SDL_QUIT) running = false;
          app.HandleEvent(ev, pixelScale);
        }
        backend.Step(1);
        if (!stageOpened) {
          // The list is made on the editor's first frame.
          stageOpened = true;
          if (!app.OpenStage(opt.level, opt.stage)) {
            std::fprintf(stderr, "glintmaze-editor: there is no stage %d-%d\n", opt.level + 1, opt.stage + 1);
            code = 2;
            running = false;
          }
        }
        // After the step, which may have built a stage, and before the render list is collected,
        // so a new stage is seen from its own view in its first picture.
        app.AfterStep();

        list.Collect(eng);
        renderer.Render(list, eng.Get<engine::MeshLibrary>(), eng.Get<engine::TextureLibrary>(), 0, dw, dh);

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // The scene has already been drawn, so edits made through the panels show up in the next
        // frame's picture.
        app.DrawUi();
        ImGui::Render();
        glViewport(0, 0, dw, dh);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        // frame counts from 0, so --frames 60 takes the picture in the pass where frame is 59.
        if (shot && frame + 1 >= opt.frames) {
          glFinish();
          std::vector<uint8_t> pixels;
          // Read before the swap below, since the back buffer's contents are undefined after it.
          // The panels are already drawn and appear in the picture.
          if (!engine::gl::ReadPixels(0, dw, dh, pixels) || !engine::gl::WritePng(opt.screenshot, dw, dh, pixels)) {
            std::fprintf(stderr, "glintmaze-editor: the screenshot %s was not written\n", opt.screenshot.c_str());
            code = 1;
          }
          running = false;
        }
        SDL_GL_SwapWindow(window);
      }
      // The ImGui backends go before the ImGui context they belong to, and all of it, the renderer
      // included, while the OpenGL context still exists.
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
      renderer.Shutdown();
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return code;
}
