/*
 * Holds one presenter behind a mutex and passes messages to it.
 */
#include "engine/device/Dialog.h"

#include <mutex>

namespace engine {

namespace {
std::mutex& PresenterMutex() {
  static std::mutex m;
  return m;
}
Dialog::Presenter& Current() {
  static Dialog::Presenter p;
  return p;
}
}  // namespace

void Dialog::SetPresenter(Presenter p) {
  std::lock_guard<std::mutex> lock(PresenterMutex());
  Current() = std::move(p);
}

bool Dialog::CanShow() {
  std::lock_guard<std::mutex> lock(PresenterMutex());
  return static_cast<bool>(Current());
}

int Dialog::Show(Kind kind, const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
  Presenter p;
  {
    std::lock_guard<std::mutex> lock(PresenterMutex());
    // Copied under the lock but called outside it: the box may wait long for a button, and
    // SetPresenter and CanShow must not block meanwhile.
    p = Current();
  }
  return p ? p(kind, title, text, buttons) : -1;
}

}  // namespace engine
