#pragma once
// Developers' measuring scripts, placed by hand on a scene object and never by the game: Test times a
// comparison made directly and through callbacks each frame, DestroyerTest reports its object's
// destruction, TestCompression does nothing.
//
// Test's `condition` (a float -> bool callback) and `ev` (an event without arguments) come from template
// data: `condition` names one of its predicate operations ("TestMethod"); each `ev` entry names a text
// operation, with its argument after a colon ("TestMethod2:hello").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Messages.h"
#include "engine/util/Fields.h"

class Test : public engine::Behaviour {
 public:
  static constexpr int ITERATIONS = 100000;
  using Predicate = std::function<bool(float)>;

  float f = 0.5f;
  std::string s;
  Predicate RegularDelegate;
  Predicate DynamicDelegate;
  std::string condition;        // content: the predicate's operation name
  std::vector<std::string> ev;  // content: "Operation[:argument]" per listener

  static bool TestMethod(float f) { return f > 0.5f; }
  static bool TestMethod(const std::string& a) { return a.empty(); }
  static bool TestMethod2(float f, const std::string& a) { return f > 0.5f && a.empty(); }
  void TestMethod2(std::string_view a) { s = std::string(a); }

  // A predicate made from an operation's name through the class's table; empty for an unknown name.
  static Predicate MakePredicate(std::string_view name);

  void Start() override;
  void Update() override;
  // One frame's five measurements, as logged; `iterations` calls each (ITERATIONS in the game).
  std::vector<std::string> Measure(int iterations);

 private:
  Predicate condition_;
  std::function<void()> event_;
};
FIELDS(Test, F(f), F(s), F(condition), F(ev));

class DestroyerTest : public engine::Behaviour {
 public:
  void OnDestroy() override;
};

class TestCompression : public engine::Behaviour {
 public:
  void Start() override {}
  void Update() override {}
};

// Enters the three in the component registry, so that templates may carry them.
void RegisterTestScripts();
