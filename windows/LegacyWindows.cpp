/*
 * Runs three windows: a level result with flying stars and a coin bank, a stage summary that leads
 * on to the next location, and a star rating. Each finds its managers and widgets on the first
 * Init, and takes its buttons as operation names through Invoke. The animations are chains of
 * tweens and timers tied to the window's object, each step starting the next. In the level result,
 * Init prepares the bank, OnAfterActive starts the stars, and OnUpdate moves the bank's bar on its
 * own clock. The stage summary and the rating save player data as soon as they open.
 */
#include "windows/LegacyWindows.h"

#include <algorithm>
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/res/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Messages.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "match/console/PersCircle.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/flow/MatchWindows.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "windows/Treasures.h"
#include "windows/WindowWidgets.h"

using namespace Velk::Utilites;

// ---- LevelCompleteOld ---------------------------------------------------------------------------

bool LevelCompleteOld::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<LevelCompleteOld> ops{{"OnBtnContinue", &LevelCompleteOld::OnBtnContinue},
                                                     {"OnJournalNext", &LevelCompleteOld::OnJournalNext}};
  return ops.Call(*this, op, arg) || BaseHoleWindow::Invoke(op, arg);
}

// Has to be called before Init, which reads the level number, the stars and the reward to build
// the window.
void LevelCompleteOld::SetResults(PlayerItemType rr, int32_t rc, int32_t s, int32_t level) {
  resreward = rr;
  rescount = rc;
  star = s;
  play_level_num = level;
}

void LevelCompleteOld::Mimic() {
  if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::MimicOnce, std::any(MimicOnceType::joy));
}

void LevelCompleteOld::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  GetHoleGO();
  engine::Transform* b = bodytr.get();
  // The objects marked "(1)" are the resting places: a star flies to the local position of its
  // slot. Those without the mark are the stars that fly.
  starDis1 = GetWidget("Center/Stars/Star1 (1)");
  starDis2 = GetWidget("Center/Stars/Star2 (1)");
  starDis3 = GetWidget("Center/Stars/Star3 (1)");
  starEn1 = GetWidget("Center/Stars/Star1");
  starEn2 = GetWidget("Center/Stars/Star2");
  starEn3 = GetWidget("Center/Stars/Star3");
  starAnimMain = wndw::Go(b, "Center/StarsAnim");
  starAnim1GO = wndw::Go(b, "Center/StarsAnim/Star1 (1)");
  starAnim2GO = wndw::Go(b, "Center/StarsAnim/Star2 (1)");
  starAnim3GO = wndw::Go(b, "Center/StarsAnim/Star3 (1)");
  particleCoinsGO = wndw::Go(b, "Center/StarsAnim/ParticleCoins");
  curcenterrec = dynamic_cast<engine::RectTransform*>(GetWidget("Center"));
  mainrewgo = wndw::Go(b, "Center/RewardBank");
  notfullgo = wndw::Go(b, "Center/RewardBank/NotFull");
  fullgo = wndw::Go(b, "Center/RewardBank/Full");
  overfullgo = wndw::Go(b, "Center/RewardBank/OverFull");
  level_text = wndw::TextOf(b, "Center/Ribbon/Text");
  Mimic();
  // The stars start fully transparent, not switched off; ShowStars fades each one in during its
  // flight.
  for (engine::Transform* en : {starEn1.get(), starEn2.get(), starEn3.get()})
    if (auto* img = en ? en->gameObject().GetComponent<engine::Image>() : nullptr) {
      engine::Color c = img->color;
      c.a = 0.0f;
      img->color = c;
    }
  for (engine::GameObject* g : {starAnim1GO.get(), starAnim2GO.get(), starAnim3GO.get(), particleCoinsGO.get()})
    wndw::Show(g, false);
  if (engine::Text* t = level_text.get()) t->text = LocalizationUtility::GetFormatKey("level_count", play_level_num);
  // Set with or without a bank. StepSlider also needs a slider, and none is found when the bank is
  // absent or full, so the flag does no harm there.
  show_slider = true;
  // InitBank uses dataMgr without a test of its own, so this check has to stay in front of it.
  if (dataMgr && dataMgr->IsBankStart())
    InitBank();
  else
    InitNoBank();
  ShowReward();
  GetHoleGO();  // the bank or its absence sized and placed the centre: the zoom ends there
}

void LevelCompleteOld::InitBank() {
  wndw::Show(mainrewgo.get(), true);
  wndw::Show(starAnimMain.get(), true);
  // The centre is taller here than in InitNoBank, 790 against 524, as it also holds the bank
  // block.
  if (engine::RectTransform* c = curcenterrec.get()) {
    c->sizeDelta = {c->sizeDelta.x, 790.0f};
    c->anchoredPosition = {0.0f, -394.0f};
  }
  player_count = dataMgr->GetPlayerBankCount();
  const int32_t coins = matchMgr ? matchMgr->GetStarCoinsCount(star) : 0;
  max_count = dataMgr->GetBankMaxCount();
  CDebug::LogFormat("bank problem: InitBank player_count={0}, coins={1}, max_count={2}", player_count, coins, max_count);
  // The bank's count is taken to include this level's coins already, so the bar starts at the
  // earlier sum: 120 held with 40 just won starts at 80.
  slider_start = player_count - coins;
  const float dt = engine::Time::smoothDeltaTime();
  // Spreads the coins over the frames of about half a second. At 0.03 s a frame that is 16 frames,
  // and 40 coins give 2 per frame, so 20 frames in the end. With 10 coins the division gives 0 and
  // is raised to 1, or the bar would stand still. A frame time of zero counts as one frame.
  const int32_t frames = std::max(1, dt > 0.0f ? static_cast<int32_t>(std::floor(0.5f / dt)) : 1);
  slider_add_val = std::max(1, coins / frames);
  tmwaitslider = kSliderWait;
  // A ratio: the whole-number division showed an empty bar until the bank was full.
  if (max_count > 0) {
    // The bar's final value, where StepSlider stops: 120 of 200 gives 0.6.
    slider_val = static_cast<float>(player_count) / static_cast<float>(max_count);
  } else {
    engine::Log::Error("LevelCompleteOld: the bank holds nothing (max_count 0); its bar stays empty");
    slider_val = 0.0f;
  }
  engine::GameObject* group = nullptr;
  // A full bank shows a countdown in place of a bar. The slider stays unset, so StepSlider then
  // updates the clock alone.
  if (dataMgr->IsBankFull()) {
    wndw::Show(notfullgo.get(), false);
    wndw::Show(fullgo.get(), false);
    wndw::Show(overfullgo.get(), true);
    timer_text = wndw::TextOf(overfullgo.get() ? &overfullgo->transform() : nullptr, "TextTimer");
    return;
  }
  // Both groups have a slider and a pig of their own, so the widgets are looked up in the group
  // that is shown.
  group = dataMgr->IsBankActive() ? fullgo.get() : notfullgo.get();
  wndw::Show(overfullgo.get(), false);
  wndw::Show(fullgo.get(), group == fullgo.get());
  wndw::Show(notfullgo.get(), group == notfullgo.get());
  engine::Transform* g = group ? &group->transform() : nullptr;
  if (engine::GameObject* s = wndw::Go(g, "Slider")) slider = s->GetComponent<engine::Slider>();
  slider_text = wndw::TextOf(g, "Slider/Text");
  if (engine::Slider* s = slider.get())
    s->SetValueWithoutNotify(max_count > 0 ? static_cast<float>(slider_start) / static_cast<float>(max_count) : 0.0f);
  if (engine::Text* t = slider_text.get()) t->text = engine::Format("{0}/{1}", slider_start, max_count);
}

// The bank block and the star bursts' parent are hidden, and the centre shrinks to the height that
// is left.
void LevelCompleteOld::InitNoBank() {
  wndw::Show(mainrewgo.get(), false);
  wndw::Show(starAnimMain.get(), false);
  if (engine::RectTransform* c = curcenterrec.get()) {
    c->sizeDelta = {c->sizeDelta.x, 524.0f};
    c->anchoredPosition = {0.0f, -160.0f};
  }
}

void LevelCompleteOld::ShowReward() {
  engine::Transform* res = GetWidget("Center/RewardRes");
  if (!res) return;
  // No reward, or a count of zero or less, hides the whole row instead of showing an empty one.
  if (resreward == PlayerItemType::none || rescount <= 0) {
    res->gameObject().SetActive(false);
    return;
  }
  res->gameObject().SetActive(true);
  engine::Transform* grid = res->Find("Grid");
  // The reward is a single item, so it goes into the grid's first cell.
  engine::Transform* first = grid && grid->childCount() > 0 ? grid->GetChild(0) : nullptr;
  if (!first) return;
  wndw::SetSprite(first, "Icon", wndMgr ? wndMgr->GetSpriteCashe(WindowMgr::GetUIPlayerItemSpriteName(resreward)) : nullptr);
  wndw::SetText(first, "Text", std::to_string(rescount));
}

void LevelCompleteOld::OnUpdate() { StepSlider(engine::Time::deltaTime()); }

// Does two separate jobs: it refreshes the countdown of a full bank, and it moves the bar of one
// that is not full.
void LevelCompleteOld::StepSlider(float dt) {
  if (engine::Text* t = timer_text.get()) {
    const float now = engine::Time::realtimeSinceStartup();
    // The label is rewritten at most every half second of real time. A negative lastTimeShow means
    // it was not written yet, so the first call writes at once.
    if (lastTimeShow < 0.0f || now - lastTimeShow >= 0.5f) {
      lastTimeShow = now;
      t->text = LocalizationUtility::GetTimeLabel(dataMgr ? dataMgr->GetBankTimeLeft() : 0);
    }
  }
  engine::Slider* s = slider.get();
  if (!show_slider || !s) return;
  // The wait is summed up from the frame times; the bar holds its starting value until it is over.
  curtmwaitslider += dt;
  if (curtmwaitslider < tmwaitslider) return;
  // The cap keeps the last step from passing the true count: 119 plus 2 becomes 120.
  slider_start = std::min(slider_start + slider_add_val, player_count);
  if (engine::Text* t = slider_text.get()) t->text = engine::Format("{0}/{1}", slider_start, max_count);
  const float v = max_count > 0 ? static_cast<float>(slider_start) / static_cast<float>(max_count) : 0.0f;
  // Ends on the exact target value, not on the last step's. With max_count 0 both ratios are 0, so
  // the first step already ends it.
  if (v >= slider_val || slider_start >= player_count) {
    s->SetValueWithoutNotify(slider_val);
    show_slider = false;
  } else {
    s->SetValueWithoutNotify(v);
  }
}

void LevelCompleteOld::OnAfterActive() {
  // The stars fly on the first activation. A later one just hides the bursts, so the show does not
  // repeat.
  if (!init) {
    ShowStars();
    init = true;
  } else {
    for (engine::GameObject* g : {starAnim1GO.get(), starAnim2GO.get(), starAnim3GO.get()}) wndw::Show(g, false);
  }
}

void LevelCompleteOld::CheckIdlAnimPigFull() {
  if (!dataMgr || !dataMgr->IsBankStart() || !dataMgr->IsBankFull()) return;
  // The idle clip is queued, so it waits for a clip that is still playing.
  if (engine::Transform* pig = PigOf(overfullgo.get()))
    if (auto* a = pig->gameObject().GetComponent<engine::Animation>()) a->PlayQueued("LC_PigIdle");
}

void LevelCompleteOld::ShowStars() {
  // The exit state has to exist already: nothing is created here, and OnClose later moves the same
  // component on to removecomponent.
  if (_world && !_world->GetFilter<ExitGameComponent>().IsEmpty())
    _world->GetFilter<ExitGameComponent>().Get<ExitGameComponent>(0).exitstate = ExitGameState::showresfly;
  if (star <= 0) {
    // With no star no landing follows, and so no StartPigAnimation to queue the idle clip; it is
    // queued here instead.
    CheckIdlAnimPigFull();
    return;
  }
  if (!tweenMgr) return;
  const engine::Ref<engine::Transform> en[3] = {starEn1, starEn2, starEn3};
  const engine::Ref<engine::Transform> dis[3] = {starDis1, starDis2, starDis3};
  // The stars set off 0.375 s apart, at 0.4, 0.775 and 1.15 s, and land 0.3 s later, at 0.7, 1.075
  // and 1.45 s. The cap of 3 keeps the index inside the arrays.
  for (int32_t k = 1; k <= std::min(star, 3); ++k) {
    engine::Ref<engine::Transform> e = en[k - 1], d = dis[k - 1];
    tweenMgr->Wait(0.4f + 0.375f * static_cast<float>(k - 1), &gameObject(), [this, e, d, k] {
      // The handles are read again when the timer fires, as a star or its slot may be gone by
      // then.
      engine::Transform* s = e.get();
      engine::Transform* slot = d.get();
      if (!s || !slot) return;
      s->gameObject().SetActive(true);
      // Move, shrink from double size and fade all last 0.3 s. The landing hangs on the move
      // alone, so it runs once per star.
      auto* move = tweenMgr->Move(s, {0.0f, 200.0f, 0.0f}, slot->localPosition(), 0.3f);
      TweenMgrExtension::OnComplete(move, &gameObject(), [this, k] { OnStar(k); });
      tweenMgr->Scale(s, {2.0f, 2.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.3f);
      if (auto* img = s->gameObject().GetComponent<engine::Image>()) tweenMgr->UIAlpha(img, 0.0f, 1.0f, 0.3f);
    });
  }
}

void LevelCompleteOld::StarEndMove(engine::Transform* s) {
  if (soundMgr) soundMgr->PlaySound(SoundName::coins, 1.0f);
  if (tweenMgr)
    if (engine::Transform* body = bodytr.get()) {
      engine::Ref<engine::Transform> body_ref(body);
      // The body dips 12 units and comes back. The way up starts when the way down has ended, so
      // two moves do not pull at the body together.
      auto* down = tweenMgr->Move(body, {0.0f, 0.0f, 0.0f}, {0.0f, -12.0f, 0.0f}, 0.08f, true);
      TweenMgrExtension::OnComplete(down, &gameObject(), [this, body_ref] {
        if (engine::Transform* b = body_ref.get()) tweenMgr->Move(b, {0.0f, -12.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.12f, true);
      });
    }
  // The effect becomes a child of the star and sits at its centre.
  if (const auto* tmpl = engine::Resources::Load<engine::GameObject>("Windows/Element/LevelCompleteParticle"))
    if (engine::GameObject* fx = engine::Instantiate(*tmpl, s, false)) fx->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

// Runs when star k, counted from 1, has landed. The sound, the dip and the effect come with or
// without a bank; the rest needs a started one. The pig answers 0.95 s after the landing, for the
// third star about 2.4 s after the start.
void LevelCompleteOld::OnStar(int32_t k) {
  const engine::Ref<engine::Transform> en[3] = {starEn1, starEn2, starEn3};
  if (engine::Transform* s = en[k - 1].get()) StarEndMove(s);
  if (!dataMgr || !dataMgr->IsBankStart()) return;
  engine::GameObject* anims[3] = {starAnim1GO.get(), starAnim2GO.get(), starAnim3GO.get()};
  wndw::Show(anims[k - 1], true);
  if (tweenMgr) tweenMgr->Wait(0.95f, &gameObject(), [this, k] { StartPigAnimation(k); });
  // Coins pour while the bank still has room; a full one gets none.
  if (!dataMgr->IsBankFull()) ShowCoinsParticle();
}

void LevelCompleteOld::ShowCoinsParticle() {
  engine::GameObject* src = particleCoinsGO.get();
  if (!src) return;
  // Each star gets its own copy, because a copy lives 2 s while the stars land 0.375 s apart, so
  // bursts overlap. The source stays switched off as the pattern.
  engine::GameObject* copy = engine::Instantiate(*src, src->transform().parent(), false);
  copy->transform().SetLocalPosition(src->transform().localPosition());
  copy->SetActive(true);
  engine::Object::Destroy(copy, 2.0f);
}

// The constants are running totals, so a star's own share is the difference to the one before.
// With totals of 10, 25 and 45 the stars bring 10, 15 and 20. A k outside 1 to 3 gives 0.
int32_t LevelCompleteOld::StarCoins(int32_t k) const {
  if (!dataMgr) return 0;
  const int32_t s1 = dataMgr->GetConstVal(ConstType::levelCompleteStar1);
  const int32_t s2 = dataMgr->GetConstVal(ConstType::levelCompleteStar2);
  const int32_t s3 = dataMgr->GetConstVal(ConstType::levelCompleteStar3);
  return k == 1 ? s1 : k == 2 ? s2 - s1 : k == 3 ? s3 - s2 : 0;
}

engine::Transform* LevelCompleteOld::PigOf(engine::GameObject* group) {
  return group ? group->transform().Find("Pig") : nullptr;
}

void LevelCompleteOld::StartPigAnimation(int32_t k) {
  CDebug::LogFormat("StartPigAnimation star_index={0}", k);
  if (!dataMgr) return;
  if (dataMgr->IsBankFull()) {
    engine::Transform* pig = PigOf(overfullgo.get());
    auto* a = pig ? pig->gameObject().GetComponent<engine::Animation>() : nullptr;
    if (!a) return;
    a->Play("LC_PigFull");
    // The idle clip is queued once, after the last star earned; the earlier ones are followed by
    // another LC_PigFull.
    if (k == star) a->PlayQueued("LC_PigIdle");
    return;
  }
  engine::Transform* pig = PigOf(dataMgr->IsBankActive() ? fullgo.get() : notfullgo.get());
  if (!pig) return;
  // Shows what this star alone added, not the sum so far.
  wndw::SetText(pig, "Text", engine::Format("+{0}", StarCoins(k)));
  if (auto* a = pig->gameObject().GetComponent<engine::Animation>()) a->Play("LC_PigNotFull");
}

void LevelCompleteOld::OnBtnContinue() {
  Mimic();
  canClose = true;
  CloseWindow();
}

void LevelCompleteOld::OnJournalNext() { OnBtnContinue(); }

void LevelCompleteOld::OnClose() {
  if (wndMgr) wndMgr->HideTaskMainPanel(0.35f, 0.6f);
  // Takes the exit component out of the state ShowStars put it in. The base close comes last.
  if (_world && !_world->GetFilter<ExitGameComponent>().IsEmpty())
    _world->GetFilter<ExitGameComponent>().Get<ExitGameComponent>(0).exitstate = ExitGameState::removecomponent;
  BaseHoleWindow::OnClose();
}

// ---- StageCompleteOld ---------------------------------------------------------------------------

bool StageCompleteOld::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<StageCompleteOld> ops{{"OnState1Click", &StageCompleteOld::OnState1Click},
                                                     {"OnNextLocClick", &StageCompleteOld::OnNextLocClick},
                                                     {"OnPlayClick", &StageCompleteOld::OnPlayClick}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

// Opening the window is what records the completion; the buttons later just lead onward. The
// location, its successor and its table row are read before the records change, and the later
// steps use these stored values. Stage1Init comes last and relies on the data manager tested here.
void StageCompleteOld::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  engine::Transform* b = bodytr.get();
  sate1go = wndw::Go(b, "State1");
  sate2go = wndw::Go(b, "State2");
  sate3go = wndw::Go(b, "State3");
  sate4go = wndw::Go(b, "State4");
  pc = GetWidget("Pers/_Pers");
  locobj = locMgr ? locMgr->GetCurrentLocObj<MainLocation>() : nullptr;
  if (!dataMgr) return;
  loctype = dataMgr->GetPlayerLoc();
  nextLoc = LocationMgr::GetNextLoc(loctype);
  csvdata = dataMgr->GetStageDataCSV(loctype);
  if (PersCircle* circle = pc ? pc->gameObject().GetComponent<PersCircle>() : nullptr)
    circle->SetSwitchMimic(MimicSwitchType::joy);
  dataMgr->SetPlayerLocComplete(true);
  dataMgr->ResetTreasuresVal();
  // The completion and the new treasure series are the player's: kept at once, not at the next save.
  dataMgr->SaveData();
  // The place in the ranking arrives later. Stage1Init shows the one known now, and OnUpdate
  // writes it again when the answer is there.
  dataMgr->StartGetTop();
  Stage1Init();
}

// Shows one panel and hides the other three; a number outside 1 to 4 would hide them all.
void StageCompleteOld::OnlyState(int32_t n) {
  wndw::Show(sate1go.get(), n == 1);
  wndw::Show(sate2go.get(), n == 2);
  wndw::Show(sate3go.get(), n == 3);
  wndw::Show(sate4go.get(), n == 4);
}

void StageCompleteOld::ShowPlace() {
  const uint32_t place = dataMgr ? dataMgr->GetPlayerGlobalTopPlace() : 0;
  // Place 0 means that none is known, and is shown as an empty text instead of a zero.
  wndw::SetText(bodytr.get(), "State1/Stat2/Text (3)", place == 0 ? "" : std::to_string(place));
}

void StageCompleteOld::Stage1Init() {
  OnlyState(1);
  engine::Transform* b = bodytr.get();
  if (wndMgr)
    if (engine::SpriteAtlas* atlas = wndMgr->GetLocAtlas())
      wndw::SetSprite(b, "State1/IconStage", atlas->GetSprite(WindowMgr::GetLocSpriteName(loctype)));
  wndw::SetText(b, "State1/TextStageName", LocalizationUtility::Get(WindowMgr::GetLocalizLocKey(loctype)));
  // The order has to match the cells "Item (1)" to "Item (4)". The third count, the score, is
  // shown a second time in the block with the ranking place.
  const int32_t counts[4] = {dataMgr->GetPlayerLocLevelWin(loctype), dataMgr->GetPlayerLocTask(loctype),
                             dataMgr->GetPlayerLocScore(loctype), dataMgr->GetPlayerLocSecret(loctype)};
  for (int i = 0; i < 4; ++i)
    wndw::SetText(b, engine::Format("State1/Stat/Grid/Item ({0})/TextCount", i + 1), std::to_string(counts[i]));
  wndw::SetText(b, "State1/Stat2/TextScore", std::to_string(counts[2]));
  ShowPlace();
}

void StageCompleteOld::OnUpdate() {
  // Asks on each update until the answer is in, then lowers the flag so the place is not written
  // again every frame.
  if (wait_gettop && dataMgr && dataMgr->IsCallbackExists(DataResult::gettop)) {
    ShowPlace();
    wait_gettop = false;
  }
}

void StageCompleteOld::OnShow() {
  // Finishing the show gives the input back but does not raise canClose. The next-location and
  // play handlers raise it, so the window waits for one of those choices.
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  if (!tweenMgr) {
    StartInteractive(true);
    return;
  }
  if (engine::CanvasGroup* cg = canvasGroup.get()) tweenMgr->CGAlpha(cg, 0.9f, 1.0f, tmShow, true);
  // Input returns when the growth ends, or after a timer of the same length if there is no body to
  // grow.
  auto ready = [this] { StartInteractive(true); };
  if (engine::Transform* body = bodytr.get()) {
    auto* scale = tweenMgr->Scale(body, {0.9f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f}, tmShow, true);
    TweenMgrExtension::OnComplete(TweenMgrExtension::SetEase(scale, Easing::Ease::EaseOutBack), &gameObject(), ready);
  } else {
    tweenMgr->Wait(tmShow, &gameObject(), ready);
  }
}

// Copies a figure out of the current location's object into the window. An empty path, no
// location, no parent or an unknown path leaves the panel without a figure.
void StageCompleteOld::AddPersGO(const std::string& path, float x, float y, float scale, engine::Transform* parent) {
  if (path.empty() || !locobj || !parent) return;
  engine::Transform* src = locobj->transform().Find(path);
  if (!src) return;
  engine::GameObject* copy = engine::Instantiate(src->gameObject(), parent, false);
  copy->transform().SetLocalPosition({x, y, 0.0f});
  copy->transform().SetLocalScale({scale, scale, 1.0f});
  // Lifts the parts above the window by the same amount, so their order among themselves is kept:
  // 3 and 5 become 213 and 215. Inactive parts are included, as they may be switched on later.
  for (engine::SpriteRenderer* r : copy->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->sortingOrder += 210;
  // A copy takes over the source's active state, so a figure hidden in the location has to be
  // switched on here.
  copy->SetActive(true);
}

// Offers the next location when it is ready, or else the panel that says it is not. Each panel
// gets its own figure from the table row.
void StageCompleteOld::Stage2Init() {
  OnlyState(2);
  engine::Transform* b = bodytr.get();
  const bool ready = locMgr && locMgr->IsNextStageReady();
  wndw::Show(b, "State2/StageNext", ready);
  wndw::Show(b, "State2/StageUncomplete", !ready);
  // Without the row the right panel is still shown, but its figure, icon and name are not filled
  // in.
  if (!csvdata) return;
  if (ready) {
    const auto p = DataMgr::GetNextPers(*csvdata);
    AddPersGO(p.path, p.x, p.y, p.scale, GetWidget("State2/StageNext"));
    if (wndMgr)
      if (engine::SpriteAtlas* atlas = wndMgr->GetLocAtlas())
        wndw::SetSprite(b, "State2/StageNext/IconStage", atlas->GetSprite(WindowMgr::GetLocSpriteName(nextLoc)));
    wndw::SetText(b, "State2/StageNext/TextStageName", LocalizationUtility::Get(WindowMgr::GetLocalizLocKey(nextLoc)));
  } else {
    const auto p = DataMgr::GetUncompPers(*csvdata);
    AddPersGO(p.path, p.x, p.y, p.scale, GetWidget("State2/StageUncomplete"));
  }
}

void StageCompleteOld::OnNextLocClick() {
  // Uses the successor stored by Init, so a change of the player's location since then does not
  // matter.
  if (locMgr) locMgr->StartNextLocation(nextLoc, true);
  canClose = true;
  CloseWindow();
}

void StageCompleteOld::OnPlayClick() {
  // The next window is created before this one starts to close.
  if (wndMgr) wndMgr->CreateWindow<Treasures>(WndType::window);
  canClose = true;
  CloseWindow();
}

// ---- RateUsOld ----------------------------------------------------------------------------------

bool RateUsOld::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<RateUsOld> ops{{"OnJournalNext", &RateUsOld::OnJournalNext}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void RateUsOld::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  if (dataMgr) {
    // Noted and saved on opening, so it counts as shown even if no star is chosen.
    dataMgr->SetRateUsShow();
    dataMgr->SaveData();
  }
  pc = GetWidget("Pers/_Pers");
  if (PersCircle* circle = pc ? pc->gameObject().GetComponent<PersCircle>() : nullptr)
    circle->SetSwitchMimic(MimicSwitchType::joy);
  InitStarBtn();
}

// Fills two arrays that run in step with the grid's children. A missing icon is stored as an empty
// handle, which keeps the index equal to the star's number counted from 0.
void RateUsOld::InitStarBtn() {
  engine::Transform* grid = GetWidget("Stars/Grid");
  if (!grid) return;
  for (int32_t i = 0; i < grid->childCount(); ++i) {
    engine::Transform* c = grid->GetChild(i);
    engine::Transform* icon = c->Find("Icon");
    engine::Transform* high = c->Find("IconB");
    starttrarr.emplace_back(icon);
    starttrbarr.emplace_back(high);
    if (high) high->gameObject().SetActive(false);
    if (auto* b = icon ? icon->gameObject().GetComponent<engine::Button>() : nullptr) {
      // Clears what the button had before, so that one click runs OnStarClick once.
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener([this, i] { OnStarClick(i); });
    }
  }
}

void RateUsOld::OnStarClick(int32_t i) {
  // canClose doubles as a lock: the first choice lowers it, and further clicks are ignored until
  // the closing timer raises it again.
  if (!canClose) return;
  selectedinex = i;
  if (PersCircle* circle = pc ? pc->gameObject().GetComponent<PersCircle>() : nullptr)
    circle->SetOnceMimic(MimicOnceType::joy);
  if (dataMgr) {
    // The star number is not passed along; here it serves the animation.
    dataMgr->SetRateUsVote();
    dataMgr->SaveData();
  }
  canClose = false;
  if (!tweenMgr) return;
  // Lights the stars up to the chosen one, each 0.09 s after the one before. For the fourth star,
  // i = 3, the delays are 0, 0.09, 0.18 and 0.27 s.
  for (int32_t k = 0; k <= i && k < static_cast<int32_t>(starttrbarr.size()); ++k)
    if (engine::Transform* h = starttrbarr[static_cast<size_t>(k)].get()) {
      h->gameObject().SetActive(true);
      if (auto* img = h->gameObject().GetComponent<engine::Image>())
        TweenMgrExtension::SetDelay(tweenMgr->UIAlpha(img, 0.0f, 1.0f, 0.15f), 0.09f * static_cast<float>(k));
    }
  // Starts as the last star is fully lit: for i = 3 after 0.15 + 0.27 = 0.42 s.
  tweenMgr->Wait(0.15f + 0.09f * static_cast<float>(i), &gameObject(), [this] { StarPass(); });
  tweenMgr->Wait(2.0f, &gameObject(), [this] {
    canClose = true;
    CloseWindow();
  });
}

// Uses the tween manager without a test; OnStarClick starts it after making sure there is one.
void RateUsOld::StarPass() {
  // Grow and shrink from the first star up, then from the chosen one down; then wait and repeat.
  const int32_t n = std::min<int32_t>(selectedinex + 1, static_cast<int32_t>(starttrbarr.size()));
  const engine::Vector3 one{1.0f, 1.0f, 1.0f}, big{1.3f, 1.3f, 1.0f};
  for (int32_t k = 0; k < n; ++k)
    if (engine::Transform* h = starttrbarr[static_cast<size_t>(k)].get()) {
      // With four stars, star 0 waits 0 s on the way up and 0.45 s on the way down, and star 3 the
      // reverse.
      const float up = 0.15f * static_cast<float>(k), down = 0.15f * static_cast<float>(n - 1 - k);
      TweenMgrExtension::SetDelay(tweenMgr->Scale(h, one, big, 0.45f), up);
      TweenMgrExtension::SetDelay(tweenMgr->Scale(h, big, one, 0.45f), up + 0.45f);
      // The second wave begins when the last star of the first has shrunk: with four stars at 0.9
      // + 0.45 = 1.35 s, first for star 3 and at 1.8 s for star 0.
      TweenMgrExtension::SetDelay(tweenMgr->Scale(h, one, big, 0.45f), 0.9f + 0.15f * static_cast<float>(n - 1) + down);
      TweenMgrExtension::SetDelay(tweenMgr->Scale(h, big, one, 0.45f), 1.35f + 0.15f * static_cast<float>(n - 1) + down);
    }
  // The length of both waves: two grow-and-shrink pairs of 0.9 s plus the stagger, counted twice.
  // Four stars give 1.8 + 0.9 = 2.7 s, the moment star 0 is back at its size.
  const float pass = 1.8f + 0.3f * static_cast<float>(std::max(0, n - 1));
  // The pause depends on all the stars in the grid, not on the chosen ones: five give 0.75 + 0.45
  // = 1.2 s.
  const float wait = static_cast<float>(starttrbarr.size()) * 0.15f + 0.45f;
  tweenMgr->Wait(pass + wait, &gameObject(), [this] { StarPass(); });
}
