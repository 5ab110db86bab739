/*
 * Runs a pick-a-card window: one face-down card per table row, a single tap that turns one card
 * over, grants its prize and then reveals the rest. Init builds the cards from the grid's first
 * child and shuffles which table row each card hides, so the outcome is settled before the player
 * taps. OnShow plays the opening animation with input off. OnBtnClick then drives the rest: it
 * fills in the pictures, turns the cards, saves the grant and brings up the claim button. The
 * cards, the table and the picked position are shared by all these steps.
 */
#include "windows/DailyBonus.h"

#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/res/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/utils/GlobalUtilites.h"
#include "framework/windows/WindowMgr.h"
#include "windows/WndParts.h"

using namespace Velk::Utilites;
using namespace wndparts;
using engine::Vector3;

// Operations named in the table are handled here; one the table doesn't handle falls through to
// BaseWindow, so the base operations keep working.
bool DailyBonus::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<DailyBonus> ops{{"OnAds", &DailyBonus::OnAds}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void DailyBonus::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  if (dataMgr) table = dataMgr->GetCSVTable<CSVDailyBonusData>();
  loadparticle = engine::Resources::Load<engine::GameObject>("Windows/Element/DailyBonusParticle");
  if (!loadparticle) engine::Log::Error("DailyBonus: no template Windows/Element/DailyBonusParticle");
  maintexttr = GetWidget("Text2");
  mainbtntr = GetWidget("ButtonClaim");
  ads_mainbtntr = GetWidget("ButtonRV");
  Show(maintexttr.get(), true);
  Show(mainbtntr.get(), false);
  Show(ads_mainbtntr.get(), false);
  InitGrid();
  // Must follow InitGrid, which creates the card entries that get shuffled here.
  SetRandomIndex();
  if (soundMgr) soundMgr->PlaySound(SoundName::purpl);
}

void DailyBonus::InitGrid() {
  infoarr.clear();
  engine::Transform* grid = GetWidget("Grid");
  engine::Transform* first = grid && grid->childCount() > 0 ? grid->GetChild(0) : nullptr;
  if (!first) {
    engine::Log::Error("DailyBonus: the grid has no card template");
    return;
  }
  // Sized once before the loop, one entry per table row. SetRandomIndex and OnBtnClick count on
  // the two sizes being equal, since a card's index is used directly as a row number.
  infoarr.resize(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    // Row 0 takes the template itself and later rows take copies of it, so three rows need two
    // copies.
    engine::Transform* card = first;
    if (i > 0) {
      engine::GameObject* copy = engine::Instantiate(first->gameObject(), grid, false);
      card = copy ? &copy->transform() : nullptr;
    }
    InitItem(infoarr[i], card, static_cast<int32_t>(i));
  }
  // An empty table leaves nothing to pick: the template card goes and the window may close.
  if (table.empty()) {
    Show(first, false);
    engine::Log::Error("DailyBonus: the table is empty");
  }
}

void DailyBonus::InitItem(ItemInfo& info, engine::Transform* card, int32_t num) {
  if (!card) return;
  info.glowgo = GoOf(card->Find("Glow"));
  info.closedgo = GoOf(card->Find("Closed"));
  info.openedgo = GoOf(card->Find("Opened"));
  info.img = CompOf<engine::Image>(card->Find("Opened/Icon"));
  info.text = CompOf<engine::Text>(card->Find("Opened/Text"));
  info.btn = CompOf<engine::Button>(card);
  Show(info.glowgo.get(), false);
  Show(info.closedgo.get(), true);
  if (engine::GameObject* closed = info.closedgo.get())
    GlobalUtilites::StartAnimRandomTime(closed->GetComponent<engine::Animation>(), kCardClip);
  Show(info.openedgo.get(), false);
  if (engine::Text* t = info.text.get()) Show(&t->gameObject(), false);
  if (engine::Button* b = info.btn.get()) {
    // The template is set up before it is copied, so listeners are cleared first to leave one
    // handler, bound to this card's own position.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this, num] { OnBtnClick(num); });
  }
}

// Deals the row numbers without repeats: each card draws a position in the list of rows left, and
// that row is then removed. With rows 0, 1, 2, a draw of 1 gives row 1 and leaves 0, 2; a next
// draw of 1 gives row 2. The draw's upper bound has to be exclusive, or it would index past the
// list.
void DailyBonus::SetRandomIndex() {
  std::vector<int32_t> left;
  for (int32_t i = 0; i < static_cast<int32_t>(infoarr.size()); ++i) left.push_back(i);
  for (ItemInfo& info : infoarr) {
    const int32_t at = engine::Random::Range(0, static_cast<int32_t>(left.size()));
    info.index = left[static_cast<size_t>(at)];
    left.erase(left.begin() + at);
  }
}

void DailyBonus::OnShow() {
  // Closing stays blocked until a card is picked, except with an empty table, where there is
  // nothing to pick.
  canClose = table.empty();
  StartInteractive(false);
  gameObject().SetActive(true);
  OnAfterActive();
  if (!tweenMgr) {
    StartInteractive(true);
    return;
  }
  if (engine::CanvasGroup* cg = canvasGroup.get()) tweenMgr->CGAlpha(cg, 0.9f, 1.0f, tmShow, true);
  auto ready = [this] { StartInteractive(true); };
  if (engine::Transform* body = bodytr.get()) {
    auto* scale = tweenMgr->Scale(body, {0.9f, 0.9f, 1.0f}, kOneScale, tmShow, true);
    TweenMgrExtension::OnComplete(TweenMgrExtension::SetEase(scale, Easing::Ease::EaseOutBack), &gameObject(), ready);
  } else {
    // With no body to scale, a plain wait of the same length still turns input back on.
    tweenMgr->Wait(tmShow, &gameObject(), ready);
  }
}

void DailyBonus::OnBtnClick(int32_t num) {
  // A selectedindex of zero or more means a card was already picked, so a second tap can't grant
  // again.
  if (num < 0 || num >= static_cast<int32_t>(infoarr.size()) || selectedindex >= 0) return;
  // Read before SetDailyBonusDay below records today. It is also true only when dataMgr exists,
  // which is why the grant uses dataMgr without another check.
  const bool due = dataMgr && dataMgr->IsDailyBonus();
  selectedindex = num;
  canClose = true;
  // Prizes are put on the cards only now, before any card starts to turn.
  SetImg();
  for (ItemInfo& info : infoarr)
    if (engine::Button* b = info.btn.get()) b->interactable = false;
  ItemInfo& picked = infoarr[static_cast<size_t>(num)];
  if (!due) {
    // A second window of the same day: the cards show what they hid, nothing is granted.
    engine::Log::Error("DailyBonus: the bonus is not due today, the pick grants nothing");
    ShowItem(picked, 0.3f);
    ShowAllItems();
    ShowCloseBtn();
    return;
  }
  if (loadparticle)
    if (engine::Button* b = picked.btn.get()) engine::Instantiate(*loadparticle, &b->transform(), false);
  Show(picked.glowgo.get(), true);
  ShowItem(picked, 0.3f);
  // The picked card turns in 0.3 s and the others start at 0.8 s, so the player's own prize is
  // seen alone for about half a second.
  if (tweenMgr) {
    tweenMgr->Wait(0.8f, &gameObject(), [this] { ShowAllItems(); });
    tweenMgr->Wait(0.8f, &gameObject(), [this] { ShowCloseBtn(); });
  } else {
    ShowAllItems();
    ShowCloseBtn();
  }
  // The row comes from the shuffled index, not from the tapped position: if card 2 was dealt row
  // 5, table[5] is granted.
  const CSVDailyBonusData& row = table[static_cast<size_t>(picked.index)];
  // The day and the prize are both set before the one SaveData call, and none of it waits for the
  // animations.
  dataMgr->SetDailyBonusDay(GlobalUtilites::GetTotalDay());
  dataMgr->AddPlayerItem(row.bonus, row.amount, true, false, true);
  dataMgr->SaveData();
  granted = true;
  if (row.bonus == PlayerItemType::coins && wndMgr) wndMgr->CreateCoinsToMainPanel(row.amount);
  if (soundMgr) soundMgr->PlaySound(SoundName::coins);
}

void DailyBonus::SetImg() {
  for (ItemInfo& info : infoarr) {
    if (info.index < 0 || info.index >= static_cast<int32_t>(table.size())) continue;
    const CSVDailyBonusData& row = table[static_cast<size_t>(info.index)];
    SetSprite(info.img.get(), GetSprite(WindowMgr::GetUIPlayerItemSpriteName(row.bonus)));
    if (engine::Text* t = info.text.get()) {
      // A single item shows no number: an amount of 1 hides the label, while 50 shows "+50".
      Show(&t->gameObject(), row.amount != 1);
      t->text = engine::Format("+{0}", row.amount);
    }
  }
}

void DailyBonus::ShowItem(ItemInfo& info, float t) {
  engine::GameObject* closed = info.closedgo.get();
  engine::GameObject* opened = info.openedgo.get();
  Show(opened, true);
  if (!tweenMgr) {
    Show(closed, false);
    return;
  }
  // The closed face is switched off only once it has shrunk to nothing, while the open face grows
  // over it in the same time.
  if (closed) {
    engine::Ref<engine::GameObject> back(closed);
    TweenMgrExtension::OnComplete(tweenMgr->Scale(&closed->transform(), kOneScale, kZeroScale, t), &gameObject(),
                                  [back] { Show(back.get(), false); });
  }
  if (opened)
    TweenMgrExtension::SetEase(tweenMgr->Scale(&opened->transform(), {0.2f, 0.2f, 1.0f}, kOneScale, t),
                               Easing::Ease::EaseOutBack);
}

void DailyBonus::ShowAllItems() {
  // The picked card is skipped because OnBtnClick has already turned it.
  for (int32_t i = 0; i < static_cast<int32_t>(infoarr.size()); ++i)
    if (i != selectedindex) ShowItem(infoarr[static_cast<size_t>(i)], 0.3f);
}

void DailyBonus::ShowCloseBtn() {
  if (engine::Transform* text = maintexttr.get()) {
    Show(text, true);
    engine::Ref<engine::Transform> keep(text);
    if (tweenMgr)
      TweenMgrExtension::OnComplete(tweenMgr->Scale(text, kOneScale, kZeroScale, 0.3f), &gameObject(),
                                    [keep] { Show(keep.get(), false); });
    else
      Show(text, false);
  }
  if (engine::Transform* btn = mainbtntr.get()) {
    Show(btn, true);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(btn)) rt->anchoredPosition.x = 0.0f;
    if (tweenMgr) tweenMgr->Scale(btn, {0.2f, 0.2f, 1.0f}, kOneScale, 0.3f);
  }
  if (engine::Transform* ads = ads_mainbtntr.get())
    if (tweenMgr) tweenMgr->Scale(ads, {0.2f, 0.2f, 1.0f}, kOneScale, 0.3f);
}

void DailyBonus::OnAds() { CloseWindow(); }
