/*
 * Registers the list row components by name and gives the team rows their widgets. A row's
 * InitItem (SetItemData for the tournament team row) finds its texts and images by path below the
 * row object and keeps references to them. Room and member rows also wire their button to a method
 * that passes the click on to a callback, if one is set.
 */
#include "windows/TeamListItems.h"

#include "engine/scene/ClassRegistry.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/tween/TweenComponents.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "windows/GameStatistic.h"
#include "windows/Stock.h"
#include "windows/WindowWidgets.h"

using namespace Velk::Utilites;

void RegisterWindowRowTypes() {
  // The static's initialiser runs once however many times this is called, so no type is registered
  // twice.
  static const bool done = [] {
    using R = engine::ClassRegistry<engine::Component>;
    R::Register<StockResListItem>("StockResListItem");
    R::Register<AchivListItem>("AchivListItem");
    R::Register<StatListItem>("StatListItem");
    R::Register<TeamChestListItem>("TeamChestListItem");
    R::Register<TeamTurnamentPlayersListItem>("TeamTurnamentPlayersListItem");
    R::Register<TeamTurnamentTeamsListItem>("TeamTurnamentTeamsListItem");
    R::Register<PTRoomListItem>("PTRoomListItem");
    R::Register<PTUserLeaveListItem>("PTUserLeaveListItem");
    return true;
  }();
  (void)done;
}

void TeamChestListItem::InitItem() {
  if (init) return;
  engine::Transform* t = &transform();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  text_pos = wndw::TextOf(t, "ItemPlayer/TextPosition");
  text_name = wndw::TextOf(t, "ItemPlayer/Grid/TextName");
  text_score = wndw::TextOf(t, "ItemPlayer/TextScore");
  back_img = wndw::ImageOf(t, "ItemPlayer/back");
  back_cup_img = wndw::ImageOf(t, "ItemPlayer/back/backCup");
  leader_go = wndw::Go(t, "ItemPlayer/Grid/Leader");
  wndw::Show(t, "ItemTextD", false);
  wndw::Show(t, "ItemPlayer", true);
  init = true;
}

void TeamTurnamentTeamsListItem::SetItemData() {
  if (init) return;
  engine::Transform* t = &transform();
  text_pos = wndw::TextOf(t, "TextPosition");
  text_score = wndw::TextOf(t, "TextScore");
  text_reward = wndw::TextOf(t, "Reward/Text");
  text_team_name = wndw::TextOf(t, "TextNameTeam");
  img_badge = wndw::ImageOf(t, "Badge");
  init = true;
}

void PTRoomListItem::InitItem() {
  if (init) return;
  engine::Transform* t = &transform();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  badgenames = WindowMgr::GetUIBadgeSpriteNames();
  position = wndw::TextOf(t, "TextPosition");
  roomname = wndw::TextOf(t, "TextNameTeam");
  usercount = wndw::TextOf(t, "TextScore");
  badge = wndw::ImageOf(t, "Badge");
  closedgo = wndw::Go(t, "Closed");
  if (engine::GameObject* g = wndw::Go(t, "ButtonViewTeam"))
    if (auto* b = g->GetComponent<engine::Button>()) {
      info = b;
      // Drops listeners added to the button earlier, so that one click leads to one OnInfoClick.
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener([this] { OnInfoClick(); });
    }
  init = true;
}

std::string PTRoomListItem::GetBadgeSpriteName(int32_t index) {
  // Loads the names itself when InitItem has not run. If there are still none the result is empty,
  // which also keeps front() from being called on an empty vector.
  if (badgenames.empty()) badgenames = WindowMgr::GetUIBadgeSpriteNames();
  if (badgenames.empty()) return "";
  if (index < 0 || index >= static_cast<int32_t>(badgenames.size())) return badgenames.front();
  return badgenames[static_cast<size_t>(index)];
}

void PTRoomListItem::OnInfoClick() {
  if (infoCallback) infoCallback();
}

void PTUserLeaveListItem::InitItem() {
  // Unlike PTRoomListItem::InitItem there is no early return, so each call repeats the lookups;
  // clearing the listeners first keeps a click from running OnSelect twice.
  engine::Transform* t = &transform();
  tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  username = wndw::TextOf(t, "TextName");
  position = wndw::TextOf(t, "TextPosition");
  score = wndw::TextOf(t, "TextScore");
  pos_img = wndw::ImageOf(t, "PosImage");
  checkgo = wndw::Go(t, "Check");
  checktr = checkgo.get() ? &checkgo->transform() : nullptr;
  if (auto* b = gameObject().GetComponent<engine::Button>()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { OnSelect(); });
  }
  init = true;
}

void PTUserLeaveListItem::OnSelect() {
  CDebug::LogFormat("PlayerTeam: PTUserListForLeave user_id={0}", static_cast<int64_t>(user_id));
  wndw::Show(checkgo.get(), true);
  // The mark is already visible at this point, so without a tween manager it simply appears
  // instead of growing from a quarter of its size.
  if (engine::Transform* c = checktr.get(); c && tweenMgr) {
    auto* t = tweenMgr->Scale(c, {0.25f, 0.25f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.35f, true);
    TweenMgrExtension::SetEase(t, Easing::Ease::EaseOutBack);
    if (t) tweenId = t->id;
  }
  // The callback comes last, when this row has finished its own work.
  if (onSelect) onSelect(user_id);
}
