/*
 * Keeps a table, by class name and property name, of setters through which a curve's float reaches
 * an object. A caller gets the target from FindTarget and the setter from Find, then applies the
 * one to the other. Both lookups first enter the engine's own classes; further ones join through
 * Add.
 */
#include "engine/anim/AnimatedProperty.h"

#include <map>

#include "engine/render/BlurEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// One finder serves all properties of a class, so each setter gets the kind of object that finder
// returns.
struct ClassEntry {
  AnimatedProperties::Finder find = nullptr;
  std::map<std::string, AnimatedProperty, std::less<>> properties;
};

// A static inside the function exists from the first call on, so Add works even during static
// initialisation. std::less<> permits lookups by string_view without building a string.
std::map<std::string, ClassEntry, std::less<>>& Classes() {
  static std::map<std::string, ClassEntry, std::less<>> classes;
  return classes;
}

// Unchecked casts: o must come from the finder registered with the same class name.
Transform& AsTransform(Object& o) { return static_cast<Transform&>(static_cast<Component&>(o)); }
RectTransform& AsRect(Object& o) { return static_cast<RectTransform&>(static_cast<Component&>(o)); }

// Shared by Transform and RectTransform, which differ in the finder only.
void AddTransformProperties(const std::string& cls, AnimatedProperties::Finder find) {
  const char* axes[] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    std::string a = axes[i];
    AnimatedProperties::Add(cls, find, "localPosition." + a, {[i](Object& o, float v) {
                              Transform& t = AsTransform(o);
                              // Reads the whole vector, changes one axis and writes it back, so
                              // three curves on x, y and z do not disturb each other. The indexing
                              // relies on x, y and z lying side by side in that order.
                              Vector3 p = t.localPosition();
                              (&p.x)[i] = v;
                              t.SetLocalPosition(p);
                            }});
    AnimatedProperties::Add(cls, find, "localScale." + a, {[i](Object& o, float v) {
                              Transform& t = AsTransform(o);
                              Vector3 s = t.localScale();
                              (&s.x)[i] = v;
                              t.SetLocalScale(s);
                            }});
    // The clip player composes the three angles itself (reading angles back from a rotation is not
    // unique), so this setter only serves a lone axis.
    AnimatedProperty euler{[i](Object& o, float v) {
                             Transform& t = AsTransform(o);
                             Vector3 e = t.localEulerAngles();
                             (&e.x)[i] = v;
                             t.SetLocalEulerAngles(e);
                           },
                           i};
    // Unlike the others, this property also carries its axis number, 0 to 2, by which a reader can
    // tell an angle and gather all three.
    AnimatedProperties::Add(cls, find, "localEulerAngles." + a, euler);
  }
}

void EnsureEngineClasses() {
  static bool done = false;
  if (done) return;
  // Set before the work, so that a lookup made while registering returns at once instead of
  // starting over.
  done = true;
  AnimatedProperties::Add("GameObject", [](GameObject& g) -> Object* { return &g; }, "active",
                          {[](Object& o, float v) {
                            auto& g = static_cast<GameObject&>(o);
                            // Values above 0.5 mean active, 0.5 itself does not. The comparison
                            // keeps SetActive from being called every frame while the curve stays
                            // on one side.
                            if (g.activeSelf() != (v > 0.5f)) g.SetActive(v > 0.5f);
                          }});
  AddTransformProperties("Transform", [](GameObject& g) -> Object* { return &g.transform(); });
  AnimatedProperties::Finder rect = [](GameObject& g) -> Object* { return g.GetComponent<RectTransform>(); };
  AddTransformProperties("RectTransform", rect);
  const char* axes[] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    std::string a = axes[i];
    // Written straight into the field, with no setter call as for the position above.
    AnimatedProperties::Add("RectTransform", rect, "anchoredPosition." + a,
                            {[i](Object& o, float v) { (&AsRect(o).anchoredPosition.x)[i] = v; }});
    AnimatedProperties::Add("RectTransform", rect, "sizeDelta." + a,
                            {[i](Object& o, float v) { (&AsRect(o).sizeDelta.x)[i] = v; }});
  }
  AnimatedProperties::Register<Image>("Image");
  AnimatedProperties::Register<Text>("Text");
  AnimatedProperties::Register<CircleFill>("CircleFill");
  AnimatedProperties::Register<CanvasGroup>("CanvasGroup");
  AnimatedProperties::Register<SpriteRenderer>("SpriteRenderer");
  AnimatedProperties::Register<LineRenderer>("LineRenderer");
  AnimatedProperties::Register<BlurEffect>("BlurEffect");
}

}  // namespace

// Adding a known property replaces its setter, and the finder given last holds for the whole
// class. It must not be null, since FindTarget calls it unchecked.
void AnimatedProperties::Add(std::string className, Finder find, std::string property, AnimatedProperty prop) {
  ClassEntry& e = Classes()[std::move(className)];
  e.find = find;
  e.properties[std::move(property)] = std::move(prop);
}

// Null for an unknown class; otherwise whatever the finder returns, which may be null too.
Object* AnimatedProperties::FindTarget(GameObject& go, std::string_view className) {
  EnsureEngineClasses();
  auto it = Classes().find(className);
  return it == Classes().end() ? nullptr : it->second.find(go);
}

const AnimatedProperty* AnimatedProperties::Find(std::string_view className, std::string_view property) {
  EnsureEngineClasses();
  auto it = Classes().find(className);
  if (it == Classes().end()) return nullptr;
  auto p = it->second.properties.find(property);
  // Map nodes do not move, so the pointer stays valid when more classes or properties are added
  // and may be kept.
  return p == it->second.properties.end() ? nullptr : &p->second;
}

}  // namespace engine
