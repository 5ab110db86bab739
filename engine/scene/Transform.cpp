/*
 * Keeps a scene object's local pose and its place in the hierarchy, and derives world values by
 * walking up the parents. World setters convert through the parent and store a local value, so
 * moving a parent carries its children along. World matrices are built when read and kept; a later
 * read compares the inputs and the parent's stamp before reusing one. A change of parent goes
 * through SceneSystem, which relinks first and is told of the change last.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

Transform::~Transform() = default;

Transform::ReadOnlyScope::ReadOnlyScope() {
  // Only the outermost scope takes a new epoch, so nested scopes share the kept values. The first
  // epoch is 1, so a transform whose worldEpoch_ is still 0 can't pass as checked.
  if (scopeDepth_++ == 0) ++scopeEpoch_;
}

Transform::ReadOnlyScope::~ReadOnlyScope() { --scopeDepth_; }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  GameObject& g = gameObject();
  if (newParent != nullptr) {
    // IsChildOf is also true for the transform itself, so one test refuses both itself and a
    // descendant; either would make a loop that root() never leaves.
    if (newParent->IsChildOf(this)) {
      Log::Error("can't put \"" + g.name + "\" under itself or its own descendant");
      return;
    }
    if (newParent->gameObject().isTemplate() != g.isTemplate()) {
      Log::Error("can't put \"" + g.name + "\" under \"" + newParent->gameObject().name +
                 "\": a template object and a scene object can't be parented to each other");
      return;
    }
  }
  // World pose, active state and scene are read before Relink, since each can differ under the new
  // parent. SetWorldPose then works against the new parent_.
  Matrix4x4 world = localToWorldMatrix();
  Quaternion worldRotation = rotation();
  bool wasActive = g.activeInHierarchy();
  Scene* oldScene = g.scene();
  Changed();
  SceneSystem::Relink(*this, newParent);
  if (worldPositionStays) SetWorldPose(world, worldRotation);
  SceneSystem::OnParentChanged(g, oldScene, wasActive);
}

void Transform::SetWorldPose(const Matrix4x4& world, Quaternion worldRotation) {
  Changed();
  Matrix4x4 local = parent_ ? parent_->worldToLocalMatrix() * world : world;
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * worldRotation : worldRotation;
  // The scale along the new local axes (exact unless the parents shear).
  Quaternion inv = Quaternion::Inverse(localRotation_);
  // Each unit axis goes through the local matrix and is turned back by the inverse rotation, which
  // leaves its scale on its own component: with a 90 degree turn about z and scale (2, 1, 1),
  // right becomes (0, 2, 0), turns back to (2, 0, 0) and gives x = 2.
  localScale_ = Vector3((inv * local.MultiplyVector(Vector3::right)).x, (inv * local.MultiplyVector(Vector3::up)).y,
                        (inv * local.MultiplyVector(Vector3::forward)).z);
  SetLocalPosition(local.GetPosition());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("child index " + std::to_string(index) + " out of range under \"" + gameObject().name + "\"");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view slashPath) const {
  const Transform* cur = this;
  while (!slashPath.empty()) {
    size_t slash = slashPath.find('/');
    std::string_view part = slashPath.substr(0, slash);
    slashPath = slash == std::string_view::npos ? std::string_view{} : slashPath.substr(slash + 1);
    // An empty part fails, so "/A" and "A//B" find nothing, while "A/" finds A because nothing is
    // left after its slash.
    if (part.empty()) return nullptr;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (parent_ != nullptr) {
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  if (Scene* scene = gameObject().scene()) {
    auto& roots = scene->GetRootGameObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
  }
  return 0;
}

namespace {
template <class T>
void MoveTo(std::vector<T>& list, T item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D and gives
  // B C A D. The clamp lets SetAsLastSibling pass a huge index.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  Changed();
  if (parent_ != nullptr) {
    MoveTo(parent_->children_, this, index);
  } else if (auto* roots = SceneSystem::RootsOf(gameObject())) {
    MoveTo(*roots, &gameObject(), index);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Matrix4x4 Transform::localMatrix() const { return Matrix4x4::TRS(localPosition(), localRotation_, localScale_); }

const Matrix4x4& Transform::worldMatrix() const {
  if (InScope() && worldEpoch_ == ScopeEpoch()) return world_;
  // The parent's matrix is fetched before its stamp is read, as that call may rebuild it and renew
  // the stamp. If the parent goes from stamp 5 to 9, a child made with 5 sees the difference and
  // rebuilds too, with stamp 10.
  const Matrix4x4* parentWorld = parent_ ? &parent_->worldMatrix() : nullptr;
  const uint64_t parentStamp = parent_ ? parent_->worldStamp_ : 0;
  const Pose pose{localPosition(), localRotation_, localScale_};
  // Bit for bit: a NaN input matches itself, and a zero that changed sign counts as a change.
  if (worldStamp_ == 0 || keptParent_ != parent_ || keptParentStamp_ != parentStamp ||
      std::memcmp(&pose, &keptPose_, sizeof(Pose)) != 0) {
    const Matrix4x4 local = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
    world_ = parentWorld ? *parentWorld * local : local;
    keptPose_ = pose;
    keptParent_ = parent_;
    keptParentStamp_ = parentStamp;
    worldStamp_ = ++lastStamp_;
  }
  if (InScope()) worldEpoch_ = ScopeEpoch();
  return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
  // The world matrix's last column is the same sum in the same order: reuse the kept matrix.
  if (InScope()) return worldMatrix().GetPosition();
  return parent_ ? parent_->worldMatrix().MultiplyPoint3x4(localPosition()) : localPosition();
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion q) {
  Changed();
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetRotation(q);
  SetPosition(p);
}

Vector3 Transform::lossyScale() const {
  Matrix4x4 m = localToWorldMatrix();
  Quaternion inv = Quaternion::Inverse(rotation());
  return {(inv * m.MultiplyVector(Vector3::right)).x, (inv * m.MultiplyVector(Vector3::up)).y,
          (inv * m.MultiplyVector(Vector3::forward)).z};
}

}  // namespace engine
