/*
 * Turns the stored state of a three-level series into what the window shows, and moves that state
 * on. Init loads the tables and draws a first series when none is stored. OnAfterActive then
 * resets the slots and reward, and InitResult picks a plain, winning or losing picture from the
 * win and lose counts. The counts, stars, show stage, level indices and reward index live in
 * DataMgr, so the pictures must read them before CreateNewTreasure overwrites them. OnPlay hands
 * the stored level index for the current win count to MatchMgr and closes the window.
 */
#include "windows/Treasures.h"

#include <algorithm>
#include <functional>
#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/res/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/utils/GlobalUtilites.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "windows/WndParts.h"

using namespace Velk::Utilites;
using namespace wndparts;
using engine::Vector3;

namespace {
// Length of every ScaleLater tween, growing or shrinking. The 0.45 offsets added to the result
// delay below match it, so that one move starts as the previous one ends; change them together.
constexpr float kShrinkTime = 0.45f;
// Starting scale of a won star, which then settles to normal size in StarsAdd.
constexpr Vector3 kStarBig{1.3f, 1.3f, 1.0f};
// The widget names count from 1 while slots count from 0: slot 0 is "Level (1)".
const char* const kSlotPaths[] = {"Levels/Level (1)", "Levels/Level (2)", "Levels/Level (3)"};
}  // namespace

// Maps operation names to handlers. The names must match the strings that callers send; a name
// this table does not handle goes on to BaseWindow.
bool Treasures::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<Treasures> ops{{"OnPlay", &Treasures::OnPlay}, {"OnClaimClick", &Treasures::OnClaimClick}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

float Treasures::ResultDelay() { return WindowMgr::GetWndShowTime() + 0.2f; }

void Treasures::Init(bool fistTime) {
  // The lookups and tables below are set up once per window; what changes between activations is
  // refreshed in OnAfterActive.
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  if (dataMgr) rewards = dataMgr->GetCSVTable<CSVTreasuresData>();
  rewardcheckgo = GoAt(*this, "Reward/Check");
  btnPlayGO = GoAt(*this, "ButtonPlay");
  btnClaimGO = GoAt(*this, "ButtonClaim");
  play_btn_coins_go = GoAt(*this, "ButtonPlay/Coin");
  play_btn_free_go = GoAt(*this, "ButtonPlay/Free");
  Show(btnClaimGO.get(), false);
  Show(rewardcheckgo.get(), false);
  // Must come before CreateNewTreasure, which draws its levels from this filtered list and its
  // reward from the table loaded above.
  GetLevelsTable();
  // A negative win count marks a record with no series yet; zero is a series with nothing won so
  // far.
  if (dataMgr && dataMgr->GetTreasuresWinCount() < 0) CreateNewTreasure();
  SetText(CompAt<engine::Text>(*this, "ButtonPlay/Coin/Text"),
          engine::Format("{0}", dataMgr ? dataMgr->GetCostLevel() : 0));
  InitPlayLabels();
}

void Treasures::InitPlayLabels() {
  // One free item is enough to swap the price for the free label, so exactly one of the two is on.
  const bool free = dataMgr && dataMgr->GetPlayerItemCount(PlayerItemType::free) > 0;
  Show(play_btn_free_go.get(), free);
  Show(play_btn_coins_go.get(), !free);
}

void Treasures::GetLevelsTable() {
  levels.clear();
  levelsFullIndex.clear();
  if (!dataMgr) return;
  levels = dataMgr->GetCSVTable<CSVTreasuresLevel>();
  // levels and levelsFullIndex stay parallel: each removal below is made in both, so a position in
  // the shortened list still leads to its row in the full table. With ten rows and a last series
  // of 2, 5 and 7, the kept indices are 0, 1, 3, 4, 6, 8, 9, and position 2 means full row 3.
  for (int32_t i = 0; i < static_cast<int32_t>(levels.size()); ++i) levelsFullIndex.push_back(i);
  int32_t last[] = {dataMgr->GetTreasuresLastLevel1Index(), dataMgr->GetTreasuresLastLevel2Index(),
                    dataMgr->GetTreasuresLastLevel3Index()};
  // Highest first, so that a removal never shifts an index still to be removed.
  std::sort(std::begin(last), std::end(last), std::greater<int32_t>());
  for (int32_t index : last) {
    CDebug::LogFormat("treasures problem: index={0}", index);
    if (index < 0 || index >= static_cast<int32_t>(levels.size())) continue;
    levels.erase(levels.begin() + index);
    levelsFullIndex.erase(levelsFullIndex.begin() + index);
    CDebug::LogFormat("treasures problem: remove index={0}", index);
  }
}

void Treasures::CreateNewTreasure() {
  CDebug::Log("CreateNewTreasure");
  if (!dataMgr) return;
  // Clears the old series completely: counts, show stage and stars. Anything that still has to
  // display the old result must have read these values already.
  dataMgr->SetTreasuresWinCount(0);
  dataMgr->SetTreasuresLoseCount(0);
  dataMgr->SetTreasuresShowStage(0);
  dataMgr->SetTreasuresLevel1Star(0);
  dataMgr->SetTreasuresLevel2Star(0);
  dataMgr->SetTreasuresLevel3Star(0);
  if (rewards.empty()) engine::Log::Error("CSVTreasuresData length = 0");
  // The upper bound is exclusive here, as the draws used as vector positions require: four rewards
  // give 0 to 3.
  dataMgr->SetTreasuresRewardIndex(engine::Random::Range(0, static_cast<int32_t>(rewards.size())));
  SetLevelsIndex();
  dataMgr->SaveData();
}

// Draws one level for each difficulty and stores full-table indices, the form OnPlay passes on and
// GetLevelsTable later removes. It does not save; CreateNewTreasure does that after calling it.
void Treasures::SetLevelsIndex() {
  if (!dataMgr) return;
  const int32_t l1 = GetRandomIndex(0);
  dataMgr->SetTreasuresLastLevel1Index(l1);
  // Even odds of 0 or 300. The second and third levels instead draw from 1000 to 2000 and from
  // 2000 to 3000, both ends included.
  dataMgr->SetTreasuresLevel1AssistCoins(engine::Random::Range(0, 100) < 50 ? 0 : 300);
  CDebug::LogFormat("treasures problem: set index 0 ={0}", l1);
  const int32_t l2 = GetRandomIndex(1);
  dataMgr->SetTreasuresLastLevel2Index(l2);
  dataMgr->SetTreasuresLevel2AssistCoins(engine::Random::Range(1000, 2001));
  CDebug::LogFormat("treasures problem: set index 1 ={0}", l2);
  const int32_t l3 = GetRandomIndex(2);
  dataMgr->SetTreasuresLastLevel3Index(l3);
  dataMgr->SetTreasuresLevel3AssistCoins(engine::Random::Range(2000, 3001));
  CDebug::LogFormat("treasures problem: set index 2 ={0}", l3);
}

// Collects the positions of matching rows in the shortened list, picks one at random and
// translates it through levelsFullIndex. Returning the position itself would name a wrong row as
// soon as an earlier row had been removed.
int32_t Treasures::GetRandomIndex(int32_t difficulty) {
  std::vector<int32_t> found;
  for (int32_t i = 0; i < static_cast<int32_t>(levels.size()); ++i)
    if (levels[static_cast<size_t>(i)].diff == difficulty) found.push_back(i);
  if (!found.empty()) {
    const int32_t at = engine::Random::Range(0, static_cast<int32_t>(found.size()));
    CDebug::LogFormat("treasures problem: found index={0}", at);
    return levelsFullIndex[static_cast<size_t>(found[static_cast<size_t>(at)])];
  }
  // No unused level of that difficulty: any unused level will do.
  if (levels.empty()) return 0;
  return levelsFullIndex[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(levels.size())))];
}

// The order matters. InitLevels hides everything that InitResult then selectively turns on.
// InitRewards shows the reward of the finished series before InitResult may draw another. The play
// labels come last, so they read the item count after a possible grant.
void Treasures::OnAfterActive() {
  InitLevels();
  InitRewards();
  InitResult();
  InitPlayLabels();
}

void Treasures::InitLevels() {
  for (int32_t i = 0; i < 3; ++i) {
    engine::Transform* slot = GetWidget(kSlotPaths[i]);
    LevelInfo& info = levelsarr[static_cast<size_t>(i)];
    engine::Transform* body = ChildAt(slot, "Body");
    info.bodygo = GoOf(body);
    info.glowgo = GoOf(ChildAt(slot, "Glow"));
    info.checkgo = GoOf(ChildAt(slot, "Check"));
    info.stars = GoOf(ChildAt(slot, "Stars"));
    info.anim = CompOf<engine::Animation>(body);
    // Checks, glows and stars start hidden, so each result path only has to switch on what it
    // needs.
    Show(info.checkgo.get(), false);
    Show(info.glowgo.get(), false);
    Show(info.stars.get(), false);
  }
}

void Treasures::InitRewards() {
  SetReward(GetWidget("Reward/Grid/Item (1)"), dataMgr ? dataMgr->GetTreasuresRewardIndex() : -1);
}

// Fills one reward item from a table row. An index outside the table, which includes any index
// when the table is empty, is logged and leaves the item as it was.
void Treasures::SetReward(engine::Transform* item, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(rewards.size())) {
    engine::Log::Error(engine::Format("[Treasures] wrong reward index={0}", index));
    return;
  }
  const CSVTreasuresData& row = rewards[static_cast<size_t>(index)];
  const std::string name = WindowMgr::GetUIPlayerItemSpriteName(row.bonus);
  engine::Sprite* sprite = wndMgr ? wndMgr->GetSpriteCashe(name) : nullptr;
  if (!sprite) engine::Log::Error(engine::Format("can't find sprite [{0}] for bonus:[{1}]", name, row.bonus));
  SetSprite(CompOf<engine::Image>(ChildAt(item, "Icon")), sprite);
  engine::Transform* text = ChildAt(item, "Text");
  SetText(CompOf<engine::Text>(text), engine::Format("{0}", row.amount));
  // A single item shows only its icon; the number appears from two upwards.
  Show(text, row.amount >= 2);
}

void Treasures::InitResult() {
  if (!dataMgr) return;
  // Both counts are copied first, because the reset just below would otherwise hide from the later
  // branches how many levels had been won.
  const int32_t W = dataMgr->GetTreasuresWinCount();
  const int32_t L = dataMgr->GetTreasuresLoseCount();
  if (L > 0) {
    dataMgr->SetTreasuresLoseCount(0);
    dataMgr->SetTreasuresWinCount(0);
  }
  // Covers a fresh series and also a loss on the very first level. In the latter case the counts
  // are cleared but no new series is drawn, so the same three levels and reward stay on offer.
  if (W == 0) {
    EnableLevelGlow(0);
    return;
  }
  if (L > 0) {
    // The losing picture reads the old stars, so it runs before the new series zeroes them.
    // ResetRewards follows the draw because it fills in the new reward index.
    ShowLoseResult(W);
    CreateNewTreasure();
    ResetRewards();
    return;
  }
  ShowWinResult(W);
  // The third win ends the series. The grant precedes the draw, since the draw replaces the reward
  // index; the item on screen keeps the won reward, as InitRewards has already filled it.
  if (W > 2) {
    Show(btnPlayGO.get(), false);
    Show(btnClaimGO.get(), true);
    AddTreasuresReward();
    CreateNewTreasure();  // saves the grant together with the next series
  }
}

void Treasures::AddTreasuresReward() {
  if (dataMgr) dataMgr->AddTreasuresReward();
}

// Takes a member pointer so that one bounds and null check serves glow, check and stars alike. A
// slot outside 0 to 2 gives null, which the Show and SetScale helpers ignore.
engine::Transform* Treasures::SlotPart(int32_t slot, engine::Ref<engine::GameObject> LevelInfo::*part) const {
  if (slot < 0 || slot > 2) return nullptr;
  engine::GameObject* go = (levelsarr[static_cast<size_t>(slot)].*part).get();
  return go ? &go->transform() : nullptr;
}

engine::Transform* Treasures::Star(int32_t slot, int32_t n, bool filled) const {
  engine::Transform* stars = SlotPart(slot, &LevelInfo::stars);
  // Filled and empty stars are separate children counted from 1: "Star2" is the filled one, "Star2
  // (1)" the empty one.
  return ChildAt(stars, engine::Format(filled ? "Star{0}" : "Star{0} (1)", n));
}

void Treasures::EnableLevelCheck(int32_t i) { Show(SlotPart(i, &LevelInfo::checkgo), true); }

void Treasures::EnableLevelGlow(int32_t i) {
  engine::Transform* glow = SlotPart(i, &LevelInfo::glowgo);
  // Sets full size again, as an earlier animation may have left the glow at zero. Callers that
  // want it to grow in must therefore set zero after this call, not before.
  SetScale(glow, kOneScale);
  Show(glow, true);
  EnableAnimation(i, true);
}

void Treasures::EnableAnimation(int32_t i, bool on) {
  if (i < 0 || i > 2) return;
  engine::Animation* anim = levelsarr[static_cast<size_t>(i)].anim.get();
  CDebug::LogFormat("Treasures: EnableAnimation index={0}, enable={1}, activeInHierarchy={2}", i, on,
                    anim && anim->gameObject().activeInHierarchy());
  if (on)
    GlobalUtilites::StartAnim(anim, kSlotClip);
  else
    GlobalUtilites::StopAnim(anim, kSlotClip);
}

void Treasures::EnableStars(int32_t slot, int32_t n) {
  Show(SlotPart(slot, &LevelInfo::stars), true);
  for (int32_t k = 1; k <= 3; ++k) {
    // Filled stars appear up to n, and a count outside 1 to 3 shows none. The empty stars stay on
    // in either case.
    Show(Star(slot, k, true), n >= 1 && n <= 3 && k <= n);
    Show(Star(slot, k, false), true);
  }
}

void Treasures::ScaleLater(engine::Transform* tr, Vector3 from, Vector3 to, float delay, bool easeOutBack) {
  // Without a tween manager the widget jumps straight to its final scale, so the end state is the
  // same, only without motion.
  if (!tr || !tweenMgr) {
    SetScale(tr, to);
    return;
  }
  auto* t = tweenMgr->Scale(tr, from, to, kShrinkTime);
  // EaseOutBack overshoots before settling and suits growth; EaseInBack pulls back first and suits
  // shrinking.
  TweenMgrExtension::SetEase(t, easeOutBack ? Easing::Ease::EaseOutBack : Easing::Ease::EaseInBack);
  TweenMgrExtension::SetDelay(t, delay);
}

// W is the number of wins and S the stage already animated, so a win plays its animation once and
// reopening the window shows the settled picture. With W = 1, S = 0 animates and stores 1; the
// next opening finds S = 1 and only switches things on. The third win has no such check, because
// InitResult replaces the series right afterwards.
void Treasures::ShowWinResult(int32_t W) {
  const float D = ResultDelay();
  const int32_t S = dataMgr ? dataMgr->GetTreasuresShowStage() : 0;
  const int32_t star1 = dataMgr ? dataMgr->GetTreasuresLevel1Star() : 0;
  const int32_t star2 = dataMgr ? dataMgr->GetTreasuresLevel2Star() : 0;
  const int32_t star3 = dataMgr ? dataMgr->GetTreasuresLevel3Star() : 0;
  // The win of `slot` animated: its stars come in, its glow shrinks, the check pops, the next glows.
  auto animateWin = [&](int32_t slot) {
    EnableLevelGlow(slot);
    // EnableLevelGlow also starts the slot's clip, which a level already won should not play.
    EnableAnimation(slot, false);
    engine::Transform* check = SlotPart(slot, &LevelInfo::checkgo);
    EnableLevelCheck(slot);
    // The check is active but held at zero size, so it stays unseen until its delayed growth
    // begins.
    SetScale(check, kZeroScale);
    ScaleLater(SlotPart(slot, &LevelInfo::glowgo), kOneScale, kZeroScale, D, false);
    if (slot < 2) {
      EnableLevelGlow(slot + 1);
      engine::Transform* next = SlotPart(slot + 1, &LevelInfo::glowgo);
      SetScale(next, kZeroScale);
      // With D the result delay, the old glow shrinks from D to D + 0.45, the next one grows from
      // D + 0.45 to D + 0.9, and the check grows from D + 0.55 to D + 1.0.
      ScaleLater(next, kZeroScale, kOneScale, D + 0.45f, true);
      ScaleLater(check, kZeroScale, kOneScale, D + 0.55f, true);
    } else {
      ScaleLater(check, kZeroScale, kOneScale, D + 0.45f, true);
    }
  };
  switch (W) {
    case 1:
      if (S != 0) {
        EnableStars(0, star1);
        EnableLevelCheck(0);
        EnableLevelGlow(1);
        return;
      }
      StarsAdd(0, star1, D);
      animateWin(0);
      if (dataMgr) dataMgr->SetTreasuresShowStage(1);
      return;
    case 2:
      if (S != 1) {
        EnableStars(0, star1);
        EnableStars(1, star2);
        EnableLevelCheck(0);
        EnableLevelCheck(1);
        EnableLevelGlow(2);
        return;
      }
      EnableStars(0, star1);
      EnableLevelCheck(0);
      StarsAdd(1, star2, D);
      animateWin(1);
      if (dataMgr) dataMgr->SetTreasuresShowStage(2);
      return;
    case 3: {
      EnableStars(0, star1);
      EnableStars(1, star2);
      StarsAdd(2, star3, D);
      EnableLevelCheck(0);
      EnableLevelCheck(1);
      animateWin(2);
      engine::Transform* reward = rewardcheckgo ? &rewardcheckgo->transform() : nullptr;
      Show(reward, true);
      SetScale(reward, kZeroScale);
      // Starts halfway through the last check's growth, which runs from D + 0.45 to D + 0.9.
      ScaleLater(reward, kZeroScale, kOneScale, D + 0.675f, true);
      return;
    }
    default: return;
  }
}

void Treasures::ShowLoseResult(int32_t W) {
  const float D = ResultDelay();
  const int32_t star1 = dataMgr ? dataMgr->GetTreasuresLevel1Star() : 0;
  const int32_t star2 = dataMgr ? dataMgr->GetTreasuresLevel2Star() : 0;
  // Only a loss after one or two wins has checks and stars to take back. Slots count from 0, so W
  // is also the slot just lost: after two wins, slots 0 and 1 are won and slot 2 was lost.
  if (W != 1 && W != 2) return;
  // The last won slot's check and the glow of the level that was lost go; the first slot glows again.
  const int32_t lost = W;  // the slot of the level that was lost
  if (W == 2) StarsReduse(1, star2, D);
  // Stars go from the last won slot back to the first; with two wins, slot 0 waits 0.6 seconds
  // longer than slot 1.
  StarsReduse(0, star1, W == 2 ? D + 0.6f : D);
  for (int32_t i = 0; i < W; ++i) EnableLevelCheck(i);
  EnableLevelGlow(0);
  EnableLevelGlow(lost);
  // The lost slot's glow is shown only to shrink away, so its clip is stopped.
  EnableAnimation(lost, false);
  engine::Transform* firstGlow = SlotPart(0, &LevelInfo::glowgo);
  // EnableLevelGlow left the first glow at full size; it has to start from zero, because it grows
  // only once the lost slot's glow is gone.
  SetScale(firstGlow, kZeroScale);
  ScaleLater(SlotPart(lost, &LevelInfo::glowgo), kOneScale, kZeroScale, D, false);
  for (int32_t i = 0; i < W; ++i) ScaleLater(SlotPart(i, &LevelInfo::checkgo), kOneScale, kZeroScale, 0.0f, false);
  ScaleLater(firstGlow, kZeroScale, kOneScale, D + 0.45f, true);
}

// Shows three empty stars, then brings in the filled ones one after another in a single sequence:
// wait, appear, shrink to normal size, then sound and particles. After the first delay each star
// takes 0.1 + 0.3 + 0.02 seconds, so the second appears 0.42 seconds after the first.
void Treasures::StarsAdd(int32_t slot, int32_t n, float delay) {
  Show(SlotPart(slot, &LevelInfo::stars), true);
  for (int32_t k = 1; k <= 3; ++k) {
    Show(Star(slot, k, true), false);
    Show(Star(slot, k, false), true);
  }
  // With no stars won only the empty ones remain; without a tween manager the filled ones are
  // switched on at once, with no sound or particles.
  if (n <= 0 || !tweenMgr) {
    for (int32_t k = 1; k <= std::min(n, 3); ++k) Show(Star(slot, k, true), true);
    return;
  }
  TweenSeqComponent* seq = tweenMgr->Sequence();
  for (int32_t k = 1; k <= std::min(n, 3); ++k) {
    // The callbacks run after this function has returned, so they hold a Ref and fetch the star
    // again when they fire.
    engine::Ref<engine::Transform> star(Star(slot, k, true));
    TweenMgrExtension::AddTween(seq, tweenMgr->Wait(k == 1 ? delay : 0.1f, &gameObject(), [star] { Show(star.get(), true); }));
    if (engine::Transform* s = star.get())
      TweenMgrExtension::AddTween(
          seq, TweenMgrExtension::SetEase(tweenMgr->Scale(s, kStarBig, kOneScale, 0.3f), Easing::Ease::EaseOutBack));
    TweenMgrExtension::AddTween(seq, tweenMgr->Wait(0.02f, &gameObject(), [this, star] { StarEndMove(star.get()); }));
  }
}

void Treasures::StarEndMove(engine::Transform* star) {
  // The sound does not depend on the star or the particle template; it plays even when either is
  // missing.
  if (soundMgr) soundMgr->PlaySound(SoundName::coins);
  if (!star) return;
  const auto* tmpl = engine::Resources::Load<engine::GameObject>("Windows/Element/LevelCompleteParticle");
  if (!tmpl) {
    engine::Log::Error("Treasures: no template Windows/Element/LevelCompleteParticle");
    return;
  }
  // The particles are a child of the star, so a zero local position puts them at the star's own
  // origin.
  if (engine::GameObject* p = engine::Instantiate(*tmpl, star, false)) p->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void Treasures::StarsReduse(int32_t slot, int32_t n, float delay) {
  Show(SlotPart(slot, &LevelInfo::stars), true);
  // Clamped to the stars that exist, because it also serves as the starting number of the
  // countdown below.
  const int32_t shown = std::clamp(n, 0, 3);
  for (int32_t k = 1; k <= 3; ++k) {
    Show(Star(slot, k, true), k <= shown);
    Show(Star(slot, k, false), true);
  }
  if (!tweenMgr) return;
  TweenSeqComponent* seq = tweenMgr->Sequence();
  // Runs from the highest star down, the reverse of StarsAdd. The first to go carries the caller's
  // delay and the rest follow after short pauses.
  for (int32_t k = shown; k >= 1; --k) {
    engine::Transform* s = Star(slot, k, true);
    if (!s) continue;
    auto* t = TweenMgrExtension::SetEase(tweenMgr->Scale(s, kOneScale, kZeroScale, 0.3f), Easing::Ease::EaseInBack);
    TweenMgrExtension::SetDelay(t, k == shown ? delay : 0.08f);
    TweenMgrExtension::AddTween(seq, t);
  }
  // Once the filled stars have shrunk, the empty ones are switched off from the third to the
  // first.
  for (int32_t k = 3; k >= 1; --k) {
    engine::Ref<engine::Transform> empty(Star(slot, k, false));
    TweenMgrExtension::AddTween(seq, tweenMgr->Wait(0.1f, &gameObject(), [empty] { Show(empty.get(), false); }));
  }
}

// Swaps the shown reward for that of the series just drawn: the items shrink, are refilled while
// invisible, then grow again. The stored reward index must already be the new one when the refill
// runs.
void Treasures::ResetRewards() {
  engine::Transform* grid = GetWidget("Reward/Grid");
  if (!grid) return;
  for (int32_t i = 0; i < grid->childCount(); ++i) {
    engine::Transform* item = grid->GetChild(i);
    if (tweenMgr)
      TweenMgrExtension::SetDelay(
          TweenMgrExtension::SetEase(tweenMgr->Scale(item, kOneScale, kZeroScale, 0.3f), Easing::Ease::EaseInBack), 0.6f);
  }
  auto regrow = [this] {
    InitRewards();
    // Looked up again, as this normally runs later from a timer, when the earlier pointer may no
    // longer hold.
    engine::Transform* g = GetWidget("Reward/Grid");
    for (int32_t i = 0; g && i < g->childCount(); ++i) {
      engine::Transform* item = g->GetChild(i);
      SetScale(item, kZeroScale);
      if (tweenMgr)
        TweenMgrExtension::SetEase(tweenMgr->Scale(item, kZeroScale, kOneScale, 0.3f), Easing::Ease::EaseInBack);
      else
        SetScale(item, kOneScale);
    }
  };
  if (tweenMgr)
    tweenMgr->Wait(0.95f, &gameObject(), regrow);
  else
    regrow();
}

void Treasures::OnPlay() {
  if (!dataMgr) return;
  const int32_t W = dataMgr->GetTreasuresWinCount();
  int32_t index = -1;
  // The win count selects the level: none won plays the first, one the second, two the third. Any
  // other count leaves index at -1 and reaches the error below.
  if (W == 0) index = dataMgr->GetTreasuresLastLevel1Index();
  if (W == 1) index = dataMgr->GetTreasuresLastLevel2Index();
  if (W == 2) index = dataMgr->GetTreasuresLastLevel3Index();
  if (index >= 0) {
    if (auto* match = WorldModelLocator::GetModelInstance<MatchMgr>()) match->ShowGameTreasure(index);
    CloseWindow();
    engine::Resources::UnloadUnusedAssets();
    return;
  }
  engine::Log::Error(engine::Format("can't find treasures index fon wincount={0}", W));
  // The window stays open with freshly drawn levels, so after a negative stored index another tap
  // on play can find one.
  SetLevelsIndex();
}

void Treasures::OnClaimClick() {
  // Nothing is granted here, since InitResult did that when the win was shown. Claiming only opens
  // a new window, which shows the series already drawn, and closes this one.
  if (wndMgr) wndMgr->CreateWindow<Treasures>(WndType::window);
  CloseWindow();
}
