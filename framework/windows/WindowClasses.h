#pragma once
// The closed registry of the program's window classes: a class is known by its C++ type and by its
// own name ("LevelComplete"), which is also its default template name. A class enters the registry
// when the program registers it at start-up or first asks WindowMgr for a window of it; a name that
// no compiled class carries is never resolved.
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/GameObject.h"
#include "framework/core/TypeNames.h"
#include "framework/windows/WndTypes.h"

class BaseWindow;

struct WindowClassInfo {
  std::string name;
  Velk::Utilites::WndClass type = Velk::Utilites::NoWndClass;
  // Adds a behaviour of the class to the window's object.
  BaseWindow* (*add)(engine::GameObject& go) = nullptr;
};

class WindowClasses {
 public:
  static void Add(const WindowClassInfo& info);
  static const WindowClassInfo* Find(std::string_view name);
  static const WindowClassInfo* Find(Velk::Utilites::WndClass type);
  // The registered name of a class; "" for no class or one never registered.
  static std::string NameOf(Velk::Utilites::WndClass type);
  // Every class registered so far, by name.
  static std::vector<const WindowClassInfo*> All();
};

// The class record of T, registered on first use under T's own name.
template <class T>
const WindowClassInfo& WindowClassOf() {
  static const WindowClassInfo info = [] {
    WindowClassInfo i;
    i.name = ShortTypeName<T>();
    i.type = Velk::Utilites::WndClass(typeid(T));
    i.add = [](engine::GameObject& go) -> BaseWindow* { return go.AddComponent<T>(); };
    WindowClasses::Add(i);
    return i;
  }();
  return info;
}

template <class T>
Velk::Utilites::WndClass WndClassOf() {
  return WindowClassOf<T>().type;
}
