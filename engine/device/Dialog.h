#pragma once
// A message the player must see even when the game's own windows can't show it (its content failed to
// load, or the game is about to stop): a small native box over the game's window. The window backend
// installs the presenter while it shows a window; headless and offscreen runs have none, and callers
// then write the message as one error line instead.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Dialog {
 public:
  enum class Kind { error, warning, info };
  // Shows the box and waits for a button: its index, or -1 when nothing can be shown.
  using Presenter = std::function<int(Kind kind, const std::string& title, const std::string& text,
                                      const std::vector<std::string>& buttons)>;

  static void SetPresenter(Presenter p);
  static bool CanShow();
  static int Show(Kind kind, const std::string& title, const std::string& text,
                  const std::vector<std::string>& buttons);
};

}  // namespace engine
