/*
 * Collects input events in a queue and turns them into per-frame state that stays fixed until the
 * next BeginFrame. InputInjector only appends events; BeginFrame applies them in order, and the
 * Input queries read the result, so an injected event is invisible until BeginFrame has run.
 * Fingers, keys and the secondary button each change phase at most once a frame, and surplus
 * events stay queued. A tap that starts and ends between two frames is therefore seen as a press
 * in one frame and a release in the next. All of it lives in one shared State.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

enum class EventKind { Press, Move, Release, Cancel, KeyDown, KeyUp, Text, SecondaryDown, SecondaryUp };

struct Event {
  EventKind kind;
  int32_t finger = 0;
  Vector2 position;
  KeyCode key = KeyCode::None;
  std::string text;
};

struct TouchState {
  Touch touch;
  Vector2 previous;  // position at the start of the frame
};

struct State {
  std::vector<Event> queue;
  // Scratch of BeginFrame, kept so that a frame with input allocates nothing once they have grown.
  std::vector<Event> later;
  std::vector<int32_t> fingerChanged, fingerDeferred;
  std::vector<KeyCode> keyChanged, keyDeferred;
  std::vector<TouchState> touches;  // in the order they began
  // held lasts from press to release, while down and up cover one frame. A key is never in both
  // down and up, since its second change waits.
  std::set<KeyCode> held, down, up;
  std::string text;
  // Where the latest press or move of any finger took place; mousePosition falls back on it once
  // finger 0 is gone.
  Vector2 lastPointer;
  // The mouse's secondary (right) button: apart from the touches, so it never starts a tap.
  bool secondaryHeld = false, secondaryDown = false, secondaryUp = false;
  Vector2 secondaryPosition;
};

State& S() {
  static State s;
  return s;
}

template <class T>
bool InputHas(const std::vector<T>& v, T x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}
template <class T>
void InputMark(std::vector<T>& v, T x) {
  if (!InputHas(v, x)) v.push_back(x);
}

// The pointer leads into the touches vector, so adding or erasing a touch invalidates it.
TouchState* FindTouch(int32_t finger) {
  for (auto& t : S().touches)
    if (t.touch.fingerId == finger) return &t;
  return nullptr;
}

bool Finished(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

struct Button {
  std::string_view name;
  std::initializer_list<KeyCode> negative;
  std::initializer_list<KeyCode> positive;
};

// An unknown name logs an error on every call, and the callers then answer false or zero.
const Button* FindButton(std::string_view name) {
  static const Button buttons[] = {
      {"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}},
      {"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}},
      {"Submit", {}, {KeyCode::Return}},
      {"Cancel", {}, {KeyCode::Escape}},
  };
  for (const Button& b : buttons)
    if (b.name == name) return &b;
  Log::Error("input button \"" + std::string(name) + "\" is not set up");
  return nullptr;
}

template <class Pred>
bool AnyKeyOf(const Button& b, Pred pred) {
  for (KeyCode k : b.negative)
    if (pred(k)) return true;
  for (KeyCode k : b.positive)
    if (pred(k)) return true;
  return false;
}

}  // namespace

int32_t Input::touchCount() { return static_cast<int32_t>(S().touches.size()); }

Touch Input::GetTouch(int32_t index) {
  auto& t = S().touches;
  // An index out of range yields a default Touch, so a loop may run past a stale count without
  // reading outside the list.
  if (index < 0 || index >= static_cast<int32_t>(t.size())) return Touch{};
  return t[static_cast<size_t>(index)].touch;
}

bool Input::GetKey(KeyCode key) { return S().held.count(key) > 0; }
bool Input::GetKeyDown(KeyCode key) { return S().down.count(key) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().up.count(key) > 0; }
bool Input::anyKey() { return !S().held.empty(); }
bool Input::anyKeyDown() { return !S().down.empty(); }

bool Input::GetButton(std::string_view name) {
  const Button* b = FindButton(name);
  return b && AnyKeyOf(*b, [](KeyCode k) { return GetKey(k); });
}
bool Input::GetButtonDown(std::string_view name) {
  const Button* b = FindButton(name);
  // True when any bound key goes down, even if another one is already held: pressing D while
  // RightArrow is held counts again.
  return b && AnyKeyOf(*b, [](KeyCode k) { return GetKeyDown(k); });
}
bool Input::GetButtonUp(std::string_view name) {
  const Button* b = FindButton(name);
  // Likewise true when one bound key is released while another still holds the button.
  return b && AnyKeyOf(*b, [](KeyCode k) { return GetKeyUp(k); });
}

float Input::GetAxisRaw(std::string_view name) {
  const Button* b = FindButton(name);
  if (b == nullptr) return 0.0f;
  float v = 0.0f;
  for (KeyCode k : b->negative)
    if (GetKey(k)) v -= 1.0f;
  for (KeyCode k : b->positive)
    if (GetKey(k)) v += 1.0f;
  // Opposite keys cancel to 0. LeftArrow and A together sum to -2, which the clamp brings back to
  // -1.
  return std::clamp(v, -1.0f, 1.0f);
}

const std::string& Input::inputString() { return S().text; }

Vector2 Input::mousePosition() {
  if (TouchState* t = FindTouch(0)) return t->touch.position;
  return S().lastPointer;
}

bool Input::GetMouseButton(int32_t button) {
  if (button == 1) return S().secondaryHeld;
  // Button 0 is finger 0 and button 1 the secondary button; other numbers have no touch and give
  // false.
  TouchState* t = button == 0 ? FindTouch(0) : nullptr;
  return t != nullptr && !Finished(t->touch);
}
bool Input::GetMouseButtonDown(int32_t button) {
  if (button == 1) return S().secondaryDown;
  TouchState* t = button == 0 ? FindTouch(0) : nullptr;
  return t != nullptr && t->touch.phase == TouchPhase::Began;
}
bool Input::GetMouseButtonUp(int32_t button) {
  if (button == 1) return S().secondaryUp;
  TouchState* t = button == 0 ? FindTouch(0) : nullptr;
  // A cancelled touch also counts as button up, so code that must tell the two apart has to look
  // at the touch's phase.
  return t != nullptr && Finished(t->touch);
}

void Input::BeginFrame() {
  State& s = S();
  // A finished touch stays readable for one whole frame and goes here, before the queue is
  // applied, so the same finger can begin anew in this frame.
  std::erase_if(s.touches, [](const TouchState& t) { return Finished(t.touch); });
  for (auto& t : s.touches) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = Vector2::zero;
    // Deltas are measured from here, so every move in the frame counts towards one total.
    t.previous = t.touch.position;
  }
  s.down.clear();
  s.up.clear();
  s.text.clear();
  s.secondaryDown = s.secondaryUp = false;
  bool secondaryChanged = false;

  // At most one phase change per finger and per key in a frame; later events wait for the next frame,
  // and so does everything queued after them for the same finger or key.
  std::vector<int32_t>& fingerChanged = s.fingerChanged;
  std::vector<int32_t>& fingerDeferred = s.fingerDeferred;
  std::vector<KeyCode>& keyChanged = s.keyChanged;
  std::vector<KeyCode>& keyDeferred = s.keyDeferred;
  std::vector<Event>& later = s.later;
  fingerChanged.clear();
  fingerDeferred.clear();
  keyChanged.clear();
  keyDeferred.clear();
  later.clear();
  for (Event& e : s.queue) {
    switch (e.kind) {
      case EventKind::Press:
      case EventKind::Move:
      case EventKind::Release:
      case EventKind::Cancel: {
        // Press, Release, Press queued for one finger takes three frames: Began, then Ended, then
        // a new Began. Moves after a press wait too, which keeps Began visible for its frame.
        if (InputHas(fingerDeferred, e.finger) || InputHas(fingerChanged, e.finger)) {
          InputMark(fingerDeferred, e.finger);
          later.push_back(std::move(e));
          break;
        }
        TouchState* t = FindTouch(e.finger);
        if (e.kind == EventKind::Press) {
          if (t != nullptr) break;  // already down: nothing new
          TouchState n;
          n.touch.fingerId = e.finger;
          n.touch.position = e.position;
          n.touch.phase = TouchPhase::Began;
          n.previous = e.position;
          s.touches.push_back(n);
          s.lastPointer = e.position;
          InputMark(fingerChanged, e.finger);
        } else if (t != nullptr) {
          if (e.kind == EventKind::Move) {
            // A move doesn't mark the finger as changed, so further moves and a final release can
            // still be applied in this frame. After a move and a release the phase reads Ended.
            t->touch.position = e.position;
            t->touch.phase = TouchPhase::Moved;
            s.lastPointer = e.position;
          } else {
            t->touch.phase = e.kind == EventKind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
            InputMark(fingerChanged, e.finger);
          }
          // Two moves from x = 10 to 12 and then 15 give a delta of 5, not 3. A release keeps the
          // last position and any movement made before it in the frame.
          t->touch.deltaPosition = t->touch.position - t->previous;
        }
        break;
      }
      case EventKind::KeyDown:
      case EventKind::KeyUp: {
        if (InputHas(keyDeferred, e.key) || InputHas(keyChanged, e.key)) {
          InputMark(keyDeferred, e.key);
          later.push_back(std::move(e));
          break;
        }
        if (e.kind == EventKind::KeyDown) {
          // A repeated KeyDown for a held key, as from auto-repeat, changes nothing and doesn't
          // use up the key's one change, so a KeyUp behind it still applies now.
          if (s.held.insert(e.key).second) {
            s.down.insert(e.key);
            InputMark(keyChanged, e.key);
          }
        } else if (s.held.erase(e.key) > 0) {
          s.up.insert(e.key);
          InputMark(keyChanged, e.key);
        }
        break;
      }
      case EventKind::Text:
        // Text is never deferred: all queued pieces are joined in order, even when a key event
        // queued before them has to wait.
        s.text += e.text;
        break;
      case EventKind::SecondaryDown:
      case EventKind::SecondaryUp: {
        if (secondaryChanged) {
          later.push_back(std::move(e));
          break;
        }
        const bool down = e.kind == EventKind::SecondaryDown;
        // A repeat of the current state is dropped without using up this frame's change.
        if (down == s.secondaryHeld) break;
        s.secondaryHeld = down;
        (down ? s.secondaryDown : s.secondaryUp) = true;
        if (down) s.secondaryPosition = e.position;
        secondaryChanged = true;
        break;
      }
    }
  }
  s.queue.clear();
  // The deferred events become the new queue in their old order, ahead of anything injected later.
  // Swapping lets both vectors keep their storage.
  s.queue.swap(later);
}

void Input::Reset() {
  State& s = S();
  // Also discards queued events and held keys, so no up or release is reported for them.
  s = State{};
}

void InputInjector::Press(Vector2 position, int32_t fingerId) {
  S().queue.push_back(Event{EventKind::Press, fingerId, position, KeyCode::None, {}});
}
void InputInjector::Move(Vector2 position, int32_t fingerId) {
  S().queue.push_back(Event{EventKind::Move, fingerId, position, KeyCode::None, {}});
}
void InputInjector::Release(int32_t fingerId) {
  // The empty position is never read: BeginFrame leaves the touch where it last was.
  S().queue.push_back(Event{EventKind::Release, fingerId, {}, KeyCode::None, {}});
}
void InputInjector::SecondaryPress(Vector2 position) {
  S().queue.push_back(Event{EventKind::SecondaryDown, 0, position, KeyCode::None, {}});
}
void InputInjector::SecondaryRelease() { S().queue.push_back(Event{EventKind::SecondaryUp, 0, {}, KeyCode::None, {}}); }
Vector2 Input::secondaryPosition() { return S().secondaryPosition; }
void InputInjector::Cancel(int32_t fingerId) {
  S().queue.push_back(Event{EventKind::Cancel, fingerId, {}, KeyCode::None, {}});
}
void InputInjector::KeyDown(KeyCode key) { S().queue.push_back(Event{EventKind::KeyDown, 0, {}, key, {}}); }
void InputInjector::KeyUp(KeyCode key) { S().queue.push_back(Event{EventKind::KeyUp, 0, {}, key, {}}); }
void InputInjector::Text(std::string_view utf8) {
  S().queue.push_back(Event{EventKind::Text, 0, {}, KeyCode::None, std::string(utf8)});
}

}  // namespace engine
