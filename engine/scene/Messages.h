#pragma once
// Calls by name (a button's handler name, an animation event, "OnClick" from a tip) go through a closed
// table of named operations per class; nothing is dispatched by reflection.
//
//   bool Invoke(std::string_view op, const MsgArg& arg) override {
//     static const OpTable<LevelLose> ops{{"OnBtnReplay", &LevelLose::OnBtnReplay},
//                                         {"OnBtnItem", &LevelLose::OnBtnItem}};  // void(GameObject*)
//     return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
//   }
//
// An operation takes nothing, a GameObject* or a text. An operation without a parameter ignores the
// argument; an object operation called without one gets nullptr, a text operation "". An argument of the
// other kind is a logged error and the operation is not called.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class GameObject;

using MsgArg = std::variant<std::monostate, GameObject*, std::string_view>;

void LogWrongMessageArgument(std::string_view className, std::string_view op);

template <class T>
class OpTable {
 public:
  using Plain = void (T::*)();
  using WithObject = void (T::*)(GameObject*);
  using WithText = void (T::*)(std::string_view);
  using Method = std::variant<Plain, WithObject, WithText>;

  struct Entry {
    std::string_view name;
    Method method;
  };

  OpTable(std::initializer_list<Entry> entries) : entries_(entries) {}

  bool Has(std::string_view op) const { return Find(op) != nullptr; }

  // True when the table has the operation (even when the argument was refused).
  bool Call(T& self, std::string_view op, const MsgArg& arg) const {
    const Entry* e = Find(op);
    if (e == nullptr) return false;
    if (auto* m = std::get_if<Plain>(&e->method)) {
      (self.**m)();
    } else if (auto* m = std::get_if<WithObject>(&e->method)) {
      if (std::holds_alternative<std::string_view>(arg)) {
        LogWrongMessageArgument(self.TypeName(), op);
      } else {
        auto* const* obj = std::get_if<GameObject*>(&arg);
        (self.**m)(obj ? *obj : nullptr);
      }
    } else if (auto* m = std::get_if<WithText>(&e->method)) {
      if (std::holds_alternative<GameObject*>(arg)) {
        LogWrongMessageArgument(self.TypeName(), op);
      } else {
        auto* text = std::get_if<std::string_view>(&arg);
        (self.**m)(text ? *text : std::string_view{});
      }
    }
    return true;
  }

 private:
  const Entry* Find(std::string_view op) const {
    for (const Entry& e : entries_)
      if (e.name == op) return &e;
    return nullptr;
  }
  std::vector<Entry> entries_;
};

}  // namespace engine
