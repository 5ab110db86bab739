/*
 * Plays the field model's timed records on the in-game console and adds the analytic ones to the
 * match statistics. A record usually counts its wait up by dt, calls the console once when the
 * wait has passed, and is then removed from its table; it is removed without a console too, so
 * nothing piles up. Run calls the groups in a fixed order, with combo points handled before the
 * switch to the next combo. ConsoleAnim holds the tweened parts that GameConsole calls back into,
 * and these share the console's flags such as is_wait_act_options. The free functions at the top
 * are pure maths for falling cards and flying coins.
 */
#include "match/console/ConsoleEffects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "field/GameFieldInfo.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/Easing.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "framework/windows/WndParkedTypes.h"
#include "match/console/GameConsole.h"
#include "match/records/MatchRecords.h"

using Velk::Utilites::SoundName;
using engine::Vector3;

// The pose is computed from the total elapsed time and not added up per frame, so it does not
// depend on the frame rate. With speed 400, angle_speed 2, dir -1 and 0.5 s the card is 50 lower
// and turned by -60 degrees.
CardFallPose CardFallAt(float start_y, float speed, float angle_speed, float dir, float elapsed) {
  return {start_y - 0.5f * speed * elapsed * elapsed, angle_speed * dir * 60.0f * elapsed};
}

engine::Vector2 CoinsWndFieldPoint(engine::Vector2 from, engine::Vector2 to, float t, bool back) {
  // The clamp keeps a late frame from running past the target, where the cubic below would shoot
  // away quickly.
  t = std::clamp(t, 0.0f, 1.0f);
  float k;
  // Both curves meet the end points exactly but leave the range between them. At t = 0.5 the way
  // back has k of about 1.088, so y is already past its target, while the way to the console has
  // about -0.088, so y first moves away from it.
  if (back) {
    float u = t - 1.0f;
    k = u * u * (2.70158f * u + 1.70158f) + 1.0f;
  } else {
    k = t * t * (2.70158f * t - 1.70158f);
  }
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * k};
}

namespace {
float Normalise(float a) {
  // fmod keeps the sign and leaves a value between -360 and 360, so a single correction is enough:
  // 270 becomes -90, and -180 becomes 180.
  a = std::fmod(a, 360.0f);
  if (a <= -180.0f) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}
}  // namespace

// The first rotation is a sixth of the absolute angle, the second the angle itself. At 540 both
// are 90 and the card turns; at -270 the first is 45, but the second normalises to 90 and that is
// enough.
bool CardFallTurnsOver(float cur_angle) {
  float a = Normalise(std::fabs(cur_angle) / 6.0f), b = Normalise(cur_angle);
  return (a >= 89.0f && a < 91.0f) || (b >= 89.0f && b < 91.0f);
}

namespace {
bool Crosses90(float a, float b) {
  a = Normalise(a), b = Normalise(b);
  // Without this test a step from 170 to 190, normalised to -170, would look like a drop through
  // 90 and count as a turn.
  if (std::fabs(a - b) > 180.0f) return false;  // the step wrapped at +-180, far from 90
  // The value 90 belongs to the upper side. A step from 85 to 90 counts as the turn and the next
  // one from 90 to 95 does not, so landing exactly on 90 is not counted twice.
  return (a < 90.0f && b >= 90.0f) || (a >= 90.0f && b < 90.0f);
}
}  // namespace

bool CardFallCrossesTurn(float prev_angle, float cur_angle) {
  if (prev_angle == cur_angle) return false;
  return Crosses90(std::fabs(prev_angle) / 6.0f, std::fabs(cur_angle) / 6.0f) || Crosses90(prev_angle, cur_angle);
}

namespace {
// Each record acts once its wait has passed and is removed in that frame.
template <class T, class F>
void RunWaited(GameFieldInfo& f, float dt, F&& act) {
  // Records are removed inside the loop, so it runs from the end. A record with no wait acts in
  // the first frame that sees it.
  auto& t = f.GetViewTable<T>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    T* v = t.arr[i].get();
    v->curtmwait += dt;
    if (v->curtmwait < v->tmwait) continue;
    // The action reads the record, so it has to come before the removal.
    act(*v);
    f.RemoveView<T>(v);
  }
}
}  // namespace

void ConsoleEffects::RunConsoleCounters(GameFieldInfo& f, float dt) {
  RunWaited<ConsoleScoreChainView>(f, dt, [&](auto& v) {
    if (console) console->ChangeScoreUp(v.value);
  });
  RunWaited<ConsoleScoreChainUndoView>(f, dt, [&](auto& v) {
    if (console) console->ChangeScoreDown(v.value);
  });
  RunWaited<ConsoleCoinsChainUndoView>(f, dt, [&](auto& v) {
    if (console) console->ChangeGameCoinsDown(v.value);
  });
  RunWaited<ConsoleCoinsChainView>(f, dt, [&](auto& v) {
    if (console) console->ChangeGameCoinsUp(v.value);
  });
  // The record has done its waiting here, so the chest gets a delay of 0 and opens at the
  // console's next RunPlayChest.
  RunWaited<ConsoleChestAnimView>(f, dt, [&](auto&) {
    if (console) console->PlayChestAnim(0.0f);
  });
}

// The button is switched once, at the first sight of the record. The record then stays for a
// little over 0.18 s, and while it is there the field can report the booster as still being
// enabled, which BoosterGate asks before accepting a click.
void ConsoleEffects::RunEnableBooster(GameFieldInfo& f, float dt) {
  auto& t = f.GetViewTable<EnableBoosterView>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    EnableBoosterView* v = t.arr[i].get();
    if (!v->init) {
      v->init = true;
      // The map is keyed by the record's address. Setting the time to zero also covers an entry
      // left behind by an earlier record that sat at the same address.
      booster_fade_[v] = 0.0f;
      if (console) console->EnableBooster(v->booster_type, v->enable);
    }
    float& tm = booster_fade_[v];
    tm += dt;
    if (tm > 0.18f) {
      // The entry goes first, while the address still belongs to this record; a later record at
      // that address must not inherit its time.
      booster_fade_.erase(v);
      f.RemoveView<EnableBoosterView>(v);
    }
  }
}

// Only a switch that is still waiting counts. Once its wait is over RunNext has moved the row to
// the new combo, and points for it may show.
bool ConsoleEffects::IsComboNextExists(GameFieldInfo& f, int32_t combo_id) {
  auto& t = f.GetViewTable<ComboNextView>();
  for (int32_t i = 0; i < t.Count(); ++i)
    if (t.arr[i]->combo_id == combo_id && t.arr[i]->curtmwait < t.arr[i]->tmwait) return true;
  return false;
}

void ConsoleEffects::RunComboPoints(GameFieldInfo& f, float dt) {
  // Undone points have no wait and go first, so a point taken back and one set in the same frame
  // end with the newly set one visible.
  auto& undo = f.GetViewTable<ComboPointUndoView>();
  for (int32_t i = undo.Count() - 1; i >= 0; --i) {
    ComboPointUndoView* v = undo.arr[i].get();
    if (console) console->RemoveComboPoint(v->combo_id, v->combo_count, v->point_count, v->suit_type);
    f.RemoveView<ComboPointUndoView>(v);
  }
  auto& t = f.GetViewTable<ComboPointView>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    ComboPointView* v = t.arr[i].get();
    // The wait runs on while a pending row switch holds the point back, so the point appears as
    // soon as the switch is through and does not wait again. Setting it earlier would be lost,
    // because SetNextCombo hides all points.
    v->curtmwait += dt;
    // A point never shows on a row before the row has switched to its combo.
    if (IsComboNextExists(f, v->combo_id) || v->curtmwait < v->tmwait) continue;
    if (console) console->SetComboPoint(v->combo_id, v->combo_count, v->point_count, v->suit_type);
    f.RemoveView<ComboPointView>(v);
  }
}

namespace {
// Plays one row switch in stages: the sound at first sight, even before the wait; then, after
// tmwait, the new row; then, after a further tmmove, the new combo's icon and the removal. The
// init and combo_cell_show flags make the first two stages run once although the function comes by
// each frame.
template <class T, class After>
void RunNext(GameFieldInfo& f, float dt, GameConsole* console, Velk::Utilites::SoundMgr* sound, After&& after) {
  auto& t = f.GetViewTable<T>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    T* v = t.arr[i].get();
    if (!v->init) {
      v->init = true;
      if (v->play_sound && sound) sound->PlaySound(SoundName::bonuscombo);
    }
    v->curtmwait += dt;
    if (v->curtmwait < v->tmwait) continue;
    if (!v->combo_cell_show) {
      v->combo_cell_show = true;
      if (console) console->SetNextCombo(v->combo_id, v->combo_count, v->combo_type);
      // Runs directly after SetNextCombo, which has just hidden all points, so the undo variant
      // can put its points back on the row.
      after(*v);
    }
    // The move time starts in the same frame as the switch, with that frame's full dt.
    v->curtmmove += dt;
    if (v->curtmmove > v->tmmove) {
      if (console) console->ShowCombo(v->combo_id, v->combo_type);
      f.RemoveView<T>(v);
    }
  }
}
}  // namespace

void ConsoleEffects::RunNextCombo(GameFieldInfo& f, float dt) {
  // An undone switch returns to a combo that was already partly filled, so its points are restored
  // from the stored suits. The forward switch starts with an empty row and needs no extra step.
  RunNext<ComboNextUndoView>(f, dt, console, sound, [&](ComboNextUndoView& v) {
    if (console) console->SetComboPoint(v.combo_id, v.combo_count, v.point_count, v.suit_arr);
  });
  RunNext<ComboNextView>(f, dt, console, sound, [](ComboNextView&) {});
}

void ConsoleEffects::RunShowCombo(GameFieldInfo& f, float dt) {
  auto& t = f.GetViewTable<ShowCombo>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    ShowCombo* v = t.arr[i].get();
    if (!v->init) {
      v->init = true;
      int32_t id = 0, count = 0;
      ComboType type = ComboType::add_gold_200;
      // The combo is read once at the start and kept beside the record, because the field may have
      // moved on to another combo by the time the move ends.
      f.GetComboInfo(id, count, type);
      show_combo_[v] = {id, type};
      // The icon is switched off for the length of the move; ShowCombo below activates it again
      // and scales it in.
      if (console) console->HideCombo(id);
    }
    v->curtmmove += dt;
    if (v->curtmmove < v->tmmove) continue;
    // Looked up with find so that a record without a stored combo is dropped without showing
    // anything, where an index lookup would invent a combo with id 0.
    auto it = show_combo_.find(v);
    if (console && it != show_combo_.end()) console->ShowCombo(it->second.first, it->second.second);
    show_combo_.erase(v);
    f.RemoveView<ShowCombo>(v);
  }
}

void ConsoleEffects::RunWildComboView(GameFieldInfo& f, float dt) {
  auto& t = f.GetViewTable<WildCardComboMove>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    WildCardComboMove* v = t.arr[i].get();
    v->curtmwait += dt;
    // The comparison is stricter than in RunWaited: a wait that is hit exactly holds the record
    // for one more frame.
    if (v->curtmwait <= v->tmwait) continue;
    if (console) console->ShowWildCardCombo();
    f.RemoveView<WildCardComboMove>(v);
  }
}

void ConsoleEffects::RunStreak(GameFieldInfo& f, float dt) {
  // The block slides in first, then single checks change, then the whole streak is shown as done
  // or not, so a check and a completion due in the same frame end in the completed view.
  RunWaited<StreakStartView>(f, dt, [&](auto&) {
    if (console) console->MoveStreakDown();
  });
  RunWaited<StreakItemCheckView>(f, dt, [&](auto& v) {
    if (!console) return;
    if (v.up)
      console->MoveStreakItemCheckUp(v.index);
    else
      console->MoveStreakItemCheckDown(v.index);
  });
  RunWaited<StreakCompleteView>(f, dt, [&](auto& v) {
    if (!console) return;
    // An undo comes through the same record with complete unset; it brings the row back and plays
    // no sound.
    if (v.complete) {
      console->SetStreakComplete();
      if (sound) sound->PlaySound(SoundName::streak_complete);
    } else {
      console->SetStreakUnComplete();
    }
  });
}

// These records have no wait and are counted in the frame that finds them. They are removed even
// when no match is set, and their amounts are then not counted anywhere.
void ConsoleEffects::RunAnalytics(GameFieldInfo& f) {
  auto& coins = f.GetViewTable<CoinsAnalyticView>();
  for (int32_t i = coins.Count() - 1; i >= 0; --i) {
    CoinsAnalyticView* v = coins.arr[i].get();
    if (game) {
      switch (v->coins_type) {
        case CoinsAnalyticType::combo_200: game->coins_combo_earned += v->coins; break;
        case CoinsAnalyticType::combo_jackpot: game->coins_combo_jackpot_earned += v->coins; break;
        case CoinsAnalyticType::combo_progress: game->coins_combo_progress_earned += v->coins; break;
        case CoinsAnalyticType::card: game->coins_card_earned += v->coins; break;
        case CoinsAnalyticType::stars: game->coins_stars_earned += v->coins; break;
        case CoinsAnalyticType::jackpot: game->coins_jackpot_earned += v->coins; break;
        case CoinsAnalyticType::card_deck: game->coins_card_deck_earned += v->coins; break;
        case CoinsAnalyticType::coins_mod_card: game->coins_card_coins_mod_earned += v->coins; break;
        default: break;
      }
    }
    f.RemoveView<CoinsAnalyticView>(v);
  }
  auto& cards = f.GetViewTable<CardAnalyticView>();
  for (int32_t i = cards.Count() - 1; i >= 0; --i) {
    CardAnalyticView* v = cards.arr[i].get();
    if (game) {
      if (v->card == CardType::wild) game->wildcard_earned += v->count;
      int32_t c = static_cast<int32_t>(v->card);
      // Four card type values are counted together as plus cards. Wild cards have their own
      // counter above, and other types change nothing.
      if (c == 16 || c == 19 || c == 20 || c == 21) game->pluscard_earned += v->count;
    }
    f.RemoveView<CardAnalyticView>(v);
  }
  auto& combos = f.GetViewTable<ComboAnalyticView>();
  for (int32_t i = combos.Count() - 1; i >= 0; --i) {
    ComboAnalyticView* v = combos.arr[i].get();
    if (game) {
      // The pointers choose the counters of one combo length; lengths other than 3, 5 and 8 leave
      // them null and are not counted. A record with combo 5, step 5 and wild_count 1 raises
      // start, complete and wild complete; with step 3 it raises only start.
      int32_t *start = nullptr, *done = nullptr, *wild = nullptr;
      if (v->combo == 3) start = &game->combo_3_start, done = &game->combo_3_complete, wild = &game->combo_3_wild_complete;
      if (v->combo == 5) start = &game->combo_5_start, done = &game->combo_5_complete, wild = &game->combo_5_wild_complete;
      if (v->combo == 8) start = &game->combo_8_start, done = &game->combo_8_complete, wild = &game->combo_8_wild_complete;
      if (start) {
        ++*start;
        if (v->step >= v->combo) {
          ++*done;
          if (v->wild_count > 0) ++*wild;
        }
      }
    }
    f.RemoveView<ComboAnalyticView>(v);
  }
  // Nothing is counted from these two tables; they are emptied so that their records do not pile
  // up over the match.
  f.ClearViewTable<ComboWildAnalyticView>();
  f.ClearViewTable<UndoAnalyticView>();
}

// Points run before the row switch. A point held back by a waiting switch therefore shows in the
// frame after the switch at the earliest, on a row that already carries its combo id.
void ConsoleEffects::Run(GameFieldInfo& f, float dt) {
  RunConsoleCounters(f, dt);
  RunEnableBooster(f, dt);
  RunComboPoints(f, dt);
  RunNextCombo(f, dt);
  RunShowCombo(f, dt);
  RunWildComboView(f, dt);
  RunStreak(f, dt);
  RunAnalytics(f);
}

// ---------------------------------------------------------------- the console's animations

namespace {
// Null stands both for a type that has no control on the console and for a control that was not
// found. ShowTips treats the two alike and prepares nothing.
engine::Transform* TipsControl(GameConsole& c, TipsGCBtnType type) {
  switch (type) {
    case TipsGCBtnType::booster1: return c.undo_btn_go ? &c.undo_btn_go->transform() : nullptr;
    case TipsGCBtnType::booster2: return c.plus5_btn_go ? &c.plus5_btn_go->transform() : nullptr;
    case TipsGCBtnType::booster3: return c.wild_btn_go ? &c.wild_btn_go->transform() : nullptr;
    case TipsGCBtnType::combo_1:
    case TipsGCBtnType::combo_2: return c.GetWidget("Top/Container/Combo");
    case TipsGCBtnType::streak: return c.GetWidget("Top/Container/Streak/Body");
    default: return nullptr;
  }
}

template <class T>
T* Ensure(engine::GameObject& go) {
  // An existing component is reused, so highlighting the same control again does not stack a
  // second canvas, trigger or raycaster on it.
  T* t = go.GetComponent<T>();
  return t ? t : go.AddComponent<T>();
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Scales `go` between (0, 0, 1) and 1 with a back curve; `done` runs at the end (at once without
// tweens).
void ScaleButton(GameConsole& c, engine::GameObject* go, bool in, float delay, std::function<void()> done) {
  using Velk::Utilites::TweenMgrExtension;
  const Vector3 zero(0, 0, 1), one(1, 1, 1);
  // The callback runs here even without an object, because callers use it to release
  // is_wait_act_options; skipping it would leave the options button dead.
  if (go == nullptr || c.tweenMgr == nullptr) {
    if (go) go->transform().SetLocalScale(in ? one : zero);
    if (done) done();
    return;
  }
  auto* tw = c.tweenMgr->Scale(&go->transform(), in ? zero : one, in ? one : zero, 0.2f);
  if (!tw) {
    if (done) done();
    return;
  }
  TweenMgrExtension::SetEase(tw, in ? Easing::Ease::EaseOutBack : Easing::Ease::EaseInBack);
  if (delay > 0.0f) TweenMgrExtension::SetDelay(tw, delay);
  if (done) TweenMgrExtension::OnComplete(tw, &c.gameObject(), [done] { done(); });
}

void FadeBack(GameConsole& c, float from, float to) {
  auto* img = c.options_back_go ? c.options_back_go->GetComponent<engine::Image>() : nullptr;
  if (img == nullptr) return;
  engine::Color col = img->color;
  // With tweens the image starts at `from` so that its old opacity does not flash for a frame;
  // without them it goes straight to `to`.
  col.a = c.tweenMgr ? from : to;
  img->color = col;
  if (c.tweenMgr) c.tweenMgr->UIAlpha(img, from, to, 0.25f);
}
}  // namespace

void ConsoleAnim::ShowTips(GameConsole& c, engine::ecs::World& world) {
  auto& f = world.GetFilter<GCBtnTipsComponent>();
  for (int32_t i = 0; i < f.Count(); ++i) {
    GCBtnTipsComponent& r = f.Get<GCBtnTipsComponent>(i);
    // The preparation runs once per record, guarded by `ready`. Lifting the canvas further down is
    // a separate step with its own flag, since the control may still be hidden when it is
    // prepared.
    if (r.isup && !r.ready) {
      engine::Transform* ctl = TipsControl(c, r.btntype);
      if (ctl != nullptr) {
        engine::GameObject& go = ctl->gameObject();
        r.canvasP = Ensure<engine::Canvas>(go);
        // A type with a default click keeps its normal button behaviour and gets only the canvas.
        // The others receive a click entry that reports the tap to the field.
        if (!Velk::Utilites::WindowMgr::IsBtnDefaultClickGameTips(r.btntype)) {
          engine::EventTrigger* trig = Ensure<engine::EventTrigger>(go);
          const TipsGCBtnType type = r.btntype;
          // The handler can outlive the console, so it holds a reference that is checked at the
          // click, together with the field.
          engine::Ref<GameConsole> self(&c);
          r.trigger_entry = trig->AddEntry(engine::EventTriggerType::PointerClick, [self, type](engine::PointerEventData&) {
            GameConsole* gc = self.get();
            if (gc && gc->fieldinfo) gc->fieldinfo->OnBtnTipsClick(type);
          });
          r.triggerP = trig;
          r.reycasterP = Ensure<engine::GraphicRaycaster>(go);
        }
        // The streak highlight is marked active and complete as soon as it is prepared, without
        // waiting for a tap.
        if (r.btntype == TipsGCBtnType::streak && c.dataMgr) {
          c.dataMgr->SetCustomTipsActive(17);
          c.dataMgr->SetCustomTipsComplete(17);
        }
      }
      r.ready = true;  // a type without a control has nothing to prepare
    }
    engine::Canvas* cv = r.canvasP.get();
    // The sorting is applied only once the control is active in the hierarchy. Until then the test
    // repeats each frame, and isdoneP stops it afterwards.
    if (r.isup && !r.isdoneP && cv != nullptr && cv->gameObject().activeInHierarchy()) {
      cv->overrideSorting = true;
      cv->sortingOrder = Velk::Utilites::WindowMgr::GetTipsSortOrder();
      r.isdoneP = true;
    }
  }
}

// Opens the panel: the dark back fades to half opacity and the buttons scale in, settings first
// and end-game 0.1 s later. The wait flag falls when the settings button has arrived after 0.2 s,
// and the options button becomes clickable when the end-game one is done, at about 0.3 s. In the
// first levels there is no end-game button, so the options button stays disabled until the panel
// is closed.
void ConsoleAnim::ShowOption(GameConsole& c) {
  const bool first_levels = c.dataMgr && c.dataMgr->IsCoreGameplay();
  c.is_wait_act_options = true;
  if (c.btn_options) c.btn_options->interactable = false;
  SetActive(c.options_btn_settings_go, true);
  SetActive(c.options_btn_endgame_go, !first_levels);
  SetActive(c.options_back_go, true);
  FadeBack(c, 0.0f, 0.5f);
  // Both start at zero scale because the second tween is delayed; otherwise that button would
  // stand at full size until its tween began.
  for (engine::GameObject* b : {c.options_btn_settings_go, c.options_btn_endgame_go})
    if (b) b->transform().SetLocalScale(Vector3(0, 0, 1));
  GameConsole* gc = &c;
  ScaleButton(c, c.options_btn_settings_go, true, 0.0f, [gc] { gc->is_wait_act_options = false; });
  if (!first_levels)
    ScaleButton(c, c.options_btn_endgame_go, true, 0.1f, [gc] {
      if (gc->btn_options) gc->btn_options->interactable = true;
    });
}

// Closes in the reverse order: the end-game button shrinks at once and the settings button 0.1 s
// later. The later one carries `done`, so the objects are switched off at about 0.3 s, after both
// buttons and the 0.25 s fade of the back have finished.
void ConsoleAnim::HideOption(GameConsole& c) {
  const bool first_levels = c.dataMgr && c.dataMgr->IsCoreGameplay();
  c.is_wait_act_options = true;
  if (c.btn_options) c.btn_options->interactable = false;
  FadeBack(c, 0.5f, 0.0f);
  GameConsole* gc = &c;
  auto done = [gc] {
    // This also makes the options button clickable again and clears is_options.
    gc->HideOptionsImmedeantly();
    gc->is_wait_act_options = false;
  };
  if (!first_levels) ScaleButton(c, c.options_btn_endgame_go, false, 0.0f, nullptr);
  // Covers a close that arrives while the panel is not open. The wait flag was set above and has
  // to be released here, or OnPause would ignore all further taps.
  if (c.options_btn_settings_go == nullptr || !c.options_btn_settings_go->activeSelf())
    done();  // nothing shown to close
  else
    ScaleButton(c, c.options_btn_settings_go, false, 0.1f, done);
}

void ConsoleAnim::FadeOut(GameConsole& c, engine::CanvasGroup* cg) {
  if (cg == nullptr) return;
  engine::GameObject* go = &cg->gameObject();
  if (c.tweenMgr == nullptr) {
    cg->alpha = 0.0f;
    go->SetActive(false);
    return;
  }
  // Starting from the current opacity lets a fade-out take over from a half-finished fade-in
  // without a jump.
  auto* tw = c.tweenMgr->CGAlpha(cg, cg->alpha, 0.0f, 0.15f);
  if (tw == nullptr) {
    go->SetActive(false);
    return;
  }
  engine::Ref<engine::GameObject> ref(go);
  Velk::Utilites::TweenMgrExtension::OnComplete(tw, go, [ref] {
    // The object may have been destroyed during the fade, so the reference is asked again at the
    // end.
    if (engine::GameObject* g = ref.get()) g->SetActive(false);
  });
}

void ConsoleAnim::StreakCheck(GameConsole& c, int32_t index, bool up) {
  // The index comes from a field record and is checked against the slots, as the array access
  // below has no check of its own.
  if (index < 0 || index >= static_cast<int32_t>(c.streak_ui_arr.size())) return;
  engine::Transform* tr = c.streak_ui_arr[index].check_tr;
  if (tr == nullptr) return;
  // Needed in both directions: a mark can only be seen shrinking while it is active, and one
  // growing in was switched off by SetStreak.
  tr->gameObject().SetActive(true);
  const Vector3 from = tr->localScale();
  const Vector3 to = up ? Vector3(1, 1, 1) : Vector3(0, 0, 1);
  if (c.tweenMgr == nullptr) {
    tr->SetLocalScale(to);
    if (!up) tr->gameObject().SetActive(false);
    return;
  }
  // Growing starts from the current scale, so a mark caught halfway continues from there.
  // Shrinking always starts from full size.
  auto* tw = c.tweenMgr->Scale(tr, up ? from : Vector3(1, 1, 1), to, 0.2f);
  if (tw == nullptr) {
    tr->SetLocalScale(to);
    return;
  }
  Velk::Utilites::TweenMgrExtension::SetEase(tw, up ? Easing::Ease::EaseOutBack : Easing::Ease::EaseInBack);
  // Only a mark that shrinks is switched off at the end; one that has grown in stays active.
  if (!up) {
    engine::Ref<engine::GameObject> ref(&tr->gameObject());
    Velk::Utilites::TweenMgrExtension::OnComplete(tw, &tr->gameObject(), [ref] {
      if (engine::GameObject* g = ref.get()) g->SetActive(false);
    });
  }
}

// Returns null without a log when there is no parent. The returned object destroys itself after 2
// s, so a caller must not keep the pointer longer than that.
engine::GameObject* ConsoleAnim::Particles(const char* path, engine::Transform* at, engine::Transform* parent) {
  if (parent == nullptr) return nullptr;
  const auto* tmpl = engine::Resources::Load<engine::GameObject>(path);
  if (tmpl == nullptr) {
    engine::Log::Error(std::string("console: particles template missing: ") + path);
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(*tmpl, parent, false);
  if (go == nullptr) return nullptr;
  // The world position is set after the object has been put under its parent, so the effect
  // appears at `at` wherever the parent stands. Without `at` it stays where the template puts it.
  if (at) go->transform().SetPosition(at->position());
  go->transform().SetLocalScale(Vector3(1, 1, 1));
  engine::Object::Destroy(go, 2.0f);
  return go;
}
