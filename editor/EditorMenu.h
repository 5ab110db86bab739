#pragma once
// The level editor's context menu over a card: a full-screen button that closes it and a menu whose
// one entry adds the card to the selected tutorial step (EditorAddTipsCell, with the card's id).
#include "engine/scene/Behaviour.h"

namespace Velk::Utilites {
class EventMgr;
class WindowMgr;
}  // namespace Velk::Utilites

class EditorMenu : public engine::Behaviour {
 public:
  Velk::Utilites::EventMgr* eventMgr = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;

  void Start() override { Init(); }
  void Init();
  void OnAddTips();
  void OnClose();

 private:
  bool init_ = false;
};

// The editor's scene scripts that content names (the menu template, the tips rows).
void RegisterEditorTypes();
