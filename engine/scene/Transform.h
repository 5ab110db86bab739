#pragma once
// Transform: position, rotation and scale of a scene object relative to its parent, and the hierarchy.
//
// The local pose is stored (a quaternion for the rotation); world values are computed through the
// parents. Euler angles are degrees composed z, then x, then y (see Quaternion.h); a read-back of Euler
// angles is a decomposition and need not give the angles that were set.
// Sibling order is the child order: the last sibling is drawn on top.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneChanges.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // A RectTransform (a flag, not a cast: the interface code asks this for every object every frame).
  bool isRect() const { return isRect_; }

  // While one is alive, world matrices and rectangles are checked once per transform and reused: for
  // passes that only read the scene (drawing). Changing a transform through its setters meanwhile drops
  // the reused values; nothing may write a RectTransform's public fields inside one.
  class ReadOnlyScope {
   public:
    ReadOnlyScope();
    ~ReadOnlyScope();
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;
    // A stamp of the current scope (0 outside one), for other values drawing may keep for one scope;
    // it also moves on when a transform changes inside the scope.
    static uint64_t Current() { return scopeDepth_ > 0 ? scopeEpoch_ : 0; }
  };

  Transform* parent() const { return parent_; }
  // worldPositionStays: keep the world pose (the local pose is recomputed); else keep the local values.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;  // true for itself, as the original

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // nullptr (logged) out of range
  const std::vector<Transform*>& children() const { return children_; }
  // Descendant by slash path ("Center/Stars/Star1"), inactive objects included; "" is this transform.
  Transform* Find(std::string_view slashPath) const;

  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the sibling range
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Local pose. On a RectTransform the local x, y follow from the anchored position and the parent's rect.
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p) {
    Changed();
    localPosition_ = p;
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    Changed();
    localRotation_ = q;
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    Changed();
    localScale_ = s;
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 euler) { SetLocalRotation(Quaternion::Euler(euler)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    SetLocalPosition(p);
    SetLocalRotation(q);
  }

  // World pose.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 euler) { SetRotation(Quaternion::Euler(euler)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  Vector3 lossyScale() const;
  // Sets the local pose so that the world matrix becomes `world` (rotation given to avoid a decomposition).
  void SetWorldPose(const Matrix4x4& world, Quaternion worldRotation);

  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  Vector3 forward() const { return rotation() * Vector3::forward; }

  Matrix4x4 localMatrix() const;  // parent space <- local space
  Matrix4x4 localToWorldMatrix() const { return worldMatrix(); }
  // The kept world matrix itself: good until this transform or one above it changes (drawing reads it
  // without a copy).
  const Matrix4x4& worldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

 protected:
  // Notes a scene change and drops the values a read-only scope keeps.
  static void Changed() {
    SceneChanges::Note();
    if (scopeDepth_ > 0) ++scopeEpoch_;
  }
  static bool InScope() { return scopeDepth_ > 0; }
  // The current scope's stamp: values stamped with it are still good.
  static uint64_t ScopeEpoch() { return scopeEpoch_; }

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1.0f, 1.0f, 1.0f};
  bool isRect_ = false;

 private:
  static inline int scopeDepth_ = 0;
  static inline uint64_t scopeEpoch_ = 0;
  // The world matrix is kept between frames with the inputs it was made from: the local pose (on a
  // RectTransform the local position follows from fields written without a setter, so the inputs are
  // compared rather than trusted to a change notice), the parent and the parent's stamp. Each matrix
  // made gets a stamp no other matrix had, so a child sees any change above it by the stamp alone.
  // Reads write these kept values: the scene is used from the main thread only.
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  static_assert(sizeof(Pose) == 10 * sizeof(float), "Pose is compared as bytes: no padding");
  static inline uint64_t lastStamp_ = 0;
  // In the order a read touches them: the scope check and the matrix first.
  mutable uint64_t worldEpoch_ = 0;  // the scope in which the kept matrix was last checked
  mutable Matrix4x4 world_;
  mutable uint64_t worldStamp_ = 0;  // 0: none kept
  mutable uint64_t keptParentStamp_ = 0;
  mutable const Transform* keptParent_ = nullptr;
  mutable Pose keptPose_{};
  friend class SceneSystem;
  friend struct SceneInternals;
  friend class GameObject;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
