#pragma once
// AnimationClip: float curves bound to properties of the animated object and of objects below it,
// and events that call a named operation (with a text) on the animated object's behaviours.
//
//   *.clip.json: { "format": "clip/1", "name": "ChestOpen" (optional: the file name),
//     "length": 1.0 (optional: the last key or event), "loop": false,
//     "curves": [ { "path": "Lid" ("" = the animated object), "component": "RectTransform",
//                   "property": "localEulerAngles.z", "interp": "linear" | "constant" | "smooth",
//                   "keys": [[0, 0], [0.5, 90]] } ],
//     "events": [ { "time": 0.5, "function": "PlaySound", "string": "chestopen" } ] }
// Property names: see AnimatedProperty.h. A curve holds its first value before its first key and its
// last value after its last key.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Object.h"
#include "engine/util/Enum.h"

namespace engine {

using Json = nlohmann::ordered_json;
class ContentReader;

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
};

#define ENGINE_CURVE_INTERPOLATION(X) X(linear, 0) X(constant, 1) X(smooth, 2)
ENGINE_ENUM(CurveInterpolation, int32_t, ENGINE_CURVE_INTERPOLATION);

struct AnimationCurve {
  std::vector<Keyframe> keys;  // ascending times
  CurveInterpolation interpolation = CurveInterpolation::linear;

  float Evaluate(float time) const;
};

struct ClipCurve {
  std::string path;
  std::string component;
  std::string property;
  AnimationCurve curve;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  std::string stringParameter;  // content key "string"
};

class AnimationClip : public Object {
 public:
  float length = 0.0f;
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<AnimationEvent> events;  // ascending times

  // Reads a clip document (the object inside a controller, or a whole file); nullptr on errors.
  static std::unique_ptr<AnimationClip> Parse(const Json& doc, ContentReader& reader);
  static std::unique_ptr<AnimationClip> LoadFile(const std::string& file, const std::string& source);
};

}  // namespace engine
