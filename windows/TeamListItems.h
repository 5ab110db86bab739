#pragma once
// List rows of team chests, team tournaments, team rooms and team members. No list fills them yet; each
// finds its widgets under its row object on first use.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/widgets/WrapScroll.h"

namespace Velk::Utilites {
class WindowMgr;
class TweenMgr;
}  // namespace Velk::Utilites

class TeamChestListItem : public WrapScrollItem {
 public:
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  engine::Ref<engine::Text> text_pos, text_name, text_score;
  engine::Ref<engine::Image> back_img, back_cup_img;
  engine::Ref<engine::GameObject> leader_go;
  std::string user_name;
  bool init = false;
  void InitItem();
};

class TeamTurnamentPlayersListItem : public WrapScrollItem {
 public:
  engine::Ref<engine::GameObject> player_main_go, sep_main_go;
  engine::Ref<engine::Text> text_pos, text_name, text_score;
  engine::Ref<engine::Image> back_img, back_cup_img;
  engine::Ref<engine::GameObject> leader_go;
  bool init = false;
  void SetItemData() {}
};

class TeamTurnamentTeamsListItem : public WrapScrollItem {
 public:
  engine::Ref<engine::Text> text_pos, text_score, text_reward, text_team_name;
  engine::Ref<engine::Image> img_badge;
  bool init = false;
  void SetItemData();
};

class PTRoomListItem : public WrapScrollItem {
 public:
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  engine::Ref<engine::Text> position, roomname, usercount;
  engine::Ref<engine::Image> badge;
  engine::Ref<engine::Button> info;
  engine::Ref<engine::GameObject> closedgo;
  std::vector<std::string> badgenames;
  bool init = false;
  std::function<void()> infoCallback;
  void InitItem();
  // The badge at `index`; the first badge for an index past the end (or below 0).
  std::string GetBadgeSpriteName(int32_t index);
  void OnInfoClick();
};

class PTUserLeaveListItem : public WrapScrollItem {
 public:
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  engine::Ref<engine::Text> username, position, score;
  engine::Ref<engine::Image> pos_img;
  engine::Ref<engine::GameObject> checkgo;
  engine::Ref<engine::Transform> checktr;
  bool init = false;
  uint32_t user_id = 0;
  uint32_t tweenId = 0;
  std::function<void(uint32_t)> onSelect;
  void InitItem();
  void OnSelect();
};

// Enters the rows above (and the other list rows of the game's windows) in the template registry.
void RegisterWindowRowTypes();
