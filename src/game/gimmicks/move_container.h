// A carrier that slides its one child between two points on each tap. The
// stage manager (or the editor) hands it the child's own record through
// SetChildObjectParam and then calls Setup, which places the two move points,
// draws the track between them and creates the child at point 0. A tap on
// the carrier, or one the child passes up, sends the child to the next point
// over the move time with a quadratic ease-out; the child is told when the
// drive starts and, on the first frame after arrival without a tap, that it
// has ended. While the child slides the carrier reports itself as driving,
// which holds off the completion judge. The track's pattern scrolls and flips
// its direction once during every move.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/play/object_base.h"
#include "game/stage/object_param.h"

namespace engine {
class BoxCollider;
class LineRenderer;
class Material;
class Transform;
}  // namespace engine

namespace Veltrane {

class MoveContainer : public ObjectBase {
  ENGINE_COMPONENT(MoveContainer)
 public:
  // Properties.
  OBJECT_KIND ChildGimmickKind() const { return m_chaildGimmickKind; }
  // The carried child's own parameters, handed over before Setup.
  const std::shared_ptr<ObjectParam>& ChildObjectParam() const { return m_childObjectParam; }
  void SetChildObjectParam(std::shared_ptr<Veltrane::ObjectParam> p) { m_childObjectParam = std::move(p); }

  // Template settings. The points are the template's own children; only
  // the first two are placed by Setup and drawn.
  void SetMovePoints(const std::vector<engine::Transform*>& points);
  void SetLineRenderer(engine::LineRenderer* lineRenderer);
  // The track's tap-only shape: a box on a move point that SetupLineRenderer
  // stretches from point 0 to point 1, `width` world units thick, so a tap
  // anywhere along the drawn track drives the carrier.
  void SetTrackCollider(engine::BoxCollider* box, float width);
  void SetMoveTime(float seconds) { m_moveTime = seconds; }
  void SetDriveSE(std::shared_ptr<engine::AudioClip> clip) { m_driveSE = std::move(clip); }

  // vector1 / vector2: world positions of points 0 and 1; vector3: the
  // child's world rotation (Euler degrees); int1: the child's kind.
  void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override;
  void OnTapEnter() override;
  void SetupShineCircleParticle(bool enabled) override;
  bool IsDriving() override { return m_isUpdateMove; }

  // Puts the child at once where its next move would end (the next move
  // point, as a tap followed by a whole move would), without frames and
  // without driving the child; for tools that search the carrier's states.
  // Answers false, changing nothing, where a tap would not move it (a move
  // under way, no child, fewer than two points).
  bool JumpToNextStep();

  // Sends the child back to the point before the one it is at, with the
  // same motion, drive hooks and sound as a tap; for undo. Answers false,
  // changing nothing, where a tap would not move it.
  bool StepBack();
  // Steps started so far, forward minus back.
  int StepCount() const { return m_stepCount; }

  // World position of point `index`; zero when there is no such point.
  engine::Vector3 GetMovePoint(int index) const;
  // The line renderer's own material, or null.
  engine::Material* GetLineMaterial();

  ObjectBase* ChildGimmick() const { return m_childGimmick.Get(); }
  float moveTime() const { return m_moveTime; }
  int movePointIndex() const { return m_movePointIndex; }
  bool isLineReverse() const { return m_isLineReverse; }

 protected:
  void OnUpdate() override;

 private:
  void SetupChildGimmick(GameManager* gameMgr, const std::shared_ptr<ObjectParam>& param);
  void SetupLineRenderer();
  void SetLineTiling(const engine::Vector2& tiling);
  void SetLineScrollSpeed(float dis);
  void SetLineReverse(bool isReverse);
  void UpdateMove();
  // The index of the point a tap now sends the child to; -1 when a tap
  // would not move it.
  int NextMovePointIndex() const;
  // The same for a step back, to the previous point.
  int PrevMovePointIndex() const;
  // Starts the move to point `index` (one step of `direction`, +1 or -1);
  // does nothing for -1. Answers whether a move started.
  bool StartMove(int index, int direction);
  // The point at `index` when the list holds a live one there.
  engine::Transform* MovePoint(int index) const;
  void FitTrackCollider(const engine::Vector3& a, const engine::Vector3& b);

  // Fields in declaration order.
  std::vector<engine::Ref<engine::Transform>> m_movePosints;
  engine::Ref<engine::LineRenderer> m_lineRenderer;
  engine::Ref<ObjectBase> m_childGimmick;
  OBJECT_KIND m_chaildGimmickKind = _NONE;
  float m_moveTimer = 0.f;
  float m_moveTime = 0.3f;
  bool m_isUpdateMove = false;
  int m_movePointIndex = 0;
  engine::Vector3 m_targetPosition{0.f};
  engine::Vector3 m_originPosition{0.f};
  engine::Vector3 m_childRotate{0.f};
  std::shared_ptr<Veltrane::ObjectParam> m_childObjectParam;
  // Owned by the line renderer; fetched again before every use, since the
  // renderer may be gone or have been given another material meanwhile.
  engine::Material* m_lineRendererMaterial = nullptr;
  bool m_isLineReverse = false;
  bool m_isLineReverseDone = false;
  engine::Ref<engine::BoxCollider> m_trackCollider;
  float m_trackColliderWidth = 0.f;
  float m_lineScrollSpeed = 0.5f;
  std::shared_ptr<engine::AudioClip> m_driveSE;
  bool m_isTapped = false;
  bool m_isDrived = false;
  int m_stepCount = 0;
};

}  // namespace Veltrane
