#pragma once
// Every live object of one class, in creation order: the class adds itself in its constructor and
// erases itself in its destructor. The list is never freed, so objects destroyed by other statics at
// exit still find it.
//
//   Camera::Camera() { LiveInstances<Camera>().push_back(this); }
//   Camera::~Camera() { std::erase(LiveInstances<Camera>(), this); }
#include <vector>

namespace engine {

template <class T>
std::vector<T*>& LiveInstances() {
  static auto* all = new std::vector<T*>();
  return *all;
}

}  // namespace engine
