#include "match/console/ConsoleEffects.h"

#include <algorithm>
#include <cmath>

#include "field/GameFieldInfo.h"
#include "framework/sound/SoundMgr.h"
#include "match/console/GameConsole.h"
#include "match/records/MatchRecords.h"

using Velk::Utilites::SoundName;

CardFallPose CardFallAt(float start_y, float speed, float angle_speed, float dir, float elapsed) {
  return {start_y - 0.5f * speed * elapsed * elapsed, angle_speed * dir * 60.0f * elapsed};
}

engine::Vector2 CoinsWndFieldPoint(engine::Vector2 from, engine::Vector2 to, float t, bool back) {
  t = std::clamp(t, 0.0f, 1.0f);
  float k;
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
  a = std::fmod(a, 360.0f);
  if (a <= -180.0f) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}
}  // namespace

bool CardFallTurnsOver(float cur_angle) {
  float a = Normalise(std::fabs(cur_angle) / 6.0f), b = Normalise(cur_angle);
  return (a >= 89.0f && a < 91.0f) || (b >= 89.0f && b < 91.0f);
}

namespace {
// Each record acts once its wait has passed and is removed in that frame.
template <class T, class F>
void RunWaited(GameFieldInfo& f, float dt, F&& act) {
  auto& t = f.GetViewTable<T>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    T* v = t.arr[i].get();
    v->curtmwait += dt;
    if (v->curtmwait < v->tmwait) continue;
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
  RunWaited<ConsoleChestAnimView>(f, dt, [&](auto&) {
    if (console) console->PlayChestAnim(0.0f);
  });
}

void ConsoleEffects::RunEnableBooster(GameFieldInfo& f, float dt) {
  auto& t = f.GetViewTable<EnableBoosterView>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    EnableBoosterView* v = t.arr[i].get();
    if (!v->init) {
      v->init = true;
      booster_fade_[v] = 0.0f;
      if (console) console->EnableBooster(v->booster_type, v->enable);
    }
    float& tm = booster_fade_[v];
    tm += dt;
    if (tm > 0.18f) {
      booster_fade_.erase(v);
      f.RemoveView<EnableBoosterView>(v);
    }
  }
}

bool ConsoleEffects::IsComboNextExists(GameFieldInfo& f, int32_t combo_id) {
  auto& t = f.GetViewTable<ComboNextView>();
  for (int32_t i = 0; i < t.Count(); ++i)
    if (t.arr[i]->combo_id == combo_id && t.arr[i]->curtmwait < t.arr[i]->tmwait) return true;
  return false;
}

void ConsoleEffects::RunComboPoints(GameFieldInfo& f, float dt) {
  auto& undo = f.GetViewTable<ComboPointUndoView>();
  for (int32_t i = undo.Count() - 1; i >= 0; --i) {
    ComboPointUndoView* v = undo.arr[i].get();
    if (console) console->RemoveComboPoint(v->combo_id, v->combo_count, v->point_count, v->suit_type);
    f.RemoveView<ComboPointUndoView>(v);
  }
  auto& t = f.GetViewTable<ComboPointView>();
  for (int32_t i = t.Count() - 1; i >= 0; --i) {
    ComboPointView* v = t.arr[i].get();
    v->curtmwait += dt;
    // A point never shows on a row before the row has switched to its combo.
    if (IsComboNextExists(f, v->combo_id) || v->curtmwait < v->tmwait) continue;
    if (console) console->SetComboPoint(v->combo_id, v->combo_count, v->point_count, v->suit_type);
    f.RemoveView<ComboPointView>(v);
  }
}

namespace {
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
      after(*v);
    }
    v->curtmmove += dt;
    if (v->curtmmove > v->tmmove) {
      if (console) console->ShowCombo(v->combo_id, v->combo_type);
      f.RemoveView<T>(v);
    }
  }
}
}  // namespace

void ConsoleEffects::RunNextCombo(GameFieldInfo& f, float dt) {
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
      f.GetComboInfo(id, count, type);
      show_combo_[v] = {id, type};
      if (console) console->HideCombo(id);
    }
    v->curtmmove += dt;
    if (v->curtmmove < v->tmmove) continue;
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
    if (v->curtmwait <= v->tmwait) continue;
    if (console) console->ShowWildCardCombo();
    f.RemoveView<WildCardComboMove>(v);
  }
}

void ConsoleEffects::RunStreak(GameFieldInfo& f, float dt) {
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
    if (v.complete) {
      console->SetStreakComplete();
      if (sound) sound->PlaySound(SoundName::streak_complete);
    } else {
      console->SetStreakUnComplete();
    }
  });
}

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
      if (c == 16 || c == 19 || c == 20 || c == 21) game->pluscard_earned += v->count;
    }
    f.RemoveView<CardAnalyticView>(v);
  }
  auto& combos = f.GetViewTable<ComboAnalyticView>();
  for (int32_t i = combos.Count() - 1; i >= 0; --i) {
    ComboAnalyticView* v = combos.arr[i].get();
    if (game) {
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
  f.ClearViewTable<ComboWildAnalyticView>();
  f.ClearViewTable<UndoAnalyticView>();
}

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
