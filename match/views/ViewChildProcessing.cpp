/*
 * Keeps the match's view records and the scene objects in step. Each frame reads the tables held
 * by fieldinfo, builds a game object for each new card or modifier record, and then plays the
 * queued changes in a fixed order. The map binds ties a record's address to its object, while the
 * record's own active and init flags say whether that tie still holds. Initialize has to come
 * first because InitField needs the world; InitField gathers the templates and hands them to
 * BindField, and after that Run is called with the frame time. The show and hide playbacks use the
 * same binding code with a shorter frame.
 */
#include "match/views/ViewChildProcessing.h"

#include "framework/windows/GameEditorPosComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/res/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "data/manager/DataMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WindowMgr.h"
#include "framework/tween/Easing.h"
#include "framework/tween/TweenMgr.h"
#include "match/MatchMgr.h"
#include "match/game/FieldShift.h"
#include "match/records/MatchRecords.h"

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr const char* kMissing = "cant find CardView EmptyMoveView";
bool IsWild(CardType c) { return c == CardType::wild; }
// These three tests decide which table GetCardView searches. A type that none of them accepts is
// tried as rabbit, then carrot, and otherwise counts as an ordinary card.
bool IsJackpot(CardType c) {
  return c == CardType::jackpot || c == CardType::jackpot_500 || c == CardType::jackpot_1000 ||
         c == CardType::jackpot_1500;
}
bool IsPlus(CardType c) {
  return c == CardType::plus || c == CardType::plus_2 || c == CardType::plus_3 || c == CardType::plus_4;
}
}  // namespace

ViewChildProcessing::ViewChildProcessing() {
  // Room is reserved up front so that ordinary frames do not have to grow these containers. The
  // vectors are cleared and refilled between uses, which keeps their capacity.
  binds.reserve(512);
  tmp_view_pool.reserve(8);
  stale.reserve(64);
  played_sounds.reserve(32);
}

// The playback goes with the world, while the scene is being torn down: its objects go with the scene
// and are not touched here.
ViewChildProcessing::~ViewChildProcessing() { binds.clear(); }

// Stores the world and builds the level-end sequence. Without a DataMgr the sequence stays null
// and RunLevelEnd returns at once, while the rest of the playback still works.
void ViewChildProcessing::Initialize(engine::ecs::World& w) {
  world = &w;
  if (auto* data = WorldModelLocator::GetModelInstance<Velk::Utilites::DataMgr>()) {
    // The host is created before the sequence because the sequence is constructed from it.
    level_end_host = std::make_unique<Velk::Utilites::WorldLevelEndHost>();
    level_end = std::make_unique<Velk::Utilites::LevelEndSequence>(w, *data, *level_end_host);
  }
  console_effects.sound = WorldModelLocator::GetModelInstance<Velk::Utilites::SoundMgr>();
}

// The deck-to-coins flights and the complete record, on the running match's fields.
void ViewChildProcessing::RunLevelEnd() {
  if (!level_end || world == nullptr) return;
  auto& games = world->GetFilter<GameComponent>();
  if (games.IsEmpty()) return;
  GameComponent& gs = games.Get<GameComponent>(0);
  // Only the match whose field is bound here may be driven. If the component already carries
  // another field, this playback leaves it alone.
  if (gs.fieldinfo.get() != fieldinfo) return;
  auto* match = WorldModelLocator::GetModelInstance<Velk::Utilites::MatchMgr>();
  // The sequence works on m, which is filled from the component here and written back by
  // StoreLevelEndMatch afterwards. With no MatchMgr the spent coins count as 0.
  Velk::Utilites::LevelEndMatch m = Velk::Utilites::LevelEndMatchOf(gs, match ? match->GetLevelCoinsSpendCount() : 0);
  const bool editor = !world->GetFilter<GameEditorComponent>().IsEmpty();
  level_end->Run(*fieldinfo, m, dtTime, editor);
  // The bookkeeping may have made records: take the match again before writing back.
  if (!games.IsEmpty()) Velk::Utilites::StoreLevelEndMatch(m, games.Get<GameComponent>(0));
}

// Finds the running match and its templates in the world and passes them to BindField. Each early
// return happens before BindField, so a failed call leaves the previous binding in place.
void ViewChildProcessing::InitField() {
  Velk::Utilites::CDebug::Log("chal problem: init ViewChildProcessing");
  if (world == nullptr) return;
  auto& games = world->GetFilter<GameComponent>();
  auto& resources = world->GetFilter<GameResComponent>();
  if (games.Count() == 0 || resources.Count() == 0) {
    engine::Log::Error("chal problem: ViewChildProcessing without a match or its templates");
    return;
  }
  GameComponent* gs = world->TryGet<GameComponent>(games.GetEntity(0));
  GameResComponent* rc = world->TryGet<GameResComponent>(resources.GetEntity(0));
  if (gs == nullptr || rc == nullptr) return;
  ViewTemplates t;
// Copies a raw pointer from the resource component into the field of the same name in
// ViewTemplates. A template listed below must therefore be spelled the same in both structures.
#define VIEW_TEMPLATE(name) t.name = rc->name.get();
  VIEW_TEMPLATE(cardobj) VIEW_TEMPLATE(wild_cardobj) VIEW_TEMPLATE(jackpot_cardobj) VIEW_TEMPLATE(pluscardobj)
  VIEW_TEMPLATE(carrot_cardobj) VIEW_TEMPLATE(rabbit_cardobj) VIEW_TEMPLATE(icemodobj) VIEW_TEMPLATE(coinsmodobj)
  VIEW_TEMPLATE(updownmodobj) VIEW_TEMPLATE(coloricemodobj) VIEW_TEMPLATE(bombmodobj) VIEW_TEMPLATE(icesplinersobj)
  VIEW_TEMPLATE(colorice_black_splinterobj) VIEW_TEMPLATE(colorice_red_splinterobj)
  VIEW_TEMPLATE(colorice_splinterobj) VIEW_TEMPLATE(coinssplinersobj) VIEW_TEMPLATE(carrot_pairobj)
  VIEW_TEMPLATE(hit01_splinterobj) VIEW_TEMPLATE(bombsplinterobj) VIEW_TEMPLATE(bomb_splinterobj)
  VIEW_TEMPLATE(flypluscardobj) VIEW_TEMPLATE(flywildcardobj) VIEW_TEMPLATE(flycoinobj)
  VIEW_TEMPLATE(flyjackpotcardobj) VIEW_TEMPLATE(bot_clickobj)
  t.coins_cardobj = engine::Resources::Load<engine::GameObject>("Windows/Element/GameConsole/CoinsCard");
  t.fly_suitobj = engine::Resources::Load<engine::GameObject>("Windows/Element/GameConsole/FlyComboSuit");
  t.editor_lineobj = engine::Resources::Load<engine::GameObject>("Field/Card/EditorLine");
  t.levelcomplete_tipobj = engine::Resources::Load<engine::GameObject>("Windows/ToolTips/LevelComplete");
  t.saved_cardobj = engine::Resources::Load<engine::GameObject>("Windows/Element/GameConsole/SavedCard");
#undef VIEW_TEMPLATE
  t.tips_selectobj = rc->tips_selectobj.get();
  t.tips_select_noarrow_obj = rc->tips_select_noarrow_obj.get();
  t.tips_backobj = rc->tips_backobj.get();
  t.tips_baloonobj = rc->tips_baloonobj.get();
  t.tips_arrowobj = rc->tips_arrowobj.get();
  wndMgr = WorldModelLocator::GetModelInstance<Velk::Utilites::WindowMgr>();
  soundMgr = WorldModelLocator::GetModelInstance<Velk::Utilites::SoundMgr>();
  tweenMgr = WorldModelLocator::GetModelInstance<Velk::Utilites::TweenMgr>();
  if (wndMgr != nullptr) {
    // A local copy of the pointer lets the lambdas capture the window manager by value, without
    // holding on to this object.
    auto* w = wndMgr;
    // A lookup that has already been set is kept, so a caller can supply its own sprite source
    // before InitField runs. The same holds for the two caches below.
    if (!ui_sprite_cache) ui_sprite_cache = [w](std::string_view n) { return w->GetSpriteCashe(std::string(n)); };
    if (!coins_sprite_cache)
      coins_sprite_cache = [w](std::string_view n) { return w->GetSpriteCoinsAnimCashe(std::string(n)); };
  }
  if (!sprite_cache)
    if (auto* match = WorldModelLocator::GetModelInstance<Velk::Utilites::MatchMgr>())
      sprite_cache = [match](std::string_view name) { return match->GetSpriteCashe(std::string(name)); };
  BindField(gs->fieldinfo.get(), gs->fieldtr.get(), t, gs->canvastr.get());
}

// Switches the playback to another field. The old bindings are released first, because they are
// keyed by the addresses of the previous field's records and would mean nothing once fieldinfo has
// changed.
void ViewChildProcessing::BindField(GameFieldInfo* info, Transform* field_root, const ViewTemplates& templates,
                                    Transform* canvas_root) {
  ReleaseAll();
  fieldinfo = info;
  fieldtr = field_root;
  canvastr = canvas_root;
  res = templates;
}

// Describes the frame as data: step number, method name and the record table it plays. Run calls
// its methods directly, so editing this list does not change the playback; a change of order has
// to be made in both places. Steps that share a number belong together, such as the twelve entries
// numbered 1, which DoBaseView covers.
const std::vector<ViewRunStep>& ViewChildProcessing::RunOrder() {
  static const std::vector<ViewRunStep> order = {
      {1, "ViewCards", "CardView"}, {1, "ViewWildCard", "WildCardView"},
      {1, "ViewJackpotCard", "JackpotCardView"}, {1, "ViewPlusCardTable", "PlusCardView"},
      {1, "ViewCarrotCard", "CardCarrotView"}, {1, "ViewRabbitCard", "CardRabbitView"},
      {1, "ViewIceModTable", "CardIceModifierView"}, {1, "ViewCoinsModTable", "CardCoinsModifierView"},
      {1, "ViewUpDownModTable", "CardUpDownModifierView"}, {1, "ViewColorIceModTable", "CardColorIceModifierView"},
      {1, "ViewBombModTable", "CardBombModifierView"}, {1, "RunCorrectBottom", "CorrectBottomView"},
      {2, "RunCardDepth", "SetCardDepthView"}, {3, "RunConsoleCoinsSync", "ConsoleCoinsChainSyncView"},
      {4, "RunConsoleScoreSync", "ConsoleScoreChainSyncView"}, {5, "CloseBtnTips", "CloseTipsBtnView"},
      {6, "ViewCardTips", "CardTipsView"}, {7, "ViewBackTips", "BackTipsView"},
      {8, "ViewBaloonTips", "BaloonTipsView"}, {9, "ViewArrowTips", "ArrowTipsView"},
      {10, "ViewBtnTips", "TipsBtnView"}, {11, "RunCardPos", "SetCardPosView"},
      {12, "RunCardSelect", "CardSelectView"}, {13, "RunBoxSelect", "BoxSelectView"},
      {14, "RunFieldBounds", "FieldBoundsView"}, {15, "RunCardSelectPosition", "CardSelectPosView"},
      {16, "RunBoxSelectPosition", "BoxSelectPosView"}, {17, "RunDisabledCardDepth", "CardDisabledDepthView"},
      {17, "CheckSuitColor", "EditorModSuitColor"}, {18, "RunBaloonTipsMove", "BaloonTipsMoveView"},
      {19, "RunArrowTipsMove", "ArrowTipsMoveView"},
      {20, "RunEmptyMoveView", "EmptyMoveView"}, {21, "RunUndoEmptyMoveView", "UndoCardEmptyMove"},
      {22, "RunMoveHandView", "MoveHandView"}, {23, "RunWildMoveHandView", "WildCardMoveView"},
      {24, "RunMoveHandUndoView", "MoveHandUndoView"}, {25, "RunMoveChangeView", "CardChangeView"},
      {26, "RunMoveChangeDownView", "CardChangeDownView"}, {27, "RunMoveDeckHandTable", "MoveDeckHandView"},
      {28, "RunMoveDeckHandUndoTable", "MoveDeckHandUndoView"},
      {29, "RunMoveDestroyCardBackUndo", "MoveDestroyCardBack"},
      {30, "RunMoveDestroyCardFromDeck", "MoveDestroyCardFromDeck"},
      {31, "RunMoveDestroyCardToHand", "MoveDestroyCardToHandView"}, {32, "RunMoveCardTable", "MoveCardView"},
      {33, "RunMoveHandDeckUpDownTable", "MoveHandDeckUpDown"}, {34, "RunPlus5CardAddMove", "Plus5AddMoveCardView"},
      {35, "RunModUndo", "CardModUndoView"}, {36, "RunIceBreak", "MoveIceBreakCard"},
      {37, "RunColorIceBreak", "MoveColorIceBreakCard"}, {38, "RunCoinsBreak", "MoveCoinsBreakCard"},
      {39, "RunCarrotBreak", "MoveCarrotBreakView"}, {40, "RunRabbitBreak", "MoveRabbitBreakView"},
      {41, "RunCardUpDownModChange", "CardUpDownChangeView"}, {42, "RunFieldCoinsChain", "FieldCoinsChainView"},
      {43, "RunConsoleScoreChain", "ConsoleScoreChainView"}, {44, "RunConsoleScoreUndoChain", "ConsoleScoreChainUndoView"},
      {45, "RunConsoleCoinsChainUndo", "ConsoleCoinsChainUndoView"}, {46, "RunConsoleCoinsChain", "ConsoleCoinsChainView"},
      {47, "RunConsoleChest", "ConsoleChestAnimView"}, {48, "RunMoveToScore", "MoveToScoreView"},
      {49, "RunGameComplete", "GameCompleteView"}, {50, "RunEnableBooster", "EnableBoosterView"},
      {51, "RunAddComboDeck", "AddComboDeckCardView"}, {52, "RunPlusCardView", "ShowPlusCardView"},
      {53, "RunWildCardView", "ShowWildCardView"}, {54, "RunJackpotCardView", "ShowJackpotCardView"},
      {55, "RunAddComboPointUndo", "ComboPointUndoView"}, {56, "RunAddComboPoint", "ComboPointView"},
      {57, "RunFlyComboSuitUndo", "FlyComboSuitUndoView"}, {58, "RunFlyComboSuit", "FlyComboSuitView"},
      {59, "RunNextComboUndo", "ComboNextUndoView"}, {60, "RunAddNextCombo", "ComboNextView"},
      {61, "RunAddJackpotCombo", "AddJackpotComboView"}, {62, "RunShowCombo", "ShowCombo"},
      {63, "RunComboCoinsView", "CoinsMoveComboView"}, {64, "RunComboCoinsUndoView", "CoinsMoveComboUndoView"},
      {65, "RunComboCoinsWndView", "CoinsMoveComboWndView"}, {66, "RunComboCoinsUndoWndView", "CoinsMoveUndoWndView"},
      {67, "RunEditorUpdateInfo", "EditorUpdateInfoView"}, {68, "RunBombChangeCount", "CardBombChangeCount"},
      {69, "RunBombBreak", "CardBombModBreakView"}, {70, "RunCardFallView", "CardFallView"},
      {71, "RunWildComboView", "WildCardComboMove"}, {72, "RunStreakStart", "StreakStartView"},
      {73, "RunStreakItemCheak", "StreakItemCheckView"}, {74, "RunStreakComplete", "StreakCompleteView"},
      {75, "RunCardTipsDepth", "CardTipsDepthMove"}, {76, "RunCardTipsBackDepth", "CardTipsDepthBackMove"},
      {77, "RunBackTipsAlpha", "BackTipsAlphaMove"}, {78, "RunTipsAct", "TipsActWaitView"},
      {79, "RunTipsNoClick", "TipsNoClickWaitView"}, {80, "RunShowNextTips", "ShowNextTipsView"},
      {81, "RunTipsCardTimer", "TipsTimerView"}, {82, "RunCoinsAnalytic", "CoinsAnalyticView"},
      {83, "RunCardAnalytic", "CardAnalyticView"}, {84, "RunComboFUAnalytic", "ComboAnalyticView"},
      {85, "RunComboWildAnalytic", "ComboWildAnalyticView"}, {86, "RunUndoFuAnalytic", "UndoAnalyticView"},
      {87, "RunBotCardView", "BotCardTapView"}, {88, "RunBotTapWait", "BotTapWait"},
  };
  return order;
}

// Tables the model registers that this frame does not play: the intro's deal, tables never filled,
// and the blur tables.
const std::vector<std::string_view>& ViewChildProcessing::TablesPlayedElsewhere() {
  static const std::vector<std::string_view> list = {"ShowFieldMoveView", "ShowDeckMoveView", "CardToPosHoverView",
                                                     "GameBlurShow",      "GameBlurHide",     "TipsCellsView"};
  return list;
}

// ---------------------------------------------------------------- bindings

ViewChildProcessing::Bind& ViewChildProcessing::BindRec(const BaseView* rec, engine::GameObject* go, bool owned) {
  auto it = binds.find(rec);
  // The same record can be bound twice. Its former object is released before the entry is
  // overwritten, otherwise an owned object would stay in the scene with nothing left to destroy
  // it.
  if (it != binds.end()) ReleaseBind(rec, it->second);
  Bind& b = binds[rec];
  // Resets the whole entry, so renderers, restore mode and saved values from an earlier use do not
  // leak into the new one.
  b = Bind{};
  b.go = go;
  b.owned = owned;
  return b;
}

// Gives null for a record without a binding. The pointer leads into binds, so it must not be kept
// past a Sweep or a release that may erase the entry.
ViewChildProcessing::Bind* ViewChildProcessing::FindBind(const BaseView* rec) {
  auto it = binds.find(rec);
  return it == binds.end() ? nullptr : &it->second;
}

// Answers null for a null record, an unbound record and a bound object that no longer exists.
// Callers rely on this and pass the result of a table lookup straight in.
Transform* ViewChildProcessing::GetTr(const BaseView* rec) const {
  if (rec == nullptr) return nullptr;
  auto it = binds.find(rec);
  if (it == binds.end()) return nullptr;
  engine::GameObject* go = it->second.go.get();
  return go ? &go->transform() : nullptr;
}

// Stricter than GetTr: the record must also be active and built. That rules out a record removed
// earlier in the frame whose binding waits for the next Sweep.
Transform* ViewChildProcessing::GetInitTr(const BaseView* rec) const {
  return rec && rec->active && rec->init ? GetTr(rec) : nullptr;
}

// Undoes a binding. An owned object is destroyed; a borrowed one is put back into the state its
// restore mode asks for, because it goes on living under another record. The map entry itself is
// left for the caller to erase or overwrite.
void ViewChildProcessing::ReleaseBind(const BaseView* rec, Bind& b) {
  engine::GameObject* go = b.go.get();
  if (go != nullptr) {
    if (b.owned) {
      engine::Object::Destroy(go);
      go->SetActive(false);  // gone from the screen this frame, freed in the destroy phase
    } else if (b.restore == Bind::Restore::pose) {
      // The pose saved in the binding is put back, so a movement cut short does not leave the
      // borrowed object somewhere along its way.
      SetPos(&go->transform(), {b.rx, b.ry});
      SetAngle(&go->transform(), b.rangle);
    } else if (b.restore == Bind::Restore::fade_full) {
      SetScale(&go->transform(), 1.0f, 1.0f);
      SetAlpha(b.sprites, 1.0f);
    } else if (b.restore == Bind::Restore::alpha_to) {
      SetAlpha(b.sprites, b.ralpha);
    } else if (b.restore == Bind::Restore::show_at) {
      // The object is shown again only if a live record still owns it. The record being released
      // is excluded from the search, and i[0] holds the depth to give back to the owner.
      if (auto* owner = dynamic_cast<MoveView*>(const_cast<BaseView*>(LiveOwner(go, rec)))) {
        SetPos(&go->transform(), {b.rx, b.ry});
        SetObjDepth(owner, b.i[0]);
        go->SetActive(true);
      }
    }
  } else if (b.restore == Bind::Restore::alpha_to) {
    SetAlpha(b.sprites, b.ralpha);  // the renderers may outlive a card object that was replaced
  }
  // The extra object belongs to the binding whether or not the main one does, so it is destroyed
  // in both cases.
  if (engine::GameObject* e = b.extra.get()) {
    engine::Object::Destroy(e);
    e->SetActive(false);
  }
  // Emptying the references makes a second release of the same entry harmless: it finds no object,
  // no extra and no renderers to work on.
  b.go.reset();
  b.extra.reset();
  b.sprites.clear();
}

// Finds the record that owns an object which other bindings merely borrow. Inactive or unbuilt
// records are passed over, so an object whose owner is about to be swept is not brought back. The
// search walks through all bindings.
const BaseView* ViewChildProcessing::LiveOwner(const engine::GameObject* go, const BaseView* except) const {
  for (const auto& [r, other] : binds)
    if (r != except && other.owned && other.go.get() == go && r->active && r->init) return r;
  return nullptr;
}

// A record removed (or removed and handed out again) since it was bound has lost its init flag.
void ViewChildProcessing::Sweep() {
  // The dead records are collected first and erased in a second loop, since erasing inside the
  // range loop would invalidate its iterator. The flags are read through the map's keys, so a
  // record's memory must outlive its binding.
  stale.clear();
  for (auto& [rec, b] : binds)
    if (!rec->active || !rec->init) stale.push_back(rec);
  for (const BaseView* rec : stale) {
    auto it = binds.find(rec);
    ReleaseBind(rec, it->second);
    binds.erase(it);
  }
}

// Takes over another playback's objects without rebuilding them, so cards placed by one playback
// stay on screen when the next begins. Both must be bound to the same field; otherwise the call
// does nothing.
void ViewChildProcessing::AdoptBinds(ViewChildProcessing& from) {
  if (&from == this || from.fieldinfo != fieldinfo) return;
  for (auto& [rec, b] : from.binds) {
    auto it = binds.find(rec);
    // If both sides hold the record, the object on this side gives way to the incoming one.
    if (it != binds.end()) ReleaseBind(rec, it->second);
    binds[rec] = std::move(b);
  }
  // The entries are dropped without ReleaseBind because their objects now belong to this playback.
  from.binds.clear();
}

void ViewChildProcessing::ReleaseAll() {
  // The map is emptied only after the loop, because ReleaseBind may search it through LiveOwner.
  // Owners released earlier in the loop no longer match, as their object reference is already
  // reset.
  for (auto& [rec, b] : binds) ReleaseBind(rec, b);
  binds.clear();
  ShowLevelCompleteTooltip(false, 0);  // a match taken down mid-sequence leaves no tooltip behind
}

// ---------------------------------------------------------------- small helpers

void ViewChildProcessing::Play(SoundName name) {
  // The name is noted even when there is no sound manager. Run clears the list at the start of a
  // frame, so it holds the sounds requested since then.
  played_sounds.push_back(name);
  if (soundMgr != nullptr) soundMgr->PlaySound(name, 1.0f);
}

// Moves in the plane and keeps the present z. This helper and the two after it accept a null
// transform, which lets callers pass the result of GetTr unchecked.
void ViewChildProcessing::SetPos(Transform* tr, Vector2 p) {
  if (tr) tr->SetLocalPosition(Vector3(p.x, p.y, tr->localPosition().z));
}
void ViewChildProcessing::SetAngle(Transform* tr, float angle) {
  if (tr) tr->SetLocalEulerAngles(Vector3(0.0f, 0.0f, angle));
}
void ViewChildProcessing::SetScale(Transform* tr, float sx, float sy) {
  if (tr) tr->SetLocalScale(Vector3(sx, sy, 1.0f));
}

void ViewChildProcessing::SetSprite(engine::SpriteRenderer* sr, const std::string& name) {
  if (sr == nullptr) return;
  // Without a sprite lookup the renderer is emptied rather than left with its old picture.
  sr->sprite = sprite_cache ? sprite_cache(name) : nullptr;
}

// Changes the alpha and leaves the colour itself as it was. References whose renderer has since
// been destroyed are skipped.
void ViewChildProcessing::SetAlpha(std::vector<engine::Ref<engine::SpriteRenderer>>& list, float a) {
  for (auto& ref : list) {
    engine::SpriteRenderer* sr = ref.get();
    if (sr == nullptr) continue;
    engine::Color c = sr->color;
    c.a = a;
    sr->color = c;
  }
}

void ViewChildProcessing::CollectSprites(engine::GameObject& go, std::vector<engine::Ref<engine::SpriteRenderer>>& out) {
  go.GetComponentsInChildren(sprite_scratch, true);
  // Appends to out without clearing it, so the sprites of several objects can be gathered in one
  // list.
  for (auto* sr : sprite_scratch) out.emplace_back(sr);
}

// Maps a match count to one of 33 sounds by adding it to card_match_1, so those enum values must
// stay consecutive. An n of 0 gives card_match_1 itself, 5 gives the value five further on, and
// both 32 and 40 end at the last one.
ViewChildProcessing::SoundName ViewChildProcessing::GetSoundMatch(int32_t n) {
  n = std::clamp(n, 0, 32);
  return static_cast<SoundName>(static_cast<int32_t>(SoundName::card_match_1) + n);
}

std::string ViewChildProcessing::CardUpSpriteName() { return Velk::Utilites::MatchMgr::GetCardUpSpriteName(); }
std::string ViewChildProcessing::CardDownSpriteName() { return Velk::Utilites::MatchMgr::GetCardDownSpriteName(); }
std::string ViewChildProcessing::SuitSpriteName(SuitType suit) { return Velk::Utilites::MatchMgr::GetSuitSpriteName(suit); }
std::string ViewChildProcessing::CardSpriteName(CardType card, SuitType suit) {
  return Velk::Utilites::MatchMgr::GetCardSpriteName(card, suit);
}

// Instantiates a template under the field root, so positions set afterwards are in field space. A
// missing template or root gives null, which the callers report or skip.
Transform* ViewChildProcessing::CreateFieldGO(const engine::GameObject* tmpl) {
  if (tmpl == nullptr || fieldtr == nullptr) return nullptr;
  engine::GameObject* go = engine::Instantiate(*tmpl, fieldtr, false);
  return go ? &go->transform() : nullptr;
}

// Starts a short effect that removes itself through a delayed destroy. It is not entered in binds,
// so neither Sweep nor ReleaseAll manages it, and the returned pointer should not be kept beyond
// that delay.
engine::GameObject* ViewChildProcessing::Effect(const engine::GameObject* tmpl, Vector2 pos) {
  Transform* tr = CreateFieldGO(tmpl);
  if (tr == nullptr) {
    engine::Log::Error("view: effect template missing");
    return nullptr;
  }
  SetPos(tr, pos);
  engine::Object::Destroy(&tr->gameObject(), 2.0f);
  return &tr->gameObject();
}

// ---------------------------------------------------------------- lookups

BaseCardView* ViewChildProcessing::GetCardView(CardType card, int32_t id) {
  if (fieldinfo == nullptr) return nullptr;
  if (IsWild(card)) return fieldinfo->GetView<WildCardView>(id);
  if (IsJackpot(card)) return fieldinfo->GetView<JackpotCardView>(id);
  if (IsPlus(card)) return fieldinfo->GetView<PlusCardView>(id);
  if (card == CardType::rabbit) return fieldinfo->GetView<CardRabbitView>(id);
  if (card == CardType::carrot) return fieldinfo->GetView<CardCarrotView>(id);
  return fieldinfo->GetView<CardView>(id);
}

// For callers that know only the id. The special kinds are tried in turn and the first hit wins;
// an ordinary card is the last resort.
BaseCardView* ViewChildProcessing::GetCardView(int32_t id) {
  if (fieldinfo == nullptr) return nullptr;
  if (auto* v = fieldinfo->GetView<WildCardView>(id)) return v;
  if (auto* v = fieldinfo->GetView<JackpotCardView>(id)) return v;
  if (auto* v = fieldinfo->GetView<PlusCardView>(id)) return v;
  if (auto* v = fieldinfo->GetView<CardCarrotView>(id)) return v;
  if (auto* v = fieldinfo->GetView<CardRabbitView>(id)) return v;
  return fieldinfo->GetView<CardView>(id);
}

// Collects the modifiers lying on a card into a buffer shared by all calls. The next call
// overwrites it, so a caller has to finish its loop before asking for another card.
const std::vector<MoveView*>& ViewChildProcessing::GetCardModPool(int32_t id) {
  tmp_view_pool.clear();
  if (fieldinfo == nullptr) return tmp_view_pool;
  if (auto* v = fieldinfo->GetView<CardIceModifierView>(id)) tmp_view_pool.push_back(v);
  if (auto* v = fieldinfo->GetView<CardCoinsModifierView>(id)) tmp_view_pool.push_back(v);
  if (auto* v = fieldinfo->GetView<CardUpDownModifierView>(id)) tmp_view_pool.push_back(v);
  if (auto* v = fieldinfo->GetView<CardColorIceModifierView>(id)) tmp_view_pool.push_back(v);
  if (auto* v = fieldinfo->GetView<CardBombModifierView>(id)) tmp_view_pool.push_back(v);
  return tmp_view_pool;
}

void ViewChildProcessing::SetObjDepth(MoveView* rec, int32_t d) {
  if (Bind* b = FindBind(rec)) {
    // The renderers are shifted rather than set, which keeps the order within the object. Before
    // init the depth is not yet in them, so all of d is added: a template order of 1 with d = 15
    // becomes 16. Once built, going from 15 to 20 adds only 5 and gives 21.
    int32_t delta = rec->init ? d - rec->depth : d;
    for (auto* sr : b->rend)
      if (sr) sr->sortingOrder += delta;
  }
  // The record is updated last, because the difference above is taken from its old depth.
  rec->SetDepth(d);
}

void ViewChildProcessing::SetObjUp(MoveView* rec, bool up) {
  Bind* b = FindBind(rec);
  engine::GameObject* go = b ? b->go.get() : nullptr;
  auto* card = dynamic_cast<BaseCardView*>(rec);
  // These three kinds change their pictures when turned over. For wild, jackpot and plus cards
  // just the record's flag changes.
  bool plain = dynamic_cast<CardView*>(rec) || dynamic_cast<CardCarrotView*>(rec) || dynamic_cast<CardRabbitView*>(rec);
  if (go && card == nullptr) {
    go->SetActive(up);  // a modifier shows only while its card lies face up
  } else if (go && plain && !(rec->init && rec->is_up == up)) {
    // Reached when the side really changes or the card is still being built; a call with the
    // present side skips the sprite lookups.
    PrepareCardSprites(card, *b, up);
  }
  rec->SetUp(up);
}

void ViewChildProcessing::PrepareCardSprites(BaseCardView* rec, Bind& b, bool up) {
  // The slots are body, suit and number in that order, as filled by ViewCardTable. Carrot and
  // rabbit cards fill just the body, which is why they return before the other two are used.
  auto [body, suit, number] = b.rend;
  if (dynamic_cast<CardCarrotView*>(rec)) {
    SetSprite(body, up ? "Pair2" : CardDownSpriteName());
    return;
  }
  if (dynamic_cast<CardRabbitView*>(rec)) {
    SetSprite(body, up ? "Pair1" : CardDownSpriteName());
    return;
  }
  if (!up) {
    SetSprite(body, CardDownSpriteName());
    // Suit and number are separate renderers on top of the body, so they have to be switched off
    // or they would show on the card's back.
    if (suit) suit->gameObject().SetActive(false);
    if (number) number->gameObject().SetActive(false);
    return;
  }
  SetSprite(body, CardUpSpriteName());
  // A value left to the card generator (the editor's face-up cards before play) shows as a question
  // mark, not as a blank face.
  if (suit) {
    suit->gameObject().SetActive(true);
    SetSprite(suit, rec->init_suit != SuitType::none ? SuitSpriteName(rec->init_suit) : kRandomSuitSprite);
  }
  if (number) {
    number->gameObject().SetActive(true);
    SetSprite(number, rec->init_card != CardType::none ? CardSpriteName(rec->init_card, rec->init_suit)
                                                       : kRandomRankSprite);
  }
}

// Applies a whole pose to one built card. The depth is the final sorting value, so callers
// multiply the model's depth by 5 beforehand. A card without an object in this playback is skipped
// silently.
void ViewChildProcessing::SetCardParam(CardType card, int32_t id, float x, float y, float angle, int32_t depth,
                                       bool up) {
  BaseCardView* cv = GetCardView(card, id);
  Transform* tr = GetInitTr(cv);
  if (tr == nullptr) return;
  SetPos(tr, {x, y});
  SetAngle(tr, angle);
  SetObjDepth(cv, depth);
  SetObjUp(cv, up);
}

// Gives the modifiers of a card the same pose as the card. It is called next to SetCardParam,
// otherwise ice, coins or bombs would stay behind when the card moves.
void ViewChildProcessing::SetCardModParam(int32_t id, float x, float y, float angle, int32_t depth, bool up) {
  for (MoveView* m : GetCardModPool(id)) {
    Transform* tr = GetTr(m);
    if (tr == nullptr) continue;
    SetPos(tr, {x, y});
    SetAngle(tr, angle);
    SetObjDepth(m, depth);
    SetObjUp(m, up);
  }
}

void ViewChildProcessing::SetCardModDepth(int32_t id, int32_t depth) {
  for (MoveView* m : GetCardModPool(id))
    if (GetTr(m)) SetObjDepth(m, depth);
}
void ViewChildProcessing::SetCardModAngle(int32_t id, float angle) {
  // A modifier without an object yields a null transform, which the setter ignores. The scale
  // helpers below rely on the same rule.
  for (MoveView* m : GetCardModPool(id)) SetAngle(GetTr(m), angle);
}
void ViewChildProcessing::SetCardModScale(int32_t id, float s) {
  for (MoveView* m : GetCardModPool(id)) SetScale(GetTr(m), s, s);
}
// Narrows the width alone and holds the height at 1, unlike SetCardModScale, which changes both.
void ViewChildProcessing::SetCardModScaleX(int32_t id, float sx) {
  for (MoveView* m : GetCardModPool(id)) SetScale(GetTr(m), sx, 1.0f);
}
void ViewChildProcessing::SetCardModUp(int32_t id, bool up) {
  for (MoveView* m : GetCardModPool(id))
    if (GetTr(m)) SetObjUp(m, up);
}

// Only the top two hand cards are drawn, at 150 and 155.
void ViewChildProcessing::DisableHandCardOnMove() {
  if (fieldinfo == nullptr) return;
  auto& hand = fieldinfo->GetHandArr();
  int32_t k = 0;
  for (int32_t i = 0; i < hand.Count(); ++i) {
    int32_t id = hand[i]->card_id;
    CardView* cv = fieldinfo->GetView<CardView>(id);
    WildCardView* wv = fieldinfo->GetView<WildCardView>(id);
    // Selects the last two entries: with five cards these are indexes 3 and 4. With one or two
    // cards the bound is negative and every card qualifies.
    if (i > hand.Count() - 3) {
      bool any = false;
      // A hand card may be an ordinary or a wild one, so both records are tried under the same id.
      // A null record is filtered out by GetInitTr.
      for (MoveView* v : {static_cast<MoveView*>(cv), static_cast<MoveView*>(wv)}) {
        if (GetInitTr(v) == nullptr) continue;
        SetObjDepth(v, 5 * k + 150);
        any = true;
      }
      // k advances once per card that has an object, not per index. If the lower of the two has
      // none, the upper one takes 150 instead of 155.
      if (any) ++k;
    } else {
      // Cards further down are switched off rather than destroyed, so EnableHandCardOnMove can
      // show them again when they come near the top.
      for (MoveView* v : {static_cast<MoveView*>(cv), static_cast<MoveView*>(wv)})
        if (Transform* tr = GetTr(v); tr && tr->gameObject().activeSelf()) tr->gameObject().SetActive(false);
    }
  }
}

// Counterpart of DisableHandCardOnMove: shows the top two hand cards at the same depths and
// returns how many had an object, from 0 to 2. Lower cards are left as they are.
int32_t ViewChildProcessing::EnableHandCardOnMove() {
  if (fieldinfo == nullptr) return 0;
  auto& hand = fieldinfo->GetHandArr();
  int32_t k = 0;
  for (int32_t i = std::max(0, hand.Count() - 2); i < hand.Count(); ++i) {
    int32_t id = hand[i]->card_id;
    bool any = false;
    for (MoveView* v : {static_cast<MoveView*>(fieldinfo->GetView<CardView>(id)),
                        static_cast<MoveView*>(fieldinfo->GetView<WildCardView>(id))}) {
      Transform* tr = GetTr(v);
      if (tr == nullptr) continue;
      SetObjDepth(v, 5 * k + 150);
      if (!tr->gameObject().activeSelf()) tr->gameObject().SetActive(true);
      any = true;
    }
    if (any) ++k;
  }
  return k;
}

// Gives the height of the console's wild card place in field space. The 0 returned without a
// console or field root is no measurement, so RunCorrectBottom checks for both before using it.
float ViewChildProcessing::GetBottomAnchorY() {
  if (game_console == nullptr || fieldtr == nullptr) return 0.0f;
  // The console answers in world units (it converts an overlay canvas's screen point itself).
  return fieldtr->InverseTransformPoint(game_console->GetWildWordPosition()).y;
}

// ---------------------------------------------------------------- the frame

// While the editor is open the field stands aside (left of the editor's panel); the tutorial's balloon
// and arrows, placed in interface space, follow it by the same distance.
void ViewChildProcessing::TakeEditorShift() {
  editor_open = world != nullptr && !world->GetFilter<GameEditorComponent>().IsEmpty();
  // Cleared before the early return, so a shift from an open editor does not linger once it is
  // closed.
  editor_shift_x = 0.0f;
  if (!editor_open || wndMgr == nullptr) return;
  if (auto* match = WorldModelLocator::GetModelInstance<Velk::Utilites::MatchMgr>()) editor_shift_x = FieldShiftUI(*match, *wndMgr);
}

// Plays one frame. Steps look their objects up through the bindings, so the order matters: release
// what is gone, build what is new, then move, animate and break. The numbers beside the calls are
// those of RunOrder.
void ViewChildProcessing::Run(float dt) {
  dtTime = dt;
  played_sounds.clear();
  if (fieldinfo == nullptr) return;
  TakeEditorShift();
  // Runs before anything is built, so a record that was removed and reused since the last frame
  // loses its old object before DoBaseView gives it a new one.
  Sweep();
  // Objects must exist before the later steps. For a card not yet built GetTr gives null, and a
  // depth or position record for it would be used up without effect.
  DoBaseView();
  RunCardDepth();
  RunConsoleCoinsSync();
  RunConsoleScoreSync();
  CloseBtnTips();
  ViewCardTips();
  ViewBackTips();
  ViewBaloonTips();
  ViewArrowTips();
  ViewBtnTips();
  RunCardPos();
  RunCardSelect();
  RunBoxSelect();
  RunFieldBounds();
  RunCardSelectPosition();
  RunBoxSelectPosition();
  RunDisabledCardDepth();
  CheckSuitColor();
  RunBaloonTipsMove();
  RunArrowTipsMove();
  RunEmptyMoveView();
  RunUndoEmptyMoveView();
  RunMoveHandView();
  RunWildMoveHandView();
  RunMoveHandUndoView();
  RunMoveChangeView();
  RunMoveChangeDownView();
  RunMoveDeckHandTable();
  RunMoveDeckHandUndoTable();
  RunMoveDestroyCardBackUndo();
  RunMoveDestroyCardFromDeck();
  RunMoveDestroyCardToHand();
  RunMoveCardTable();
  RunMoveHandDeckUpDownTable();
  RunPlus5CardAddMove();
  RunModUndo();
  RunIceBreak();
  RunColorIceBreak();
  RunCoinsBreak();
  RunCarrotBreak();
  RunRabbitBreak();
  RunCardUpDownModChange();
  RunFieldCoinsChain();                                // 42
  // The console's steps are kept in console_effects, but are called from here so that they keep
  // their place among the field's steps.
  console_effects.RunConsoleCounters(*fieldinfo, dt);  // 43-47
  RunLevelEnd();                                       // 48-49
  // This step and the next have no number in RunOrder; they run between the level end and the
  // boosters.
  RunSavedCardFlights();
  RunTooltipTime();
  console_effects.RunEnableBooster(*fieldinfo, dt);    // 50
  RunAddComboDeck();
  RunPlusCardView();
  RunWildCardView();
  RunJackpotCardView();                                // 51-54
  console_effects.RunComboPoints(*fieldinfo, dt);      // 55-56
  RunFlyComboSuitUndo();
  RunFlyComboSuit();                                   // 57-58
  console_effects.RunNextCombo(*fieldinfo, dt);        // 59-60
  RunAddJackpotCombo();                                // 61
  console_effects.RunShowCombo(*fieldinfo, dt);        // 62
  RunComboCoinsView();
  RunComboCoinsUndoView();
  RunComboCoinsWndView();
  RunComboCoinsUndoWndView();                          // 63-66
  RunEditorUpdateInfo();                               // 67
  RunBombChangeCount();
  RunBombBreak();
  RunCardFallView();                                   // 68-70
  console_effects.RunWildComboView(*fieldinfo, dt);    // 71
  console_effects.RunStreak(*fieldinfo, dt);           // 72-74
  RunCardTipsDepth();
  RunCardTipsBackDepth();
  RunBackTipsAlpha();
  RunTipsAct();
  RunTipsNoClick();
  RunShowNextTips();
  RunTipsCardTimer();
  console_effects.RunAnalytics(*fieldinfo);  // 82-86
  RunBotCardView();
  RunBotTapWait();
  // Releases what the steps above have finished with, so those objects leave the screen in this
  // frame and not in the next.
  Sweep();
}

// A shorter frame for showing the field: it builds the cards and modifiers and plays the deck's
// movement. The queued depth, position and break tables are left unplayed.
void ShowFieldChildProcessing::Run(float dt) {
  dtTime = dt;
  if (fieldinfo == nullptr) return;
  Sweep();
  DoBaseView();
  DoDeckMoveView();
}

// Builds and moves nothing. It only releases objects whose records have been removed, so the field
// empties as the model lets go of them.
void HideFieldChildProcessing::Run(float dt) {
  dtTime = dt;
  if (fieldinfo == nullptr) return;
  Sweep();
}

// Builds the objects for new card and modifier records. Shared by the match's frame and the show
// playback.
void ViewChildProcessing::DoBaseView() {
  ViewCardTable<CardView>();
  ViewCardTable<WildCardView>();
  ViewCardTable<JackpotCardView>();
  ViewCardTable<PlusCardView>();
  ViewCardTable<CardCarrotView>();
  ViewCardTable<CardRabbitView>();
  ViewModTable<CardIceModifierView>();
  ViewModTable<CardCoinsModifierView>();
  ViewModTable<CardUpDownModifierView>();
  ViewModTable<CardColorIceModifierView>();
  ViewModTable<CardBombModifierView>();
  // Comes last because it moves card objects that may have been built just above.
  RunCorrectBottom();
}

// Creates the objects for card records that have none yet. The record type fixes the template and
// the renderer slots at compile time, so a new card kind needs a branch here and a line in
// DoBaseView.
template <class T>
void ViewChildProcessing::ViewCardTable() {
  auto& table = fieldinfo->GetViewTable<T>();
  // Skips the scan on frames where nothing was added or altered in the table.
  if (!table.Changed()) return;
  const engine::GameObject* tmpl = nullptr;
  if constexpr (std::is_same_v<T, CardView>) tmpl = res.cardobj;
  if constexpr (std::is_same_v<T, WildCardView>) tmpl = res.wild_cardobj;
  if constexpr (std::is_same_v<T, JackpotCardView>) tmpl = res.jackpot_cardobj;
  if constexpr (std::is_same_v<T, PlusCardView>) tmpl = res.pluscardobj;
  if constexpr (std::is_same_v<T, CardCarrotView>) tmpl = res.carrot_cardobj;
  if constexpr (std::is_same_v<T, CardRabbitView>) tmpl = res.rabbit_cardobj;
  for (int32_t i = 0; i < table.Count(); ++i) {
    T* rec = table.arr[i].get();
    if (!rec->active || rec->init) continue;
    Transform* tr = CreateFieldGO(tmpl);
    if (tr == nullptr) {
      engine::Log::Error("view: card template missing");
      continue;
    }
    // Bound as owned, so the object is destroyed together with its record.
    Bind& b = BindRec(rec, &tr->gameObject(), true);
    SetPos(tr, {rec->init_x, rec->init_y});
    SetAngle(tr, rec->init_angle);
    // A missing child gives a null renderer, which the sprite and depth helpers skip.
    auto sr = [&](const char* path) -> engine::SpriteRenderer* {
      Transform* c = tr->Find(path);
      return c ? c->gameObject().template GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    b.rend[0] = sr("Body");
    if constexpr (std::is_same_v<T, CardView>) {
      b.rend[1] = sr("Body/Suit");
      b.rend[2] = sr("Body/Number");
    }
    if constexpr (std::is_same_v<T, PlusCardView>) {
      // The number sits in slot 2 as on an ordinary card, leaving slot 1 empty. Its picture
      // depends on cardcount and is set once, as these cards are not turned over.
      b.rend[2] = sr("Body/Number");
      SetSprite(b.rend[2], Velk::Utilites::MatchMgr::GetPlusCardNumberSpriteName(rec->cardcount));
    }
    // Must come before init is set, so that SetObjDepth adds the full value to the template's
    // orders. Multiplying by 5 leaves room between neighbouring cards: depth 3 starts at 15 and
    // depth 4 at 20.
    SetObjDepth(rec, rec->depth * 5);
    bool up = rec->is_up;
    SetObjUp(rec, up);
    if constexpr (std::is_same_v<T, CardView> || std::is_same_v<T, CardCarrotView> ||
                  std::is_same_v<T, CardRabbitView>)
      PrepareCardSprites(rec, b, up);
    // Marks the record as built. Sweep releases bindings without this flag, so leaving it out
    // would destroy the object in the next pass.
    rec->init = true;
  }
  table.SetChanged(false);
}

// The same scheme for modifiers, which have objects of their own beside the card and are matched
// to it by id.
template <class T>
void ViewChildProcessing::ViewModTable() {
  auto& table = fieldinfo->GetViewTable<T>();
  if (!table.Changed()) return;
  const engine::GameObject* tmpl = nullptr;
  if constexpr (std::is_same_v<T, CardIceModifierView>) tmpl = res.icemodobj;
  if constexpr (std::is_same_v<T, CardCoinsModifierView>) tmpl = res.coinsmodobj;
  if constexpr (std::is_same_v<T, CardUpDownModifierView>) tmpl = res.updownmodobj;
  if constexpr (std::is_same_v<T, CardColorIceModifierView>) tmpl = res.coloricemodobj;
  if constexpr (std::is_same_v<T, CardBombModifierView>) tmpl = res.bombmodobj;
  for (int32_t i = 0; i < table.Count(); ++i) {
    T* rec = table.arr[i].get();
    if (rec->init) continue;
    Transform* tr = CreateFieldGO(tmpl);
    if (tr == nullptr) {
      engine::Log::Error("view: modifier template missing");
      continue;
    }
    Bind& b = BindRec(rec, &tr->gameObject(), true);
    SetPos(tr, {rec->init_x, rec->init_y});
    SetAngle(tr, rec->init_angle);
    Transform* body = tr->Find("Body");
    b.rend[0] = body ? body->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    // c_down gets the minus picture; any other type in this table gets the plus.
    if constexpr (std::is_same_v<T, CardUpDownModifierView>)
      SetSprite(b.rend[0], rec->mod_type == CardModifier::c_down ? "CountMinus" : "CountPlus");
    // Black and red ice have their own pictures, and the remaining type falls back to the
    // two-colour one.
    if constexpr (std::is_same_v<T, CardColorIceModifierView>)
      SetSprite(b.rend[0], rec->mod_type == CardModifier::color_ice_black ? "CardIceB"
                           : rec->mod_type == CardModifier::color_ice_red ? "CardIceR"
                                                                          : "CardIceRB");
    if constexpr (std::is_same_v<T, CardBombModifierView>) {
      Transform* num = tr->Find("Body/Number");
      // Here slot 1 holds the number, unlike on a card, where it holds the suit. The count shown
      // is derived from the modifier's type.
      b.rend[1] = num ? num->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
      SetSprite(b.rend[1], Velk::Utilites::MatchMgr::GetBombCardSpriteName(
                               Velk::Utilites::MatchMgr::GetBombModCoint(rec->mod_type)));
    }
    SetObjDepth(rec, rec->depth * 5);
    // For a modifier this switches the whole object on or off, so one on a face-down card starts
    // hidden.
    SetObjUp(rec, rec->is_up);
    rec->init = true;
  }
  table.SetChanged(false);
}

void ViewChildProcessing::RunCorrectBottom() {
  auto& table = fieldinfo->GetViewTable<CorrectBottomView>();
  // Leaves before the console search below, which would otherwise be repeated each frame while no
  // console is known.
  if (table.Count() == 0) return;
  // The deal's playback runs before the match hands out the console: find it, so the hand row is
  // placed at the console's height before the cards land there.
  if (game_console == nullptr && wndMgr != nullptr)
    game_console = dynamic_cast<IViewConsole*>(wndMgr->GetWindowObj(std::string("GameConsole")));
  // Without a console to measure, the model's own row height stands rather than 0.
  const bool measured = game_console != nullptr && fieldtr != nullptr;
  float anchor_y = measured ? GetBottomAnchorY() : 0.0f;
  // Walks from the end because Remove takes records out of the table during the loop.
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CorrectBottomView* rec = table.arr[i].get();
    // The intro's and outro's playbacks share the field with the match's: the record belongs to the
    // playback that holds the card's object, or the object would stay where the deal left it.
    CardView* owned = fieldinfo->GetView<CardView>(rec->card_id);
    // The record is skipped without Remove, so it is still there when the playback that holds the
    // card runs.
    if (owned != nullptr && owned->init && GetTr(owned) == nullptr) continue;
    float x = rec->x;
    float y = measured ? anchor_y : rec->y;
    // The model gets the corrected position too, so it agrees with what is drawn.
    fieldinfo->SetCorrectCardPos(rec->card_id, x, y);
    if (CardView* cv = fieldinfo->GetView<CardView>(rec->card_id)) {
      // A card object built later starts from init_x and init_y, so these are corrected along with
      // any object that already exists.
      cv->init_x = x;
      cv->init_y = y;
      // A tip on the same card follows to the new height, whether it is already shown or still to
      // be built.
      if (CardTipsView* tip = fieldinfo->GetView<CardTipsView>(rec->card_id)) {
        tip->init_y = y;
        if (tip->init) SetPos(GetTr(tip), {x, y});
      }
      SetPos(GetTr(cv), {x, y});
    } else {
      engine::Log::Error(kMissing);
    }
    Remove(rec);
  }
}

// Applies queued depths to cards and their modifiers. The table is read forwards, so of two
// records for one card the later one wins: depths 2 and 4 leave it at 20.
void ViewChildProcessing::RunCardDepth() {
  auto& table = fieldinfo->GetViewTable<SetCardDepthView>();
  for (int32_t i = 0; i < table.Count(); ++i) {
    SetCardDepthView* rec = table.arr[i].get();
    if (!rec->active) continue;
    rec->init = true;
    BaseCardView* cv = GetCardView(rec->card_type, rec->card_id);
    // Without an object here there is nothing to sort. The record is still removed below, so it
    // does not wait for the card.
    if (GetTr(cv) == nullptr) continue;
    SetObjDepth(cv, rec->depth * 5);
    SetCardModDepth(rec->card_id, rec->depth * 5);
  }
  for (int32_t i = table.Count() - 1; i >= 0; --i) Remove(table.arr[i].get());
}

// Passes the queued values to the console's coin counter. A record is used up even when there is
// no console, so old values do not pile up; RunConsoleScoreSync treats the score the same way.
void ViewChildProcessing::RunConsoleCoinsSync() {
  auto& table = fieldinfo->GetViewTable<ConsoleCoinsChainSyncView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    ConsoleCoinsChainSyncView* rec = table.arr[i].get();
    if (game_console) game_console->GameCoinsSync(rec->value);
    Remove(rec);
  }
}

void ViewChildProcessing::RunConsoleScoreSync() {
  auto& table = fieldinfo->GetViewTable<ConsoleScoreChainSyncView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    ConsoleScoreChainSyncView* rec = table.arr[i].get();
    if (game_console) game_console->GameScoreSync(rec->value);
    Remove(rec);
  }
}

// Places cards at once, without animation. The card and its modifiers get the same position,
// angle, depth and side in one step, so they do not drift apart.
void ViewChildProcessing::RunCardPos() {
  auto& table = fieldinfo->GetViewTable<SetCardPosView>();
  for (int32_t i = 0; i < table.Count(); ++i) {
    SetCardPosView* r = table.arr[i].get();
    if (!r->active) continue;
    SetCardParam(r->card_type, r->card_id, r->x, r->y, r->angle, r->depth * 5, r->is_up);
    SetCardModParam(r->card_id, r->x, r->y, r->angle, r->depth * 5, r->is_up);
  }
  // Removal is kept apart from the pass above, so that one can run in table order while this one
  // goes backwards.
  for (int32_t i = table.Count() - 1; i >= 0; --i) Remove(table.arr[i].get());
}
