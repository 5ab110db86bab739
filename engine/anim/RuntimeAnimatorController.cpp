/*
 * Loads animator controllers from JSON and answers lookups by name on them. LoadFile turns the
 * names in the file into indexes: it reads parameters and embedded clips first, then each layer's
 * states, then the default state and transitions, because the later parts refer to the earlier
 * ones. Errors are gathered in one reader while parsing goes on, so a single load can report
 * several; after an error no controller is returned.
 */
#include "engine/anim/RuntimeAnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/res/TemplateLoader.h"

namespace engine {

namespace {
// Reserved in files: as a transition's source it stands for any state, so no state may bear it.
constexpr std::string_view kAnyStateName = "*";
}

float RuntimeAnimatorController::State::length() const {
  const AnimationClip* c = clip.get();
  return c ? c->length : 1.0f;
}

bool RuntimeAnimatorController::State::loop() const {
  const AnimationClip* c = clip.get();
  return c && c->loop;
}

// Gives the index of the first match. The -1 for no match equals kAnyState, so callers must tell
// the two apart, as LoadFile() does.
int RuntimeAnimatorController::Layer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int RuntimeAnimatorController::FindTrigger(std::string_view trigger) const {
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i] == trigger) return static_cast<int>(i);
  return -1;
}

std::vector<AnimationClip*> RuntimeAnimatorController::animationClips() const {
  std::vector<AnimationClip*> out;
  // Lists a clip once, at its first use, however many states share it.
  for (const Layer& l : layers)
    for (const State& s : l.states)
      if (AnimationClip* c = s.clip.get(); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

Object* RuntimeAnimatorController::SubAsset(std::string_view partName) const {
  for (auto& c : embedded_)
    if (c->name == partName) return c.get();
  return nullptr;
}

// Handles to embedded clips count too, since the controller owns those clips and they go when it
// goes.
long RuntimeAnimatorController::AssetHandleCount() const {
  long n = HandleCount();
  for (auto& c : embedded_) n += c->HandleCount();
  return n;
}

namespace {

// A missing optional key counts as success and leaves out untouched, so callers put the default in
// it first.
template <class T>
bool ReadKey(const Json& j, const char* key, T& out, ContentReader& r, bool required) {
  if (!j.contains(key)) {
    if (required) r.Error(std::string("missing \"") + key + "\"");
    return !required;
  }
  ContentReader::Scope s(r, key);
  return ReadContentValue(out, j[key], r);
}

bool CheckObject(const Json& j, ContentReader& r) {
  if (j.is_object()) return true;
  r.Error("expected an object, got " + detail::JsonKind(j));
  return false;
}

}  // namespace

std::unique_ptr<RuntimeAnimatorController> RuntimeAnimatorController::LoadFile(const std::string& file,
                                                                             const std::string& source) {
  Json doc;
  if (!ReadContentJson(file, source, "animator/1", doc)) return nullptr;
  ContentReader r(source);
  auto ctl = std::make_unique<RuntimeAnimatorController>();
  bool ok = r.CheckKeys(doc, {"format", "parameters", "clips", "layers"});
  // The call stands left of && here and below, so that it runs and reports its errors even when ok
  // is already false.
  ok = r.ReadList(doc, "parameters", [&](const Json& pj) {
    if (!CheckObject(pj, r)) return false;
    bool good = r.CheckKeys(pj, {"name", "type"});
    std::string name, type = "trigger";
    good = ReadKey(pj, "name", name, r, true) && good;
    good = ReadKey(pj, "type", type, r, false) && good;
    if (type != "trigger") {
      r.Error("parameter type \"" + type + "\": only triggers are supported");
      return false;
    }
    if (ctl->FindTrigger(name) >= 0) {
      r.Error("parameter \"" + name + "\" declared twice");
      return false;
    }
    // Order matters: transitions store the index in this list.
    ctl->triggers.push_back(name);
    return good;
  }) && ok;

  if (doc.contains("clips")) {
    ContentReader::Scope s(r, "clips");
    const Json& clips = doc["clips"];
    if (!CheckObject(clips, r)) {
      ok = false;
    } else {
      for (auto it = clips.begin(); it != clips.end(); ++it) {
        ContentReader::Scope item(r, it.key());
        auto clip = AnimationClip::Parse(it.value(), r);
        if (!clip) {
          ok = false;
          continue;
        }
        // The key is the name that SubAsset() looks for when a state asks for its clip.
        clip->name = it.key();
        ctl->embedded_.push_back(std::move(clip));
      }
    }
  }

  ContentReader::Scope layersScope(r, "layers");
  if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
    r.Error("expected a list of layers");
    ok = false;
  } else {
    const Json& layers = doc["layers"];
    for (size_t li = 0; li < layers.size(); ++li) {
      ContentReader::Scope ls(r, "[" + std::to_string(li) + "]");
      const Json& lj = layers[li];
      if (!CheckObject(lj, r)) {
        ok = false;
        continue;
      }
      ok = r.CheckKeys(lj, {"name", "default", "ikPass", "states", "transitions"}) && ok;
      Layer layer;
      // Set before ReadKey(), which keeps it when the file gives no name.
      layer.name = "Layer " + std::to_string(li);
      ok = ReadKey(lj, "name", layer.name, r, false) && ok;
      ok = ReadKey(lj, "ikPass", layer.ikPass, r, false) && ok;

      if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty()) {
        r.Error("expected a list of states");
        ok = false;
        continue;
      }
      for (size_t si = 0; si < lj["states"].size(); ++si) {
        ContentReader::Scope ss(r, "states[" + std::to_string(si) + "]");
        const Json& sj = lj["states"][si];
        if (!CheckObject(sj, r)) {
          ok = false;
          continue;
        }
        ok = r.CheckKeys(sj, {"name", "clip", "speed"}) && ok;
        State st;
        std::string clipName;
        ok = ReadKey(sj, "name", st.name, r, true) && ok;
        ok = ReadKey(sj, "clip", clipName, r, false) && ok;
        ok = ReadKey(sj, "speed", st.speed, r, false) && ok;
        // Checked before the state is added, so it can't find itself.
        if (st.name == kAnyStateName || layer.FindState(st.name) >= 0) {
          r.Error("state name \"" + st.name + "\" is reserved or used twice");
          ok = false;
        }
        if (!clipName.empty()) {
          // An embedded clip wins over a resource of the same name.
          auto* clip = dynamic_cast<AnimationClip*>(ctl->SubAsset(clipName));
          if (clip == nullptr) clip = Resources::Load<AnimationClip>(clipName);
          if (clip == nullptr) {
            r.Error("missing clip \"" + clipName + "\"");
            ok = false;
          }
          st.clip = clip;
        }
        // Added even after an error, so that later references to its name don't cause further
        // ones.
        layer.states.push_back(std::move(st));
      }

      std::string def;
      ok = ReadKey(lj, "default", def, r, false) && ok;
      // Without a default in the file, defaultState stays 0, the first state listed.
      if (!def.empty()) {
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) {
          r.Error("default state \"" + def + "\" is not a state");
          ok = false;
          layer.defaultState = 0;
        }
      }

      if (lj.contains("transitions")) {
        const Json& tl = lj["transitions"];
        if (!tl.is_array()) {
          r.Error("transitions: expected a list");
          ok = false;
        } else {
          for (size_t ti = 0; ti < tl.size(); ++ti) {
            ContentReader::Scope ts(r, "transitions[" + std::to_string(ti) + "]");
            const Json& tj = tl[ti];
            if (!CheckObject(tj, r)) {
              ok = false;
              continue;
            }
            ok = r.CheckKeys(tj, {"from", "to", "trigger", "exitTime", "offset"}) && ok;
            std::string from, to, trigger;
            Transition t;
            ok = ReadKey(tj, "from", from, r, true) && ok;
            ok = ReadKey(tj, "to", to, r, true) && ok;
            ok = ReadKey(tj, "trigger", trigger, r, false) && ok;
            // Taken from the key's presence, since exitTime is 1.0 both when left out and when
            // written so.
            t.hasExitTime = tj.contains("exitTime");
            ok = ReadKey(tj, "exitTime", t.exitTime, r, false) && ok;
            ok = ReadKey(tj, "offset", t.offset, r, false) && ok;
            t.from = from == kAnyStateName ? kAnyState : layer.FindState(from);
            t.to = layer.FindState(to);
            // A t.from of -1 is valid only when the file said "*"; for another name it means
            // FindState() found nothing. With states Idle and Open, "Idle" to "Open" becomes 0 to
            // 1, and "*" becomes -1.
            if ((t.from < 0 && from != kAnyStateName) || t.to < 0) {
              r.Error("transition between unknown states \"" + from + "\" -> \"" + to + "\"");
              ok = false;
            }
            if (!trigger.empty()) {
              t.trigger = ctl->FindTrigger(trigger);
              if (t.trigger < 0) {
                r.Error("trigger \"" + trigger + "\" is not a parameter");
                ok = false;
              }
            }
            // With neither, nothing would say when to switch.
            if (trigger.empty() && !t.hasExitTime) {
              r.Error("a transition needs a trigger or an exit time");
              ok = false;
            }
            layer.transitions.push_back(t);
          }
        }
      }
      ctl->layers.push_back(std::move(layer));
    }
  }
  // Returning without ctl also frees the embedded clips read so far.
  if (!ok) {
    LogContentErrors(r);
    return nullptr;
  }
  return ctl;
}

}  // namespace engine
