/*
 * Plays the opening of a full chest and gives its rewards, with the star chest's own data behind
 * the virtual hooks. Init reads the row into rewards_ and lays out the item slots; OnAfterActive
 * drops the chest in and brings up the open button. The press grants and saves first, and only
 * then starts OpenChestCor, which is pure presentation and sets opened at its end.
 * BeforeCloseCheck returns that flag, so each path that ends the opening has to set it.
 * open_clicked keeps the grant to a single attempt per window.
 */
#include "windows/ChestStarOpen.h"

#include <string>
#include <vector>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "windows/WndParts.h"

using namespace Velk::Utilites;
using namespace wndparts;

// Button messages arrive by name: this window's table is tried first, and a name it does not
// handle goes on to the base.
bool ChestOpenWindow::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<ChestOpenWindow> ops{{"OnChestOpenClick", &ChestOpenWindow::OnChestOpenClick},
                                                    {"OnChestCloseClick", &ChestOpenWindow::OnChestCloseClick},
                                                    {"OnAds", &ChestOpenWindow::OnAds}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void ChestOpenWindow::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  chest_anim = CompAt<engine::Animator>(*this, "Center/Cheast");
  item1_go = GoAt(*this, "Center/Items/Item (1)");
  item2_go = GoAt(*this, "Center/Items/Item (2)");
  item3_go = GoAt(*this, "Center/Items/Item (3)");
  open_btn_go = GoAt(*this, "Center/ButOpen");
  close_btn_go = GoAt(*this, "Center/ButClaim");
  ads_btn_go = GoAt(*this, "Center/ButtonRV");
  for (engine::GameObject* go : {item1_go.get(), item2_go.get(), item3_go.get(), open_btn_go.get(), close_btn_go.get(),
                                 ads_btn_go.get()})
    Show(go, false);
  // The null test comes first because the ReadRow overrides use dataMgr unchecked. When no row is
  // read, rewards_ keeps its default none entries and the window still opens, with the error
  // logged.
  if (!dataMgr || !ReadRow(rewards_)) engine::Log::Error("ChestOpen: the chest has no row to show");
  InitRewardItems();
  AddAfterCloseTips();
  CoinsToMainPanel();
}

void ChestOpenWindow::InitRewardItems() {
  engine::GameObject* items[] = {item1_go.get(), item2_go.get(), item3_go.get()};
  // A row of fewer than three rewards is centred, at the template's spacing.
  auto* r1 = items[0] ? dynamic_cast<engine::RectTransform*>(&items[0]->transform()) : nullptr;
  auto* r2 = items[1] ? dynamic_cast<engine::RectTransform*>(&items[1]->transform()) : nullptr;
  // The spacing is read before the loop below moves the items; afterwards the template's positions
  // are gone. It is 0 when either of the first two items is missing.
  const float step = r1 && r2 ? r2->anchoredPosition.x - r1->anchoredPosition.x : 0.0f;
  int32_t count = 0;
  for (const Reward& r : rewards_) count += r.bonus != PlayerItemType::none ? 1 : 0;
  int32_t at = 0;
  for (size_t k = 0; k < 3; ++k) {
    // Empty slots take no place. With a step of 200, two rewards land at (0 - 0.5) * 200 = -100
    // and at 100, three at -200, 0 and 200, and a single one at 0.
    if (rewards_[k].bonus == PlayerItemType::none) continue;
    if (auto* rt = items[k] ? dynamic_cast<engine::RectTransform*>(&items[k]->transform()) : nullptr)
      rt->anchoredPosition.x = (static_cast<float>(at) - static_cast<float>(count - 1) * 0.5f) * step;
    ++at;
  }
  for (size_t k = 0; k < 3; ++k) {
    engine::Transform* it = items[k] ? &items[k]->transform() : nullptr;
    const PlayerItemType bonus = rewards_[k].bonus;
    SetSprite(CompOf<engine::Image>(ChildAt(it, "Body/Icon")), GetSprite(WindowMgr::GetUIPlayerItemSpriteName(bonus)));
    SetText(CompOf<engine::Text>(ChildAt(it, "Body/TextName")),
            LocalizationUtility::Get(WindowMgr::GetLocalizPlayerItemKey(bonus)));
    SetText(CompOf<engine::Text>(ChildAt(it, "Body/TextCount")), "");
  }
}

void ChestOpenWindow::CoinsToMainPanel() {
  if (!wndMgr || !dataMgr) return;
  for (const Reward& r : rewards_)
    if (r.bonus == PlayerItemType::coins) {
      // Called for the first coin slot only, and with ChestCoins() rather than the row's amount,
      // which matches what ShownAmounts displays.
      wndMgr->CreateCoinsToMainPanel(ChestCoins());
      return;
    }
}

std::array<int32_t, 3> ChestOpenWindow::ShownAmounts() const {
  std::array<int32_t, 3> out{};
  for (size_t k = 0; k < 3; ++k)
    out[k] = rewards_[k].bonus == PlayerItemType::coins ? ChestCoins()
                                                         : rewards_[k].amount;
  return out;
}

void ChestOpenWindow::OnAfterActive() {
  if (soundMgr) soundMgr->PlaySound(SoundName::chestdrop);
  engine::GameObject* open = open_btn_go.get();
  // Shrunk before it is shown, so the button does not flash at full size before its scale tween
  // starts.
  if (open) SetScale(&open->transform(), kZeroScale);
  if (!tweenMgr) {
    if (engine::Animator* a = chest_anim.get()) a->SetTrigger("Start");
    Show(open, true);
    if (open) SetScale(&open->transform(), kOneScale);
    return;
  }
  // The steps are added in playing order: a wait of tmShow, the chest's Start trigger, 0.3 s more,
  // the button made active, then its 0.25 s growth.
  TweenSeqComponent* seq = tweenMgr->Sequence();
  TweenMgrExtension::AddTween(seq, tweenMgr->Wait(tmShow, &gameObject(), [this] {
                                if (engine::Animator* a = chest_anim.get()) a->SetTrigger("Start");
                              }));
  TweenMgrExtension::AddTween(seq, tweenMgr->Wait(0.3f, &gameObject(), [this] { Show(open_btn_go.get(), true); }));
  if (open)
    TweenMgrExtension::AddTween(seq, TweenMgrExtension::SetEase(tweenMgr->Scale(&open->transform(), kZeroScale, kOneScale, 0.25f),
                                                                Easing::Ease::EaseOutBack));
}

void ChestOpenWindow::OnChestOpenClick() {
  // Set on the first press and not cleared again, even when the grant fails, so a second tap
  // cannot grant the row twice.
  if (open_clicked) return;
  open_clicked = true;
  if (dataMgr && !dataMgr->IsCustomTipsActive(OpenTipId())) dataMgr->SetCustomTipsActive(OpenTipId());
  // The grant comes before any animation: leaving in the middle of the opening does not cost the
  // player the rewards. RewardToPlayer relies on the dataMgr test in front of it.
  granted = dataMgr && RewardToPlayer();
  if (!granted) {
    // Nothing to open: let the player leave rather than wait for an opening that shows nothing.
    engine::Log::Error("ChestOpen: the chest granted nothing");
    opened = true;
    Show(close_btn_go.get(), true);
    return;
  }
  StartRoutine(OpenChestCor());
}

engine::Routine ChestOpenWindow::OpenChestCor() {
  if (engine::GameObject* open = open_btn_go.get()) {
    if (tweenMgr)
      TweenMgrExtension::SetEase(tweenMgr->Scale(&open->transform(), kOneScale, kZeroScale, 0.25f),
                                 Easing::Ease::EaseInBack);
    engine::Ref<engine::GameObject> keep(open);
    // 0.3 s outlasts the 0.25 s shrink, so the button is switched off only once it has vanished.
    if (tweenMgr)
      tweenMgr->Wait(0.3f, &gameObject(), [keep] { Show(keep.get(), false); });
    else
      Show(open, false);
  }
  if (soundMgr) soundMgr->PlaySound(SoundName::chestopen);
  co_await engine::WaitSeconds{WaitBeforeOpen()};
  if (engine::Animator* a = chest_anim.get()) a->SetTrigger("Open");
  co_await engine::WaitSeconds{WaitBeforeItems()};
  const std::array<int32_t, 3> amounts = ShownAmounts();
  engine::GameObject* items[] = {item1_go.get(), item2_go.get(), item3_go.get()};
  // A row may carry fewer than three rewards: an empty slot stays hidden and takes no time.
  std::vector<size_t> slots;
  for (size_t k = 0; k < 3; ++k)
    if (rewards_[k].bonus != PlayerItemType::none) slots.push_back(k);
  // For the star chest the first item appears after 0.2 + 1.6 = 1.8 s. With three rewards the
  // others follow at 3.3 s and 4.8 s, and the claim button 0.01 s after the last.
  for (size_t i = 0; i < slots.size(); ++i) {
    const size_t k = slots[i];
    if (engine::Animator* a = chest_anim.get()) a->SetTrigger("Pook");
    Show(items[k], true);
    if (soundMgr) soundMgr->PlaySound(SoundName::purpl);
    engine::Text* count = items[k] ? CompOf<engine::Text>(items[k]->transform().Find("Body/TextCount")) : nullptr;
    // The count starts 0.95 s after the item appears and runs for 0.25 s, so it is done at 1.2 s,
    // before the next item comes at 1.5 s.
    if (count && tweenMgr)
      TweenMgrExtension::SetDelay(tweenMgr->NumMove(count, "+{0}", 0, amounts[k], 0.25f), 0.95f);
    else
      SetText(count, engine::Format("+{0}", amounts[k]));
    if (i + 1 < slots.size()) co_await engine::WaitSeconds{1.5f};
  }
  co_await engine::WaitSeconds{0.01f};
  if (engine::GameObject* claim = close_btn_go.get()) {
    Show(claim, true);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&claim->transform())) rt->anchoredPosition.x = 0.0f;
    if (tweenMgr)
      TweenMgrExtension::SetEase(tweenMgr->Scale(&claim->transform(), kZeroScale, kOneScale, 0.25f),
                                 Easing::Ease::EaseOutBack);
  }
  if (engine::GameObject* ads = ads_btn_go.get())
    if (tweenMgr)
      TweenMgrExtension::SetEase(tweenMgr->Scale(&ads->transform(), kZeroScale, kOneScale, 0.25f), Easing::Ease::EaseOutBack);
  // From here BeforeCloseCheck lets the window close.
  opened = true;
}

void ChestOpenWindow::OnJournalNext() {
  // Takes the normal press path, so the journal also grants the row if it was not pressed yet;
  // opened is then forced because the routine has not finished.
  OnChestOpenClick();
  opened = true;
  canClose = true;
  CloseWindow();
}

// ---- star chest -----------------------------------------------------------------------------------

bool ChestStarOpen::ReadRow(std::array<Reward, 3>& out) {
  const CVSStarChestData* row = dataMgr->GetStarChestItems();
  if (!row) return false;
  item = *row;
  out = {Reward{item.bonus1, item.amount1}, Reward{item.bonus2, item.amount2}, Reward{item.bonus3, item.amount3}};
  return true;
}

int32_t ChestStarOpen::ChestCoins() const { return dataMgr ? dataMgr->GetCostChestStarCoins() : 0; }

void ChestStarOpen::AddAfterCloseTips() {
  // The flag is set along with the request, so tip 7 is queued once and later star chests skip it.
  if (!dataMgr || dataMgr->IsCustomTipsActive(7)) return;
  dataMgr->SetCustomTipsActive(7);
  if (wndMgr) wndMgr->AddCustomTips(7);
}

bool ChestStarOpen::RewardToPlayer() {
  if (!dataMgr->MoveStarChestToPlayer()) return false;
  dataMgr->SaveData();
  // Sent after the move, so a listener that reads the star chest's state sees it already emptied
  // into the player's data.
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::MainPanelUpdateStarChest);
  return true;
}

void ChestStarClose::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  SetText(CompAt<engine::Text>(*this, "Center/Text"),
          engine::Format(LocalizationUtility::Get("cheststar_2"), dataMgr ? dataMgr->GetStarChestOpenCount() : 0));
}
