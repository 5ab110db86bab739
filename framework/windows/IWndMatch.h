#pragma once
// What the window system asks of the match manager, which implements it: the card atlas at start-up
// and whether the level editor is open (the console shift follows it).
namespace engine {
class SpriteAtlas;
}

namespace Velk::Utilites {

class IWndMatch {
 public:
  virtual ~IWndMatch() = default;
  virtual void SetGameAtlas(engine::SpriteAtlas* atlas) = 0;
  virtual void PrepareCardSprite() = 0;
  // Whether a GameEditorComponent exists.
  virtual bool IsEditor() = 0;
};

}  // namespace Velk::Utilites
