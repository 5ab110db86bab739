#pragma once
// Event<Args...>: a list of listeners called in the order they were added (a button's onClick, a
// scroll view's onValueChanged). Listeners may add or remove listeners while the event runs: removed
// ones are skipped, added ones wait for the next Invoke.
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  // Copies of an object (Instantiate) start without listeners: they are run-time wiring.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->fn = std::move(fn);
    entries_.push_back(std::move(e));
    return entries_.back()->id;
  }
  void RemoveListener(int id) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i]->id == id) {
        entries_[i]->removed = true;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  int listenerCount() const { return static_cast<int>(entries_.size()); }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    // A few listeners are snapshotted on the stack, so an event fired every frame (a scroll view's
    // onValueChanged) does not allocate. The snapshot is local: a listener may destroy the event.
    constexpr size_t kInline = 4;
    if (entries_.size() <= kInline) {
      std::array<std::shared_ptr<Entry>, kInline> snapshot;
      const size_t n = entries_.size();
      for (size_t i = 0; i < n; ++i) snapshot[i] = entries_[i];
      for (size_t i = 0; i < n; ++i)
        if (!snapshot[i]->removed && snapshot[i]->fn) snapshot[i]->fn(args...);
      return;
    }
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& e : snapshot)
      if (!e->removed && e->fn) e->fn(args...);
  }

 private:
  struct Entry {
    int id = 0;
    Listener fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 1;
};

}  // namespace engine
