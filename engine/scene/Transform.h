#pragma once
// Transform: position, rotation and scale of a scene object relative to its parent, and the hierarchy.
//
// The local pose is stored (a quaternion for the rotation); world values are computed through the
// parents. Euler angles are degrees composed z, then x, then y (see Quaternion.h); a read-back of Euler
// angles is a decomposition and need not give the angles that were set.
// Sibling order is the child order: the last sibling is drawn on top.
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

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
  virtual void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 euler) { localRotation_ = Quaternion::Euler(euler); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    SetLocalPosition(p);
    localRotation_ = q;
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
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(Vector3 eulerDeg) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDeg); }

 protected:
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1.0f, 1.0f, 1.0f};

 private:
  friend class SceneSystem;
  friend struct SceneInternals;
  friend class GameObject;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
