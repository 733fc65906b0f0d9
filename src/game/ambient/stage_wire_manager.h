// The lattice of wires around the stage: 300 straight wires filling a cube
// ten units wide centred on the manager, ten by ten parallel lines along
// each of the three axes, all hidden. Every m_kLineActiveInterval seconds it
// sends a streak along one wire picked at random, so light keeps running
// through the lattice while the stage is played.
//
// Streaks stay clear of text: a wire is only picked when, as the main
// camera sees it, its line crosses no text on screen, and a streak that a
// turn of the camera brings across text ends at once.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
namespace ui {
class Graphic;
}
}  // namespace engine

namespace Veltrane {

class StageWire;

class StageWireManager : public engine::Behaviour {
  ENGINE_COMPONENT(StageWireManager)
 public:
  // Lines per row, half a line's length (and half the lattice's width), and
  // the seconds between two streaks.
  static constexpr int m_kLineCount = 10;
  static constexpr float m_kLineLength = 5.f;
  static constexpr float m_kLineActiveInterval = 0.1f;

  // Scene setting: a template whose root carries a two-point line renderer
  // and a StageWire.
  void SetWireTemplate(engine::GameObject* wireTemplate) { m_wireTemplate = wireTemplate; }

  const std::vector<engine::Ref<StageWire>>& stageWires() const { return m_stageWires; }
  // Streaks started so far.
  int requestCount() const { return m_requestCount; }
  // Whether the world segment a-b, as `camera` shows it, crosses any of
  // `rects` (screen pixels). A segment reaching behind the camera counts as
  // crossing: its picture is not known.
  static bool CrossesAny(const engine::Camera& camera, const engine::Vector3& a, const engine::Vector3& b,
                         const std::vector<engine::ui::Rect>& rects);

 protected:
  void Start() override;
  void Update() override;

 private:
  // At most this many streaks start in one frame, however long it was.
  static constexpr int kMaxRequestsPerFrame = 10;
  // Wires tried for one streak before it is left out.
  static constexpr int kPickTries = 8;
  // Pixels kept clear round every text.
  static constexpr float kTextMargin = 6.f;

  void CreateWireObjects();
  void CreateWireObject(const std::array<engine::Vector3, 2>& positions);
  void RequestWireActive();
  // Gathers the screen rectangles of the texts drawn now.
  void RefreshTextRects();
  // Whether the wire's whole line, or its streak now, crosses text.
  bool WireCrossesText(const StageWire& wire, bool wholeLine) const;

  engine::Ref<engine::GameObject> m_wireTemplate;
  std::vector<engine::Ref<StageWire>> m_stageWires;
  float m_lineActiveTimer = 0.f;
  int m_requestCount = 0;
  std::vector<engine::ui::Graphic*> m_graphics;
  std::vector<engine::ui::Rect> m_textRects;
};

}  // namespace Veltrane
