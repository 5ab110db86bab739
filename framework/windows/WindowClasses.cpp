/*
 * Keeps the window class records in one map by name and a second map from C++ type to that name,
 * so a lookup by type takes two steps and ends in the lookup by name.
 */
#include "framework/windows/WindowClasses.h"

#include <map>
#include <memory>

namespace {
struct Store {
  std::map<std::string, WindowClassInfo, std::less<>> byName;
  std::map<Velk::Utilites::WndClass, std::string> nameByType;
};
// The function-local static is built on first use, so a class registered from another static
// initialiser finds it ready.
Store& S() {
  static Store s;
  return s;
}
}  // namespace

void WindowClasses::Add(const WindowClassInfo& info) {
  S().byName[info.name] = info;
  S().nameByType[info.type] = info.name;
}

const WindowClassInfo* WindowClasses::Find(std::string_view name) {
  auto it = S().byName.find(name);
  return it == S().byName.end() ? nullptr : &it->second;
}

const WindowClassInfo* WindowClasses::Find(Velk::Utilites::WndClass type) {
  auto it = S().nameByType.find(type);
  return it == S().nameByType.end() ? nullptr : Find(it->second);
}

std::vector<const WindowClassInfo*> WindowClasses::All() {
  std::vector<const WindowClassInfo*> out;
  out.reserve(S().byName.size());
  for (const auto& [name, info] : S().byName) out.push_back(&info);
  return out;
}

std::string WindowClasses::NameOf(Velk::Utilites::WndClass type) {
  auto it = S().nameByType.find(type);
  return it == S().nameByType.end() ? std::string() : it->second;
}
