#pragma once
// A count of the changes to the scene the engine sees pass: objects made, freed, (de)activated or
// moved, components added, behaviours enabled, transforms set through their setters, routines resumed,
// web requests finished, a new screen size. Passes that redo work only when something changed compare
// it with the count they last saw (fields written directly are not seen).
#include <cstdint>

namespace engine::SceneChanges {

inline uint64_t& CountRef() {
  static uint64_t n = 0;
  return n;
}
inline uint64_t Count() { return CountRef(); }
inline void Note() { ++CountRef(); }

}  // namespace engine::SceneChanges
