/*
 * Evaluates keyframe curves and turns clip JSON into AnimationClip objects. LoadFile reads a file
 * and hands the document to Parse, which reads curves and events through the helpers here and
 * collects errors in the ContentReader. Parse yields a clip only when everything was valid, and it
 * establishes what playback relies on: non-empty curves, key and event times in ascending order,
 * and a length that is not negative.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <filesystem>

#include "engine/anim/AnimatedProperty.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/res/TemplateLoader.h"
#include "engine/scene/ContentFields.h"

namespace engine {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two returns above ensure that a later key and an earlier one both exist, so neither
  // iterator leaves the list. Where inner keys share a time, the last of them becomes a, which
  // makes the curve jump there.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  if (interpolation == CurveInterpolation::constant) return a.value;
  float span = b.time - a.time;
  float t = span > 0.0f ? (time - a.time) / span : 1.0f;
  if (interpolation == CurveInterpolation::smooth) t = t * t * (3.0f - 2.0f * t);
  return a.value + (b.value - a.value) * t;
}

namespace {

// Returns false only for a real failure: an absent optional key counts as success and leaves out
// unchanged.
bool ReadString(const Json& j, const char* key, std::string& out, ContentReader& r, bool required) {
  if (!j.contains(key)) {
    if (required) r.Error(std::string("missing \"") + key + "\"");
    return !required;
  }
  ContentReader::Scope s(r, key);
  return ReadContentValue(out, j[key], r);
}

bool ReadCurve(const Json& j, ClipCurve& c, ContentReader& r) {
  if (!j.is_object()) {
    r.Error("expected an object, got " + detail::JsonKind(j));
    return false;
  }
  // The read stands before "&& ok" in these lines so that it runs even after a failure, and one
  // load reports as many errors as possible.
  bool ok = r.CheckKeys(j, {"path", "component", "property", "interp", "keys"});
  ok = ReadString(j, "path", c.path, r, false) && ok;
  ok = ReadString(j, "component", c.component, r, true) && ok;
  ok = ReadString(j, "property", c.property, r, true) && ok;
  if (j.contains("interp")) {
    ContentReader::Scope s(r, "interp");
    ok = ReadContentValue(c.curve.interpolation, j["interp"], r) && ok;
  }
  // Looked up only when the fields above were read, so a missing name does not cause a second,
  // misleading error.
  if (ok && AnimatedProperties::Find(c.component, c.property) == nullptr) {
    r.Error("no animatable property \"" + c.property + "\" of \"" + c.component + "\"");
    ok = false;
  }
  ContentReader::Scope s(r, "keys");
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
    r.Error("expected a list of [time, value] keys");
    return false;
  }
  for (const Json& k : j["keys"]) {
    float tv[2];
    if (!detail::ReadFloatArray(k, tv, 2, r)) return false;
    // Equal times are accepted, which lets a curve step from one value to another; a decrease
    // would break the binary search in Evaluate.
    if (!c.curve.keys.empty() && tv[0] < c.curve.keys.back().time) {
      r.Error("key times must not decrease");
      return false;
    }
    c.curve.keys.push_back({tv[0], tv[1]});
  }
  return ok;
}

bool ReadEvent(const Json& j, AnimationEvent& e, ContentReader& r) {
  if (!j.is_object()) {
    r.Error("expected an object, got " + detail::JsonKind(j));
    return false;
  }
  bool ok = r.CheckKeys(j, {"time", "function", "string"});
  if (!j.contains("time")) {
    r.Error("missing \"time\"");
    ok = false;
  } else {
    ContentReader::Scope s(r, "time");
    ok = ReadContentValue(e.time, j["time"], r) && ok;
  }
  ok = ReadString(j, "function", e.function, r, true) && ok;
  ok = ReadString(j, "string", e.stringParameter, r, false) && ok;
  return ok;
}

}  // namespace

std::unique_ptr<AnimationClip> AnimationClip::Parse(const Json& doc, ContentReader& r) {
  if (!doc.is_object()) {
    r.Error("expected an object, got " + detail::JsonKind(doc));
    return nullptr;
  }
  auto clip = std::make_unique<AnimationClip>();
  bool ok = r.CheckKeys(doc, {"format", "name", "length", "loop", "curves", "events"});
  ok = ReadString(doc, "name", clip->name, r, false) && ok;
  bool hasLength = doc.contains("length");
  if (hasLength) {
    ContentReader::Scope s(r, "length");
    ok = ReadContentValue(clip->length, doc["length"], r) && ok;
  }
  if (doc.contains("loop")) {
    ContentReader::Scope s(r, "loop");
    ok = ReadContentValue(clip->loop, doc["loop"], r) && ok;
  }
  // Collects the latest key or event time as the fallback length: a last key at 0.5 and an event
  // at 0.8 give 0.8. It starts at 0, so the fallback is never negative.
  float last = 0.0f;
  ok = r.ReadList(doc, "curves", [&](const Json& j) {
    ClipCurve c;
    if (!ReadCurve(j, c, r)) return false;
    last = Mathf::Max(last, c.curve.keys.back().time);
    clip->curves.push_back(std::move(c));
    return true;
  }) && ok;
  ok = r.ReadList(doc, "events", [&](const Json& j) {
    AnimationEvent e;
    if (!ReadEvent(j, e, r)) return false;
    last = Mathf::Max(last, e.time);
    clip->events.push_back(std::move(e));
    return true;
  }) && ok;
  // ClipPlayer::FireEvents stops at the first event past its range, so it needs this order. The
  // stable sort keeps events of equal time in file order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (!hasLength) clip->length = last;
  if (clip->length < 0.0f) {
    r.Error("negative length");
    ok = false;
  }
  if (!ok) return nullptr;
  return clip;
}

std::unique_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& file, const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "clip/1", doc)) return nullptr;
  ContentReader reader(source);
  auto clip = Parse(doc, reader);
  if (!clip) {
    LogContentErrors(reader);
    return nullptr;
  }
  // Parse leaves an absent name empty, since only this caller knows the file. The name is cut at
  // the first dot, not the last.
  if (clip->name.empty()) {
    // "ChestOpen.clip.json" -> "ChestOpen"
    std::string leaf = std::filesystem::path(file).filename().string();
    clip->name = leaf.substr(0, leaf.find('.'));
  }
  return clip;
}

}  // namespace engine
