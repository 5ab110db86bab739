/*
 * Runs the in-game console: score slider and stars, coin counter, chest, combo rows, booster
 * buttons, streak block and options panel. Init looks the widgets up once and binds the buttons,
 * GameRestart puts all parts into their starting state for a match, and OnUpdate then moves the
 * running animations by one frame. The Change, Set and Show methods, called largely by
 * ConsoleEffects, only set targets and flags that the Run methods work off. Booster clicks pass
 * BoosterGate, then UseBooster for the payment, and only then change the field. Prices and bought
 * counts come from the match when this console belongs to one, otherwise from the console's own
 * ledger.
 */
#include "match/console/GameConsole.h"

#include <algorithm>
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/device/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "match/console/PersCircle.h"
#include "engine/ui/GraphicRaycaster.h"
#include "field/views/TipsViews.h"
#include "engine/scene/RectTransform.h"
#include "field/GameFieldInfo.h"
#include "match/MatchMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowClasses.h"
#include "framework/windows/WindowMgr.h"
#include "match/console/ConsoleEffects.h"
#include "match/game/FieldShift.h"
#include "match/records/MatchRecords.h"

using namespace Velk::Utilites;
using engine::Vector2;
using engine::Vector3;

namespace {

const char* kStarOn = "Console_Star";
const char* kStarOff = "Console_StarD";

// Goes from 0 to 1 with an overshoot: t = 0.5 already gives about 1.088, so an icon scaled by it
// grows past full size and settles back.
float EaseOutBack(float t) {
  float u = t - 1.0f;
  return u * u * (2.70158f * u + 1.70158f) + 1.0f;
}
// The mirror image: it starts by dipping below zero, about -0.088 at t = 0.5, and reaches 1 at the
// end.
float EaseInBack(float t) { return t * t * (2.70158f * t - 1.70158f); }

template <class T>
T* Comp(engine::Transform* tr) {
  // Null passes through, so lookups of widgets that a layout does not have can be chained without
  // checks.
  return tr ? tr->gameObject().GetComponent<T>() : nullptr;
}
engine::GameObject* Go(engine::Transform* tr) { return tr ? &tr->gameObject() : nullptr; }
void Active(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void SetText(engine::Text* t, int32_t v) {
  if (t) t->text = std::to_string(v);
}

}  // namespace

void RegisterGameConsole() {
  WindowClassOf<GameConsole>();
  RegisterPersCircle();
}

// Each use counts, whether free, owned or bought, because GetBoosterCost steps its price by the
// number of uses. The bought counters rise only for uses paid with coins. Other item types are
// ignored.
void BoosterLedger::AddBoosterUse(PlayerItemType type, bool bought) {
  switch (type) {
    case PlayerItemType::undo:
      ++used_undo;
      bought_undo += bought ? 1 : 0;
      break;
    case PlayerItemType::plus5:
      ++used_plus5;
      bought_plus5 += bought ? 1 : 0;
      break;
    case PlayerItemType::wild:
      ++used_wild;
      bought_wild += bought ? 1 : 0;
      break;
    default:
      break;
  }
}

// Undo and plus-five get dearer with use: the first costs price 1, the second price 2, the third
// and all later ones price 3. The wild has one price throughout, and an item that is not a booster
// costs 0.
int32_t GetBoosterCost(DataMgr& data, PlayerItemType type, const BoosterLedger& ledger) {
  switch (type) {
    case PlayerItemType::wild:
      return data.GetCostWild();
    case PlayerItemType::undo:
      return ledger.used_undo == 0 ? data.GetCostUndo_1() : ledger.used_undo == 1 ? data.GetCostUndo_2() : data.GetCostUndo_3();
    case PlayerItemType::plus5:
      return ledger.used_plus5 == 0   ? data.GetCostCardPlus5_1()
             : ledger.used_plus5 == 1 ? data.GetCostCardPlus5_2()
                                      : data.GetCostCardPlus5_3();
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- life cycle

void GameConsole::BindButton(const std::string& path, void (GameConsole::*handler)()) {
  engine::Button* b = Comp<engine::Button>(GetWidget(path));
  // A missing button is logged and skipped, so a layout without it still gets all its other
  // buttons bound.
  if (!b) {
    CDebug::Log("GameConsole: no button at " + path);
    return;
  }
  b->onClick.AddListener([this, handler] { (this->*handler)(); });
}

// A missing button gives an empty info whose pointers stay unset. The methods that use it check
// them or go through helpers that accept null.
GameConsole::BoosterUIInfo GameConsole::MakeBoosterInfo(const std::string& path, bool wild) {
  BoosterUIInfo info;
  engine::Transform* tr = GetWidget(path);
  if (!tr) {
    CDebug::Log("GameConsole: no booster button at " + path);
    return info;
  }
  info.main_go = &tr->gameObject();
  info.cg = info.main_go->GetComponent<engine::CanvasGroup>();
  info.free_go = Go(tr->Find("Free"));
  info.coins_go = Go(tr->Find("Coin"));
  info.tutorial_go = Go(tr->Find("FreeTutorial"));
  info.free_text = Comp<engine::Text>(tr->Find("Free/Text"));
  info.coins_text = Comp<engine::Text>(tr->Find("Coin/Text"));
  // The wild button keeps its image one level deeper, under the body that its animator moves.
  info.image = Comp<engine::Image>(tr->Find(wild ? "Body/Image" : "Image"));
  if (wild) info.anim = Comp<engine::Animator>(tr->Find("Body"));
  // Inactive children are included, since the price, free and tutorial parts are switched on and
  // off later. The colours stored here are the undimmed ones that SetBoosterDimmed works from.
  for (engine::Graphic* g : info.main_go->GetComponentsInChildren<engine::Graphic>(true)) info.graphics.emplace_back(g, g->color);
  return info;
}

void GameConsole::SetBoosterDimmed(BoosterUIInfo& b, bool dimmed) {
  // Labels are refreshed often, so the graphics are touched only when the state changes.
  if (b.is_dimmed == dimmed) return;
  b.is_dimmed = dimmed;
  const engine::Graphic* price = b.coins_text;
  for (auto& [g, base] : b.graphics) {
    // Starts from the stored colour and not from the current one, so dimming never adds up and
    // undimming restores the exact original. A white, opaque graphic becomes 0.75 grey with 0.55
    // opacity.
    engine::Color c = base;
    if (dimmed && g == price) {
      c = engine::Color(1.0f, 0.42f, 0.38f, base.a);  // the price the purse lacks
    } else if (dimmed) {
      c.r *= 0.75f, c.g *= 0.75f, c.b *= 0.75f, c.a *= 0.55f;  // the look of a disabled control
    }
    g->color = c;
  }
}

bool GameConsole::IsBoosterDimmed(PlayerItemType booster) const {
  auto it = boosterdic.find(booster);
  return it != boosterdic.end() && it->second.is_dimmed;
}

void GameConsole::Init(bool fistTime) {
  BaseConsole::Init(fistTime);
  // The widgets, listeners and event receivers are set up once. Running the part below again would
  // bind a second listener to each button and fire every click twice.
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();

  wild_position_tr = GetWidget("Bottom/Wild_Position");
  chest_tr = GetWidget("Top/Container/Chest/Chest");
  engine::Transform* s1 = GetWidget("Top/Container/Stars/Star1");
  engine::Transform* s2 = GetWidget("Top/Container/Stars/Star2");
  engine::Transform* s3 = GetWidget("Top/Container/Stars/Star3");
  star1_img = Comp<engine::Image>(s1);
  star2_img = Comp<engine::Image>(s2);
  star3_img = Comp<engine::Image>(s3);
  score_slider = Comp<engine::Slider>(GetWidget("Top/Container/Stars/Slider"));
  game_coins_text = Comp<engine::Text>(GetWidget("Top/Container/Chest/Text"));
  level_info_go = Go(GetWidget("Top/Container/Info"));
  top_panel_go = Go(GetWidget("Top/Container"));
  wild_btn_go = Go(GetWidget("Bottom/Container/ButtonWild"));
  undo_btn_go = Go(GetWidget("Bottom/Container/ButtonUndo"));
  plus5_btn_go = Go(GetWidget("Bottom/Container/ButtonAdd5Cards"));
  btn_end_game_cg = Comp<engine::CanvasGroup>(GetWidget("Bottom/Container/ButtonEndGame"));
  main_combo_go = Go(GetWidget("Top/Container/Combo"));
  combo_image_tr = GetWidget("Top/Container/Combo/Icon");
  btn_options = Comp<engine::Button>(GetWidget("Options/Container/ButtonOptions"));
  options_back_go = Go(GetWidget("Options/Black"));
  options_btn_settings_go = Go(GetWidget("Options/Container/ButtonSettings"));
  options_btn_endgame_go = Go(GetWidget("Options/Container/ButtonEndGame"));
  streak_main_go = Go(GetWidget("Top/Container/Streak/Body"));
  streak_main_tr = streak_main_go ? streak_main_go->GetComponent<engine::RectTransform>() : nullptr;
  streak_row_go = Go(GetWidget("Top/Container/Streak/Body/Row"));
  streak_complete_go = Go(GetWidget("Top/Container/Streak/Body/TextComplete"));
  // Remembered before any match moves the button. SetBoosterBtn places it relative to this height,
  // either here or 500 below.
  if (auto* rt = wild_btn_go ? wild_btn_go->GetComponent<engine::RectTransform>() : nullptr) start_wild_pos = rt->anchoredPosition;
  Active(Go(GetWidget("Top/Container/Coin/ButtonStore")), false);
  Active(Go(GetWidget("Top/Container/Coin/IconGreen")), false);
  EnableInfo(false);

  boosterdic[PlayerItemType::plus5] = MakeBoosterInfo("Bottom/Container/ButtonAdd5Cards", false);
  boosterdic[PlayerItemType::undo] = MakeBoosterInfo("Bottom/Container/ButtonUndo", false);
  boosterdic[PlayerItemType::wild] = MakeBoosterInfo("Bottom/Container/ButtonWild", true);

  engine::Image* icon = Comp<engine::Image>(combo_image_tr);
  // A row exists for each combo length. A point that is not found is stored as null and not left
  // out, so that point n always sits at index n - 1.
  for (int32_t len : {3, 5, 8}) {
    ComboUIInfo c;
    c.image = icon;
    engine::Transform* row = GetWidget("Top/Container/Combo/Combo" + std::to_string(len));
    c.points_go = Go(row);
    for (int32_t i = 1; i <= len; ++i)
      c.point_arr.push_back(row ? Comp<engine::Image>(row->Find("Point (" + std::to_string(i) + ")")) : nullptr);
    combodic[len] = c;
  }
  // The slots are named from 1 while the array counts from 0, so index 0 belongs to "Point (1)".
  for (int32_t i = 0; i < 5; ++i) {
    engine::Transform* slot = streak_row_go ? streak_row_go->transform().Find("Point (" + std::to_string(i + 1) + ")") : nullptr;
    streak_ui_arr[i].item_go = Go(slot);
    streak_ui_arr[i].img = slot ? Comp<engine::Image>(slot->Find("Icon")) : nullptr;
    streak_ui_arr[i].check_tr = slot ? slot->Find("Check") : nullptr;
  }

  BindButton("Options/Container/ButtonOptions", &GameConsole::OnPause);
  // A tap on the dark back closes the panel: in the first levels the options button stays disabled
  // while it is open, so without this the panel could not be closed there.
  BindButton("Options/Black", &GameConsole::OnCloseOptions);
  BindButton("Options/Container/ButtonSettings", &GameConsole::OnOptions);
  BindButton("Options/Container/ButtonEndGame", &GameConsole::OnGameExit);
  BindButton("Bottom/Container/ButtonUndo", &GameConsole::OnBooster1Click);
  BindButton("Bottom/Container/ButtonAdd5Cards", &GameConsole::OnBooster2Click);
  BindButton("Bottom/Container/ButtonWild", &GameConsole::OnBooster3Click);
  BindButton("Bottom/Container/ButtonEndGame", &GameConsole::OnGameExit);

  // The receivers are registered under this game object and capture `this`; OnDestroy removes them
  // by the same object.
  if (eventMgr) {
    eventMgr->AddReceiver(&gameObject(), EventMsgType::GameStart, [this](engine::GameObject*, const std::any&) { GameRestart(); });
    eventMgr->AddReceiver(&gameObject(), EventMsgType::GamePause, [this](engine::GameObject*, const std::any&) { OnPause(); });
    eventMgr->AddReceiver(&gameObject(), EventMsgType::GameConsoleHideOptions,
                          [this](engine::GameObject*, const std::any&) { HideOption(); });
  }
}

void GameConsole::OnDestroy() {
  // Has to happen before the console is gone, because the registered handlers call straight into
  // it.
  if (eventMgr) eventMgr->RemoveReceiver(&gameObject());
  BaseConsole::OnDestroy();
}

void GameConsole::OnUpdateTotal() {
  BaseConsole::OnUpdateTotal();
  // Also while hidden: the console comes back in its place.
  LayoutForEditor();
}

void GameConsole::OnUpdate() {
  BaseConsole::OnUpdate();
  // A console without a window kind or one that is hidden does not advance its animations. They
  // keep their state and go on from there when it shows again.
  if (WndKind() == WndType::none) return;
  if (!gameObject().activeInHierarchy()) return;
  RunScoreView();
  RunGameCoins();
  RunPlayChest();
  RunComboImage();
  if (_world) ConsoleAnim::ShowTips(*this, *_world);
  RunStreakMoveDown();
  RaiseOptionsOverTips();
}

void GameConsole::RaiseOptionsOverTips() {
  engine::Transform* options = GetWidget("Options");
  if (!options) return;
  // The options are lifted only while the tutorial's dark back exists and no window is active;
  // with a window open they have to stay below it.
  const bool raise = fieldinfo && fieldinfo->GetViewTable<BackTipsView>().Count() > 0 && !(wndMgr && wndMgr->IsActiveWindow());
  // The canvas is touched only when the wanted state changes, although this runs each frame.
  if (raise == options_over_tips) return;
  options_over_tips = raise;
  engine::GameObject& go = options->gameObject();
  auto* cv = go.GetComponent<engine::Canvas>();
  // The extra canvas is added at the first change and then kept. Later changes only switch its
  // sorting, since with overrideSorting off its own order does not apply.
  if (!cv) {
    cv = go.AddComponent<engine::Canvas>();
    if (!go.GetComponent<engine::GraphicRaycaster>()) go.AddComponent<engine::GraphicRaycaster>();
  }
  cv->overrideSorting = raise;
  // One above the order used for highlighted controls, so the options stay reachable over the
  // tutorial.
  cv->sortingOrder = raise ? WindowMgr::GetTipsSortOrder() + 1 : 0;
}

// Fits the phone-wide console into a column by scaling it, with its height divided by the scale so
// that it fills the column after scaling. A column half as wide as the phone and 900 high gives
// scale 0.5 and a height of 1800.
ConsoleColumnLayout ComputeConsoleColumn(Vector2 colMin, Vector2 colMax, Vector2 parentCenter, float bodyShiftX) {
  ConsoleColumnLayout l;
  const float w = colMax.x - colMin.x;
  const float h = colMax.y - colMin.y;
  // A column without area would give a zero scale and then a division by it, so the default layout
  // is returned.
  if (w <= 0.0f || h <= 0.0f) return l;
  l.scale = w / kConsolePhoneWidth;
  l.sizeDelta = Vector2(kConsolePhoneWidth, h / l.scale);
  // The body is offset inside the console and its offset shrinks with the console, so it is scaled
  // before being taken off. This centres the visible body in the column, not the root.
  l.anchoredPosition = Vector2((colMin.x + colMax.x) * 0.5f - parentCenter.x - bodyShiftX * l.scale,
                               (colMin.y + colMax.y) * 0.5f - parentCenter.y);
  return l;
}

void GameConsole::LayoutForEditor() {
  const bool editor = matchMgr && matchMgr->IsEditor();
  // editor_column remembers that the layout was changed. It lets the function run on once after
  // the editor is left, so that the normal layout can be restored.
  if (!editor && !editor_column) return;  // a game's every frame: nothing to lay out or take back
  auto* rt = dynamic_cast<engine::RectTransform*>(&transform());
  if (!rt) return;
  GameComponent* game = editor ? matchMgr->GetGameStart() : nullptr;
  engine::Transform* field = game ? game->fieldtr.get() : nullptr;
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  const engine::Camera* fieldCam = field && wndMgr ? FieldCamera(*field, *wndMgr) : nullptr;
  auto* parent = dynamic_cast<engine::RectTransform*>(rt->parent());
  // If any piece needed for the conversion is missing, or the field has no width yet, the column
  // is given up and the console is stretched over its parent again. Clearing the flag first makes
  // this happen once.
  if (!editor || !field || !fieldCam || !cam || !fieldinfo || !parent || fieldinfo->horzExtent <= 0.0f) {
    if (!editor_column) return;
    editor_column = false;
    rt->anchorMin = Vector2(0.0f, 0.0f);
    rt->anchorMax = Vector2(1.0f, 1.0f);
    rt->pivot = Vector2(0.5f, 0.5f);
    rt->SetLocalScale({1.0f, 1.0f, 1.0f});
    rt->SetOffsetMin(Vector2::zero);
    rt->SetOffsetMax(Vector2::zero);
    return;
  }
  const engine::Camera* uiCam = cam->canvas ? cam->canvas->renderCamera() : nullptr;
  // Goes from field units to the world, through the field camera to the screen, and through the
  // interface camera into the parent's space. The two cameras see different worlds, so the screen
  // is the common ground.
  auto toParent = [&](float x, float y) {
    const Vector3 world = field->TransformPoint({x, y, 0.0f});
    const Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(fieldCam, world);
    Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screen, uiCam, local);
    return local;
  };
  const float h = fieldinfo->horzExtent, v = fieldinfo->vertExtent;
  const Vector2 a = toParent(-h, -v), b = toParent(h, v);
  // The converted corners need not keep their order, so the smaller and larger values are sorted
  // out for each axis.
  const Vector2 colMin(std::min(a.x, b.x), std::min(a.y, b.y)), colMax(std::max(a.x, b.x), std::max(a.y, b.y));
  float shift = 0.0f;
  if (engine::Transform* body = bodytr.get())
    if (auto* brt = dynamic_cast<engine::RectTransform*>(body)) shift = brt->anchoredPosition.x;
  const ConsoleColumnLayout l = ComputeConsoleColumn(colMin, colMax, parent->rect().center(), shift);
  auto near = [](Vector2 p, Vector2 q) { return std::fabs(p.x - q.x) < 0.01f && std::fabs(p.y - q.y) < 0.01f; };
  // Skips the write while the column stays where it is, within 0.01 units and 0.0001 of scale, so
  // the layout is not changed anew each frame by rounding noise.
  if (editor_column && near(rt->anchoredPosition, l.anchoredPosition) && near(rt->sizeDelta, l.sizeDelta) &&
      std::fabs(rt->localScale().x - l.scale) < 1e-4f)
    return;
  editor_column = true;
  // With both anchors in the centre, sizeDelta is the size itself and anchoredPosition the offset
  // from the parent's centre, which is what ComputeConsoleColumn returns.
  rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.5f, 0.5f);
  rt->anchoredPosition = l.anchoredPosition;
  rt->sizeDelta = l.sizeDelta;
  rt->SetLocalScale({l.scale, l.scale, 1.0f});
}

void GameConsole::OnStartInteractive() {
  if (fieldinfo) SetBoosterLabels();
}

void GameConsole::GameRestart() {
  // The ledger is cleared first because SetBoosterBtn reads prices: without a match they come from
  // the ledger, and old uses would show the dearer steps.
  ledger = BoosterLedger{};
  SetScore();
  SetGameCoins();
  SetBoosterBtn();
  HideOptionsImmedeantly();
  SetCombo();
  SetStreak();
}

void GameConsole::PlaySound(SoundName name) {
  if (soundMgr) soundMgr->PlaySound(name);
}

// A placeholder for nothing to do.
bool GameConsole::IsBusy() {
  // The match is busy while its level end runs; without a field nothing may start.
  return !fieldinfo || fieldinfo->IsGameComplete();
}

// ---------------------------------------------------------------- score and coins

void GameConsole::SetScore() {
  // Clears target, shown value and step together; leaving one of them would let RunScoreView slide
  // on from the previous match.
  last_score = show_score = delta_score = 0.0f;
  score_move_show = false;
  showstar1 = showstar2 = showstar3 = false;
  for (engine::Image* img : {star1_img, star2_img, star3_img})
    if (img) img->sprite = GetSprite(kStarOff);
  if (score_slider) score_slider->SetValueWithoutNotify(0.0f);
}

void GameConsole::ChangeScoreUp(float add) {
  show_score += add;
  show_score_dir = 1;
  // The slider should take about 0.25 s: at 0.02 s per frame that is 12.5 frames, so a gap of 250
  // moves by 20 per frame. The lower bound on the frame time avoids a division by zero, and the
  // minimum of one frame keeps the step from exceeding the gap.
  float frames = 0.25f / std::max(engine::Time::smoothDeltaTime(), 1e-4f);
  // The gap is measured from what the slider shows now, so points added during a running move are
  // folded into one new move.
  delta_score = (show_score - last_score) / std::max(frames, 1.0f);
  score_move_show = true;
}

void GameConsole::ChangeScoreDown(float sub) {
  // The target never falls below zero, even when more is taken back than is shown.
  show_score = std::max(show_score - sub, 0.0f);
  show_score_dir = -1;
  float frames = 0.25f / std::max(engine::Time::smoothDeltaTime(), 1e-4f);
  delta_score = (last_score - show_score) / std::max(frames, 1.0f);
  score_move_show = true;
}

void GameConsole::GameScoreSync(float value) { last_score = show_score = value; }

void GameConsole::ShowScoreStar(engine::Image* image, bool lit) {
  if (!image) return;
  // The sprite is changed before anything else, so the star is right even when no tween can be
  // made.
  image->sprite = GetSprite(lit ? kStarOn : kStarOff);
  if (!tweenMgr) return;
  engine::Transform* tr = &image->gameObject().transform();
  TweenSeqComponent* seq = tweenMgr->Sequence();
  TweenScaleComponent* up = tweenMgr->Scale(tr, Vector3(1, 1, 1), Vector3(1.3f, 1.3f, 1), 0.15f);
  TweenScaleComponent* down = tweenMgr->Scale(tr, Vector3(1.3f, 1.3f, 1), Vector3(1, 1, 1), 0.35f);
  // The star grows to 1.3 in 0.15 s and shrinks back in 0.35 s. The two tweens work on the same
  // scale and have to run one after the other, hence the sequence.
  if (seq && up && down) {
    TweenMgrExtension::AddTween(seq, up);
    TweenMgrExtension::AddTween(seq, down);
  }
}

int32_t GameConsole::StarCoins(int32_t stars) const {
  // The result is the total for that many stars, not the share of one star. If one star were worth
  // 100 and two 250, RunScoreView would send 150 for the second. Star counts outside 0 to 3 give
  // 0.
  if (!dataMgr || stars < 0 || stars > 3) return 0;
  static constexpr ConstType kStar[] = {ConstType::levelCompleteStar0, ConstType::levelCompleteStar1,
                                        ConstType::levelCompleteStar2, ConstType::levelCompleteStar3};
  return dataMgr->GetConstVal(kStar[stars]);
}

void GameConsole::RunScoreView() {
  if (!score_move_show) return;
  if (show_score_dir > 0) {
    // Steps by a fixed amount per call and snaps to the target once it is reached or passed, which
    // also ends the move.
    last_score += delta_score;
    if (last_score >= show_score) {
      last_score = show_score;
      score_move_show = false;
    }
    if (score_slider) score_slider->SetValueWithoutNotify(last_score);
    // The number of stars comes from the field and is not worked out from the slider. The showstar
    // flags make each star light up once, and several can light in the same frame after a big
    // gain.
    int32_t s = fieldinfo ? fieldinfo->GetUserStarCount() : 0;
    // The star coins start flying when the slider shows the star.
    if (s > 0 && !showstar1) {
      showstar1 = true;
      ShowScoreStar(star1_img, true);
      if (fieldinfo) fieldinfo->MoveStar1Coins(StarCoins(1), 0.1f);
    }
    if (s > 1 && !showstar2) {
      showstar2 = true;
      ShowScoreStar(star2_img, true);
      if (fieldinfo) fieldinfo->MoveStar2Coins(StarCoins(2) - StarCoins(1), 0.1f);
    }
    if (s >= 3 && !showstar3) {
      showstar3 = true;
      ShowScoreStar(star3_img, true);
      if (fieldinfo) fieldinfo->MoveStar3Coins(StarCoins(3) - StarCoins(2), 0.1f);
    }
  } else {
    // The way down mirrors the way up after an undo. Clearing a star's flag lets it light, and
    // send its coins, again when the score returns; no coins are moved here.
    last_score -= delta_score;
    if (last_score <= show_score) {
      last_score = show_score;
      score_move_show = false;
    }
    if (score_slider) score_slider->SetValueWithoutNotify(last_score);
    int32_t s = fieldinfo ? fieldinfo->GetUserStarCount() : 0;
    if (s <= 0 && showstar1) {
      showstar1 = false;
      ShowScoreStar(star1_img, false);
    }
    if (s < 2 && showstar2) {
      showstar2 = false;
      ShowScoreStar(star2_img, false);
    }
    if (s <= 2 && showstar3) {
      showstar3 = false;
      ShowScoreStar(star3_img, false);
    }
  }
}

void GameConsole::SetGameCoins() {
  last_game_coins = show_game_coins = delta_game_coins = 0;
  show_game_coins_dic = 1;
  if (game_coins_text) game_coins_text->text = "0";
}

namespace {
// Step per frame for reaching the target in about 0.25 s. At 0.02 s per frame n is 12, so a
// difference of 200 gives steps of 16, while 10 would give 0 and is raised to 1 so that the
// counter cannot stall. In very long frames n is 1 and the counter jumps in one step.
int32_t CoinStep(int32_t diff) {
  int32_t n = static_cast<int32_t>(std::floor(0.25f / std::max(engine::Time::smoothDeltaTime(), 1e-4f)));
  if (n < 2) n = 1;
  int32_t d = diff / n;
  return d < 2 ? 1 : d;
}
}  // namespace

void GameConsole::ChangeGameCoinsUp(int32_t add) {
  show_game_coins += add;
  show_game_coins_dic = 1;
  // Measured from the number on screen, so a gain that arrives while the counter still runs speeds
  // it up instead of starting a second count.
  delta_game_coins = CoinStep(show_game_coins - last_game_coins);
}

void GameConsole::ChangeGameCoinsDown(int32_t sub) {
  // Kept at zero or above, like the score.
  show_game_coins = std::max(show_game_coins - sub, 0);
  show_game_coins_dic = -1;
  delta_game_coins = CoinStep(last_game_coins - show_game_coins);
}

void GameConsole::GameCoinsSync(int32_t value) { last_game_coins = show_game_coins = value; }

void GameConsole::RunGameCoins() {
  if (show_game_coins_dic > 0 && last_game_coins < show_game_coins) {
    // The integer step rarely divides the gap evenly, so the last one is cut to land exactly on
    // the target. Once both values are equal the text is no longer rewritten.
    last_game_coins = std::min(last_game_coins + delta_game_coins, show_game_coins);
    SetText(game_coins_text, last_game_coins);
  } else if (show_game_coins_dic < 0 && last_game_coins > show_game_coins) {
    last_game_coins = std::max(last_game_coins - delta_game_coins, show_game_coins);
    SetText(game_coins_text, last_game_coins);
  }
}

void GameConsole::PlayChestAnim(float tmmove) {
  // tmmove is a delay before the chest opens, not the length of the animation. A call while one is
  // pending starts the delay anew, and the chest opens once.
  play_chest = true;
  tmchest = tmmove;
  curtmchest = 0.0f;
}

void GameConsole::RunPlayChest() {
  if (!play_chest) return;
  curtmchest += engine::Time::deltaTime();
  if (curtmchest < tmchest) return;
  // Cleared before the trigger is set, so the chest opens once per request even if no animator is
  // found.
  play_chest = false;
  if (auto* anim = chest_tr ? chest_tr->gameObject().GetComponent<engine::Animator>() : nullptr) anim->SetTrigger("ChestOpen");
}

void GameConsole::ShowChestCoins() {
  if (chest_tr && tweenMgr) tweenMgr->Scale(chest_tr, Vector3(1.1f, 1.1f, 1), Vector3(1, 1, 1), 0.1f);
}

// ---------------------------------------------------------------- combo

std::string GameConsole::GetComboSprite(ComboType type) {
  switch (type) {
    case ComboType::add_gold_200:
      return "Combo_Coins";
    case ComboType::add_card_2:
      return "Combo_2Plus";
    case ComboType::add_wild_card:
      return "Combo_Wild";
    case ComboType::add_jackpot:
      return "Combo_Jackpot";
    default:
      return "";
  }
}

void GameConsole::SetCombo() {
  for (auto& [len, row] : combodic) {
    Active(row.points_go, false);
    // An id of -1 marks a row that belongs to no combo. SetComboPoint compares ids, so late points
    // for an old combo do not land on it.
    row.combo_id = -1;
    for (engine::Image* p : row.point_arr) Active(p ? &p->gameObject() : nullptr, false);
  }
  if (!fieldinfo || !fieldinfo->IsComboEnabled()) {
    // A field without combos hides the whole top panel; without any field the panel stays visible.
    Active(top_panel_go, !fieldinfo ? true : false);
    return;
  }
  Active(top_panel_go, true);
  int32_t id = 0, count = 0;
  ComboType type = ComboType::add_gold_200;
  fieldinfo->GetComboInfo(id, count, type);
  // Only the row whose length matches the current combo receives its id and is shown. A length
  // without a row leaves all of them hidden.
  auto it = combodic.find(count);
  if (it != combodic.end()) {
    it->second.combo_id = id;
    Active(it->second.points_go, true);
  }
  if (auto* img = Comp<engine::Image>(combo_image_tr)) img->sprite = GetSprite(GetComboSprite(type));
  // The icon waits at zero size until ShowCombo scales it in.
  if (combo_image_tr) combo_image_tr->SetLocalScale(Vector3(0, 0, 1));
}

void GameConsole::SetComboPoint(int32_t combo_id, int32_t combo_count, int32_t point_count, SuitType suit) {
  auto it = combodic.find(combo_count);
  if (it == combodic.end()) return;
  ComboUIInfo& row = it->second;
  // Points count from 1: in a row of 5 the values 1 to 5 are valid and point 3 is at index 2.
  // Anything else is logged and dropped.
  if (point_count < 1 || point_count > static_cast<int32_t>(row.point_arr.size())) {
    CDebug::Log("wrong point count for console combo_count=" + std::to_string(combo_count));
    return;
  }
  // A record delayed past a row switch still carries the old combo id and is ignored here without
  // a log.
  if (row.combo_id != combo_id) return;
  engine::Image* p = row.point_arr[point_count - 1];
  if (!p) return;
  const char* colour = (suit == SuitType::heart || suit == SuitType::diamonds) ? "PointRed"
                       : (suit == SuitType::spades || suit == SuitType::clubs) ? "PointBlack"
                                                                                : "";
  // A heart in a combo of 5 gives "Combo5_PointRed", a club "Combo5_PointBlack". A sprite that
  // cannot be found is logged, and the point is shown all the same.
  std::string name = "Combo" + std::to_string(combo_count) + "_" + colour;
  p->sprite = GetSprite(name);
  if (!p->sprite)
    CDebug::Log("can't find combo suit sprite combo=" + std::to_string(combo_count) + ", suit=" + std::string(engine::EnumName(suit)));
  p->gameObject().SetActive(true);
}

void GameConsole::SetComboPoint(int32_t combo_id, int32_t combo_count, int32_t point_count, const std::vector<SuitType>& suit_arr) {
  // The stored suits must cover all points. With too few the whole row is left alone, so it is
  // never half restored; surplus suits are ignored.
  if (static_cast<int32_t>(suit_arr.size()) < point_count) {
    CDebug::Log("undo problem: GameConsole->SetComboPoint point_count=" + std::to_string(point_count) +
                ", suit_arr=" + std::to_string(suit_arr.size()));
    return;
  }
  for (int32_t i = 1; i <= point_count; ++i) SetComboPoint(combo_id, combo_count, i, suit_arr[i - 1]);
}

// Takes the same arguments and makes the same checks as SetComboPoint, so an undo can only remove
// a point of the combo the row currently shows.
void GameConsole::RemoveComboPoint(int32_t combo_id, int32_t combo_count, int32_t point_count, SuitType) {
  auto it = combodic.find(combo_count);
  if (it == combodic.end()) return;
  ComboUIInfo& row = it->second;
  if (point_count < 1 || point_count > static_cast<int32_t>(row.point_arr.size())) {
    CDebug::Log("wrong point count for console combo_count=" + std::to_string(combo_count));
    return;
  }
  if (row.combo_id != combo_id) return;
  if (engine::Image* p = row.point_arr[point_count - 1]) p->gameObject().SetActive(false);
}

bool GameConsole::IsComboPointShown(int32_t combo_count, int32_t point_count) const {
  auto it = combodic.find(combo_count);
  if (it == combodic.end() || point_count < 1 || point_count > static_cast<int32_t>(it->second.point_arr.size())) return false;
  engine::Image* p = it->second.point_arr[point_count - 1];
  // Asks for the point's own flag, so a point can count as shown while its row or the whole
  // console is hidden.
  return p && p->gameObject().activeSelf();
}

// Switches the rows and starts shrinking the old icon. The new icon is not set here; ShowCombo
// does that later, which is why the combo type is not used.
void GameConsole::SetNextCombo(int32_t combo_id, int32_t combo_count, ComboType) {
  for (auto& [len, row] : combodic) {
    bool mine = len == combo_count;
    if (mine) row.combo_id = combo_id;
    Active(row.points_go, mine);
    // Points are hidden in all rows, including the new one, which may still show those of an
    // earlier round. Points of the new combo must therefore be set after this call.
    for (engine::Image* p : row.point_arr) Active(p ? &p->gameObject() : nullptr, false);
  }
  play_combo_img_down = true;
  play_combo_img_up = false;
  curtm_combo_image = 0.0f;
  if (combo_image_tr) ConsoleAnim::Particles("Windows/Element/GameConsole/ComboCompleteParticles", combo_image_tr, combo_image_tr);
}

void GameConsole::ShowCombo(int32_t combo_id, ComboType combo) {
  for (auto& [len, row] : combodic) {
    // Works through the row that carries the id, so a combo the console has not switched to yet
    // leaves the icon alone.
    if (row.combo_id != combo_id || !combo_image_tr) continue;
    combo_image_tr->gameObject().SetActive(true);
    if (auto* img = Comp<engine::Image>(combo_image_tr)) img->sprite = GetSprite(GetComboSprite(combo));
    // Set to zero at once, so the new sprite is not seen at the old scale before RunComboImage
    // takes its first step.
    combo_image_tr->SetLocalScale(Vector3(0, 0, 1));
    play_combo_img_up = true;
    play_combo_img_down = false;
    curtm_combo_image = 0.0f;
    // The effect hangs under the body and not under the icon, whose scale is zero at this moment
    // and would hide it.
    ConsoleAnim::Particles("Windows/Element/GameConsole/ComboParticles", combo_image_tr, bodytr.get());
    return;
  }
}

// Only deactivates the icon for the current combo; its sprite and scale stay as they are until
// ShowCombo sets them.
void GameConsole::HideCombo(int32_t combo_id) {
  for (auto& [len, row] : combodic)
    if (row.combo_id == combo_id && combo_image_tr) combo_image_tr->gameObject().SetActive(false);
}

void GameConsole::RunComboImage() {
  if (!combo_image_tr || (!play_combo_img_up && !play_combo_img_down)) return;
  curtm_combo_image += engine::Time::deltaTime();
  float t = std::min(curtm_combo_image / tm_combo_image, 1.0f);
  // Shrinking uses one minus the ease-in curve: the icon first swells to about 1.088 at half time
  // and then collapses to zero.
  float k = play_combo_img_up ? EaseOutBack(t) : 1.0f - EaseInBack(t);
  combo_image_tr->SetLocalScale(Vector3(k, k, 1));
  // The exact end scale is written and both flags are cleared, so the icon is left alone until the
  // next switch.
  if (t >= 1.0f) {
    combo_image_tr->SetLocalScale(play_combo_img_up ? Vector3(1, 1, 1) : Vector3(0, 0, 1));
    play_combo_img_up = play_combo_img_down = false;
  }
}

// ---------------------------------------------------------------- boosters

bool GameConsole::IsMatchConsole() const { return matchMgr && game && matchMgr->GetGameStart() == game; }

int32_t GameConsole::GetBoosterCost(PlayerItemType booster) {
  // The match's own prices (a challenge level has its set's); the ledger only without a match.
  if (IsMatchConsole()) return matchMgr->GetBoosterCost(booster);
  return dataMgr ? ::GetBoosterCost(*dataMgr, booster, ledger) : 0;
}

void GameConsole::SetBoosterBtn() {
  BoosterUIInfo& wild = boosterdic[PlayerItemType::wild];
  // The wild button is the only booster that can be visible from the start of a match, when the
  // level allows it.
  bool wild_on = fieldinfo && fieldinfo->IsWildEnabled();
  Active(wild.main_go, wild_on);
  wild.is_enable = wild_on;
  if (wild_on) SetBoosterLabel(PlayerItemType::wild);
  if (auto* rt = wild_btn_go ? wild_btn_go->GetComponent<engine::RectTransform>() : nullptr) {
    if (fieldinfo && fieldinfo->IsBtnTipsExists(TipsGCBtnType::booster3))
      rt->anchoredPosition = Vector2(rt->anchoredPosition.x, start_wild_pos.y - 500.0f);  // slides in later
    else
      rt->anchoredPosition = Vector2(rt->anchoredPosition.x, start_wild_pos.y);
  }
  // Undo and plus-five start hidden and appear through EnableBooster. Their is_enable has to be
  // false here, because EnableBooster returns early when the state it is asked for is already set.
  for (PlayerItemType t : {PlayerItemType::undo, PlayerItemType::plus5}) {
    BoosterUIInfo& b = boosterdic[t];
    Active(b.main_go, false);
    b.is_enable = b.is_free = false;
  }
  if (btn_end_game_cg) btn_end_game_cg->gameObject().SetActive(false);
}

void GameConsole::SetBoosterLabel(PlayerItemType booster) {
  auto it = boosterdic.find(booster);
  if (it == boosterdic.end()) return;
  BoosterUIInfo& b = it->second;
  int32_t count = dataMgr ? dataMgr->GetPlayerItemCount(booster) : 0;
  int32_t price = GetBoosterCost(booster);
  // A tutorial use wins over both the owned count and the price, and the button is not dimmed, as
  // nothing has to be paid.
  if (fieldinfo && fieldinfo->IsBoosterFreeTips(booster)) {
    Active(b.tutorial_go, true);
    Active(b.free_go, false);
    Active(b.coins_go, false);
    SetBoosterDimmed(b, false);
    return;
  }
  Active(b.tutorial_go, false);
  Active(b.free_go, count > 0);
  Active(b.coins_go, count <= 0);
  // Owned boosters are used before coins, so the price shows only when none is left.
  if (count <= 0) {
    SetText(b.coins_text, price);
    b.is_free = false;
  } else {
    SetText(b.free_text, count);
    b.is_free = true;
  }
  // The console shows the coins won in the match, not the purse: the button itself tells when the
  // purse cannot pay its price.
  const int32_t purse = dataMgr ? dataMgr->GetPlayerItemCount(PlayerItemType::coins) : 0;
  // With none owned, a price of 300 and 250 coins in the purse the button is dimmed; with one
  // owned it never is.
  SetBoosterDimmed(b, count <= 0 && purse < price);
}

void GameConsole::SetBoosterLabels() {
  for (PlayerItemType t : {PlayerItemType::plus5, PlayerItemType::undo, PlayerItemType::wild}) SetBoosterLabel(t);
}

void GameConsole::EnableBooster(PlayerItemType type, bool enable) {
  auto it = boosterdic.find(type);
  if (it == boosterdic.end()) return;
  BoosterUIInfo& b = it->second;
  // Repeated requests must not restart the fade, so an unchanged state ends here.
  if (b.is_enable == enable) return;
  // The first levels keep the end-game button away while the plus-five keeps the player going; one
  // who cannot pay for it there would have no way on and no way out, so it shows for them too.
  bool end_game = type == PlayerItemType::plus5 && dataMgr && btn_end_game_cg &&
                  (!dataMgr->IsCoreGameplay() || (enable && !CanPayBooster(PlayerItemType::plus5)));
  if (enable) {
    // The label is brought up to date before the button becomes visible, since the price or the
    // purse may have changed while it was hidden.
    SetBoosterLabel(type);
    Active(b.main_go, true);
    if (b.cg) {
      // The button is active from the start of the fade; only its opacity has to catch up.
      b.cg->alpha = 0.0f;
      if (tweenMgr) tweenMgr->CGAlpha(b.cg, 0.0f, 1.0f, 0.15f);
    }
    if (end_game) {
      btn_end_game_cg->gameObject().SetActive(true);
      btn_end_game_cg->alpha = 0.0f;
      if (tweenMgr) tweenMgr->CGAlpha(btn_end_game_cg, 0.0f, 1.0f, 0.15f);
    }
    b.is_enable = true;
  } else {
    // Hidden at once for play; the fade is only for the eye.
    Active(b.main_go, false);
    if (b.cg) b.cg->alpha = 0.0f;
    // The end-game button leaves together with the plus-five, whatever made it appear, so this
    // asks only whether it is showing.
    if (type == PlayerItemType::plus5 && btn_end_game_cg && btn_end_game_cg->gameObject().activeSelf())
      ConsoleAnim::FadeOut(*this, btn_end_game_cg);
    b.is_enable = false;
  }
}

// Brings the button back with its image popping up from zero. The label and is_enable are not
// touched.
void GameConsole::ShowBooster(PlayerItemType type) {
  auto it = boosterdic.find(type);
  if (it == boosterdic.end() || !it->second.main_go) return;
  it->second.main_go->SetActive(true);
  if (it->second.image && tweenMgr)
    tweenMgr->Scale(&it->second.image->gameObject().transform(), Vector3(0, 0, 1), Vector3(1, 1, 1), 0.2f);
}

void GameConsole::HideBoosterImmedatly(PlayerItemType type) {
  auto it = boosterdic.find(type);
  if (it == boosterdic.end()) return;
  // The button goes without a fade, and is_enable keeps its value. While that is still true
  // EnableBooster(type, true) does nothing, so ShowBooster is the way to bring the button back.
  Active(it->second.main_go, false);
  // The effect is placed at the button but hung under the body, because a child of the hidden
  // button would not be seen.
  if (type == PlayerItemType::wild && it->second.main_go)
    ConsoleAnim::Particles("Windows/Element/GameConsole/WildCardParticle", &it->second.main_go->transform(), bodytr.get());
}

void GameConsole::ShowWildCardCombo() {
  if (engine::Animator* a = boosterdic[PlayerItemType::wild].anim) a->SetTrigger("Dance");
}

// Answers what UseBooster would decide, without spending anything. A change to the payment rules
// has to be made in both places.
bool GameConsole::CanPayBooster(PlayerItemType booster) {
  if (!dataMgr || !fieldinfo) return false;
  if (fieldinfo->IsBoosterFreeTips(booster) || dataMgr->GetPlayerItemCount(booster) > 0) return true;
  return dataMgr->GetPlayerItemCount(PlayerItemType::coins) >= GetBoosterCost(booster);
}

bool GameConsole::UseBooster(PlayerItemType booster) {
  if (!dataMgr || !fieldinfo) return false;
  // The price is read before the use is counted, because the count is what raises the next price.
  int32_t price = GetBoosterCost(booster);
  bool bought = false;
  std::string name(engine::EnumName(booster));
  // The order of payment is a tutorial use for free, then an owned booster, then coins. Only the
  // coin path can fail, and it does so before anything has been changed.
  if (fieldinfo->IsBoosterFreeTips(booster)) {
    CDebug::Log("use booster: " + name + " - tips");
  } else if (dataMgr->GetPlayerItemCount(booster) <= 0) {
    int32_t coins = dataMgr->GetPlayerItemCount(PlayerItemType::coins);
    if (coins < price) return false;
    CDebug::Log("use booster: " + name + " - player_coins:" + std::to_string(coins) + " cost:" + std::to_string(price) + " ");
    dataMgr->RemovePlayerItem(PlayerItemType::coins, price, true);
    ledger.coins_spent += price;
    if (matchMgr) matchMgr->AddGameCoinsSpent(price);
    // With a price of 300 and 500 coins the purse drops to 200, and the 300 are added both to the
    // ledger and to the match's spent coins.
    bought = true;
  } else {
    CDebug::Log("use booster: " + name + " - booster_count: " + std::to_string(dataMgr->GetPlayerItemCount(booster)));
    dataMgr->RemovePlayerItem(booster, 1, true);
  }
  // Kept as the game has always done it: a plus-five lowers the level's coin budget by its price
  // even when it was free or owned.
  if (booster == PlayerItemType::plus5) fieldinfo->AddLevelUseCoins(price);
  // The match keeps the counts (used, bought, from the inventory) its prices and statistics read; the
  // console's own ledger prices a console shown without a match.
  ledger.AddBoosterUse(booster, bought);
  if (matchMgr) matchMgr->AddBoosterUse(booster, bought);
  return true;
}

void GameConsole::OnStore() {
  if (matchMgr) matchMgr->IsBisyGame();
}

int32_t GameConsole::BoughtCount(PlayerItemType booster) const {
  // The match keeps its own bought counts; the ledger answers only for a console that does not
  // show the started match.
  const bool m = IsMatchConsole();
  switch (booster) {
    case PlayerItemType::wild:
      return m ? game->used_wild_bought : ledger.bought_wild;
    case PlayerItemType::plus5:
      return m ? game->used_plus5_bought : ledger.bought_plus5;
    case PlayerItemType::undo:
      return m ? game->used_undo_bought : ledger.bought_undo;
    default:
      return 0;
  }
}

// Counts up to 4 appear as they are, and 5 or more are grouped as "4+".
std::string GameConsole::GetCountStr(int32_t count) { return count > 4 ? "4+" : std::to_string(count); }

std::string GameConsole::StoreLabel(PlayerItemType booster, const char* wild, const char* plus5, const char* undo) {
  const char* key = booster == PlayerItemType::wild    ? wild
                    : booster == PlayerItemType::plus5 ? plus5
                    : booster == PlayerItemType::undo  ? undo
                                                       : nullptr;
  if (!key) return "other";
  // The number is that of the purchase about to be made, hence the plus one: with no undo bought
  // yet the label is "Level_Undo_1", and after four it is "Level_Undo_4+".
  return engine::Format(key, GetCountStr(BoughtCount(booster) + 1));
}

std::string GameConsole::GetStorOpenDetailed(PlayerItemType booster) {
  return StoreLabel(booster, "Level_WildCard_{0}", "Level_Extra_5_Cards_{0}", "Level_Undo_{0}");
}

std::string GameConsole::GetStorOpenChallenge(PlayerItemType booster) {
  return StoreLabel(booster, "Challenge_WildCard_{0}", "Challenge_Extra_5_Cards_{0}", "Challenge_Undo_{0}");
}

// The checks run from the whole match down to the single booster. A true result also promises a
// field, which the click handlers use without a check of their own.
bool GameConsole::BoosterGate(PlayerItemType type) {
  if (!fieldinfo || fieldinfo->IsGameComplete()) return false;
  if (fieldinfo->IsWaitTipsTimerExists()) {
    // The click only shows the tutorial's tap targets at once.
    fieldinfo->CreateCardTipsClick();
    // Clearing the timer makes the next click count as a normal one.
    fieldinfo->ClearWaitTipsTimer();
    return false;
  }
  // While the button's enabling record is alive, a tap that arrives during the fade-in is refused.
  if (fieldinfo->IsWaitEnableBooster(type)) return false;
  // A second wild card cannot be taken while one is still in the hand.
  if (type == PlayerItemType::wild && fieldinfo->IsHandWild()) return false;
  return true;
}

void GameConsole::OnBooster1Click() {
  if (!BoosterGate(PlayerItemType::undo)) return;
  // Read before the booster is used and the move is undone, since the tutorial's state may no
  // longer be there afterwards.
  bool free = fieldinfo->IsBoosterFreeTips(PlayerItemType::undo);
  if (!UseBooster(PlayerItemType::undo)) {
    PlaySound(SoundName::nono);  // cannot pay: nothing else changes
    return;
  }
  // The payment has succeeded by now, and success also means that dataMgr is set, so the lines
  // below need no check.
  fieldinfo->CardPlayUndo();
  if (free) {
    dataMgr->SetCustomTipsActive(11);
    dataMgr->SetCustomTipsComplete(11);
  }
  // Saved after both the payment and the undo, so the stored state has them together.
  dataMgr->SaveData();
  SetBoosterLabels();  // the purse paid: every price may be out of reach now
  PlaySound(SoundName::undo);
}

void GameConsole::OnBooster2Click() {
  if (!BoosterGate(PlayerItemType::plus5)) return;
  bool free = fieldinfo->IsBoosterFreeTips(PlayerItemType::plus5);
  if (!UseBooster(PlayerItemType::plus5)) {
    PlaySound(SoundName::nono);
    return;
  }
  // Follows the undo handler, except that the tutorial step is closed before the cards are added.
  if (free) {
    dataMgr->SetCustomTipsActive(12);
    dataMgr->SetCustomTipsComplete(12);
  }
  fieldinfo->AddPlus5Cards();
  dataMgr->SaveData();
  SetBoosterLabels();  // the purse paid: every price may be out of reach now
  PlaySound(SoundName::undo);
}

void GameConsole::OnBooster3Click() {
  if (!BoosterGate(PlayerItemType::wild)) return;
  if (!UseBooster(PlayerItemType::wild)) {
    PlaySound(SoundName::nono);
    return;
  }
  if (engine::Animator* a = boosterdic[PlayerItemType::wild].anim) {
    // A dance that was requested but has not started would otherwise play after the reset, so its
    // trigger is withdrawn first.
    a->ResetTrigger("Dance");
    a->SetTrigger("Reset");
  }
  // The button disappears before the card is added, and its particles mark the place it left.
  HideBoosterImmedatly(PlayerItemType::wild);
  fieldinfo->AddWildCard();
  dataMgr->SaveData();
  SetBoosterLabels();  // the purse paid: every price may be out of reach now
  PlaySound(SoundName::wild_btn_press);
}

void GameConsole::ShowTipsBtnAct(float tmmove, TipsGCBtnType tips_btn) {
  PlayerItemType type = tips_btn == TipsGCBtnType::booster3   ? PlayerItemType::wild
                        : tips_btn == TipsGCBtnType::booster2 ? PlayerItemType::plus5
                        : tips_btn == TipsGCBtnType::booster1 ? PlayerItemType::undo
                                                              : PlayerItemType::none;
  // Highlights of the combo rows and the streak have no booster button, so there is nothing to
  // bring in.
  if (type == PlayerItemType::none) return;
  BoosterUIInfo& b = boosterdic[type];
  if (type == PlayerItemType::wild && wild_btn_go && tweenMgr) {
    if (auto* rt = wild_btn_go->GetComponent<engine::RectTransform>()) {
      Vector3 from(rt->anchoredPosition.x, rt->anchoredPosition.y, 0);
      // Takes back the 500 units by which SetBoosterBtn lowered the button for this tutorial: from
      // a start height of 100 it was put at -400 and now returns to 100. Called without that
      // lowering, it would end 500 too high.
      tweenMgr->RecMove(rt, from, from + Vector3(0, 500.0f, 0), tmmove);
    }
  }
  // The tutorial face replaces both count and price, matching what SetBoosterLabel shows for a
  // free use.
  Active(b.tutorial_go, true);
  Active(b.free_go, false);
  Active(b.coins_go, false);
  SetBoosterDimmed(b, false);
}

// ---------------------------------------------------------------- streak

void GameConsole::SetStreak() {
  // A slide left over from the previous match would pull the block down before its time.
  play_streak_down = false;
  if (!fieldinfo || !fieldinfo->IsStreak()) {
    Active(streak_main_go, false);
    return;
  }
  Active(streak_main_go, true);
  Active(streak_row_go, true);
  Active(streak_complete_go, false);
  const auto& arr = fieldinfo->GetStreakArr();
  for (size_t i = 0; i < streak_ui_arr.size(); ++i) {
    StrakUIInfo& s = streak_ui_arr[i];
    // The field decides how many slots are used: with three entries slots 0 to 2 show and the last
    // two are hidden. Entries beyond the number of slots are not shown.
    bool used = i < arr.size();
    Active(s.item_go, used);
    if (!used) continue;
    if (s.img) s.img->sprite = GetSprite(WindowMgr::GetStreakSpriteName(arr[i]));
    if (s.check_tr) {
      // The marks wait at zero scale, because StreakCheck grows them from whatever scale they
      // have.
      s.check_tr->SetLocalScale(Vector3(0, 0, 1));
      s.check_tr->gameObject().SetActive(false);
    }
  }
  // The block is parked 200 above its place until MoveStreakDown lets it slide in.
  if (streak_main_tr) streak_main_tr->anchoredPosition = Vector2(0, 200);
}

void GameConsole::MoveStreakDown() {
  play_streak_down = true;
  curtm_strak_main = 0.0f;
}

void GameConsole::RunStreakMoveDown() {
  if (!play_streak_down || !streak_main_tr) return;
  curtm_strak_main += engine::Time::deltaTime();
  float t = std::min(curtm_strak_main / tm_strak_main, 1.0f);
  // A plain linear slide: half way through the block is at 100. The clamped t makes it end exactly
  // at 0, even after a long frame.
  streak_main_tr->anchoredPosition = Vector2(0, 200.0f * (1.0f - t));
  if (t >= 1.0f) play_streak_down = false;
}

void GameConsole::MoveStreakItemCheckUp(int32_t index) { ConsoleAnim::StreakCheck(*this, index, true); }

void GameConsole::MoveStreakItemCheckDown(int32_t index) { ConsoleAnim::StreakCheck(*this, index, false); }

void GameConsole::SetStreakComplete() {
  // The row and the completion text take each other's place. The check marks keep their state, so
  // an undo through SetStreakUnComplete shows the row as it was.
  Active(streak_row_go, false);
  Active(streak_complete_go, true);
}

void GameConsole::SetStreakUnComplete() {
  Active(streak_row_go, true);
  Active(streak_complete_go, false);
}

// ---------------------------------------------------------------- options

void GameConsole::OnPause() {
  // While the panel is still moving a tap is dropped, so opening and closing cannot overlap.
  if (is_wait_act_options) return;
  // Closing is allowed even while the match is busy; only opening asks IsBusy.
  if (is_options) {
    HideOption();
    is_options = false;
  } else if (!IsBusy()) {
    ShowOption();
    is_options = true;
  }
}

void GameConsole::ShowOption() { ConsoleAnim::ShowOption(*this); }

void GameConsole::HideOption() { ConsoleAnim::HideOption(*this); }

void GameConsole::HideOptionsImmedeantly() {
  // Split in two because OnGameExit removes the buttons but leaves the dark back as it is.
  HideOptionsImmedeantlyButtonsOnly();
  Active(options_back_go, false);
}

void GameConsole::HideOptionsImmedeantlyButtonsOnly() {
  Active(options_btn_settings_go, false);
  Active(options_btn_endgame_go, false);
  if (btn_options) btn_options->interactable = true;
  is_options = false;
}

void GameConsole::OnCloseOptions() {
  // Unlike OnPause this can only close, so a tap on the dark back never opens the panel.
  if (is_wait_act_options) return;
  HideOption();
  is_options = false;
}

void GameConsole::OnOptions() {
  if (!wndMgr) return;
  // Over a dialogue or a result window that holds the top, the map's main panel opens the options and
  // hides that window until they close.
  if (const WindowClassInfo* mp = WindowClasses::Find("MainPanel"))
    if (uint32_t top = wndMgr->GetHideTopWndForMp(mp->type))
      if (auto* panel = dynamic_cast<IMainPanelBlock*>(wndMgr->GetWindowObj(mp->type))) {
        // When a window holds the top and the main panel exists, that panel takes over and no
        // second options window is created. If any of the three lookups fails, the plain window
        // below is used.
        panel->ShowOptionsForTop(top);
        return;
      }
  if (const WindowClassInfo* cls = WindowClasses::Find("Options"))
    wndMgr->GetOrCreateWindow(*cls, WndType::window, 0, "");
  else
    CDebug::Log("GameConsole: no Options window class");
}

void GameConsole::OnGameExit() {
  // Leaving is refused while the level end runs, since the match is finishing by itself then.
  if (IsBusy() || !wndMgr) return;
  // The panel is closed without its animation, so no button is left on screen behind the quit
  // window.
  HideOptionsImmedeantlyButtonsOnly();
  // A tutorial highlight lifts its button above every window: the quit window and the lose window
  // that follows must not sit under it.
  wndMgr->ClearBtnTipsCmp();
  if (const WindowClassInfo* cls = WindowClasses::Find("LevelQuit"))
    wndMgr->GetOrCreateWindow(*cls, WndType::window, 0, "");
  else
    CDebug::Log("GameConsole: no LevelQuit window class");
}

// ---------------------------------------------------------------- info and positions

void GameConsole::EnableInfo(bool enable) { Active(level_info_go, enable); }

namespace {
Vector2 WorldXY(engine::Transform* tr) {
  if (!tr) return {};
  Vector3 p = tr->position();
  return {p.x, p.y};
}
}  // namespace

Vector2 GameConsole::GetComboImgWorldPos() const { return WorldXY(combo_image_tr); }
Vector2 GameConsole::GetComboChestWorldPos() const { return WorldXY(chest_tr); }
Vector3 GameConsole::GetWildWordPosition() {
  // Without the marker widget the answer is the origin. The later failures return the marker's own
  // position, unconverted.
  if (!wild_position_tr) return Vector3();
  Vector3 p = wild_position_tr->position();
  // The console's world is its canvas's: an overlay canvas's is the screen, a camera canvas's belongs
  // to the interface camera. Through the screen into the card-field camera's world.
  engine::Canvas* root = nullptr;
  // The loop does not stop at the first canvas, so the outermost one is found. Controls can carry
  // a nested canvas of their own, and it is the root that decides how positions map to the screen.
  for (engine::Transform* t = wild_position_tr; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) root = c;
  if (!root) return p;
  Vector3 screen = p;
  // On an overlay canvas the position already is a screen point and needs no camera; otherwise the
  // canvas's camera has to project it first.
  if (root->renderMode != engine::RenderMode::ScreenSpaceOverlay) {
    const engine::Camera* ui = root->worldCamera.get();
    if (!ui) return p;
    screen = ui->WorldToScreenPoint(p);
  }
  if (engine::GameObject* go = engine::GameObject::Find("Camera2d"))
    if (auto* cam = go->GetComponent<engine::Camera>()) return cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0.0f));
  return p;
}
Vector2 GameConsole::GetPointPos(int32_t combo_count, int32_t point_count) const {
  auto it = combodic.find(combo_count);
  // Uses the same 1-based numbering as SetComboPoint. An unknown row, a number out of range or a
  // missing image gives (0, 0), which a caller cannot tell from a real point at the origin.
  if (it == combodic.end() || point_count < 1 || point_count > static_cast<int32_t>(it->second.point_arr.size())) return {};
  engine::Image* p = it->second.point_arr[point_count - 1];
  return p ? WorldXY(&p->gameObject().transform()) : Vector2{};
}
