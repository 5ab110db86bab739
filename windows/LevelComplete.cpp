/*
 * Shows a won level's coins and stars, then hands the won stars over when it closes. SetResults
 * stores the numbers, the first Init turns them into labels and starts one tween sequence for the
 * stars, and OnAfterActive times the chest separately. OnClose puts the won stars in their final
 * pose, records each pair of star and slot as a FlyStarsComponent and moves both to the root
 * canvas before the base class closes the window. The star count drives both the show and the
 * handover, so it must be set before Init and stay unchanged until the close.
 */
#include "windows/LevelComplete.h"

#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "match/flow/ILocationMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/tween/TweenMgrExtension.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"
#include "windows/ResultFlights.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "data/tables/LocationTables.h"

using namespace Velk::Utilites;
using engine::Vector3;

namespace {

// A null transform gives null and the callers test the result, so a missing widget costs its own
// label, button or fade and not the whole window.
template <class T>
T* Comp(engine::Transform* tr) {
  return tr ? tr->gameObject().GetComponent<T>() : nullptr;
}

void SetLabel(engine::Transform* tr, int32_t value) {
  if (auto* t = Comp<engine::Text>(tr)) t->text = engine::Format("{0}", value);
}

}  // namespace

// Only stores the values. Init writes them to the labels once, so a later call would leave old
// numbers on screen while PrepareStars already used the new star count. The short parameter names
// keep the fields of the same meaning visible.
void LevelComplete::SetResults(int32_t s, int32_t sc, int32_t gc, int32_t lc, int32_t level) {
  star = s;
  star_coins = sc;
  game_coins = gc;
  level_coins = lc;
  play_level_num = level;
}

void LevelComplete::InitUIComponents() {
  BaseWindow::InitUIComponents();
  if (auto* b = Comp<engine::Button>(GetWidget("Close"))) b->onClick.AddListener([this] { OnBtnContinue(); });
}

void LevelComplete::Init(bool fistTime) {
  // Labels and stars are built on the first call only; a repeated Init leaves them as they are.
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  locMgr = WorldModelLocator::GetModelInterface<ILocationMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();

  starDis1 = GetWidget("Center/Stars/Star1 (1)");
  starDis2 = GetWidget("Center/Stars/Star2 (1)");
  starDis3 = GetWidget("Center/Stars/Star3 (1)");
  starEn1 = GetWidget("Center/Stars/Star1");
  starEn2 = GetWidget("Center/Stars/Star2");
  starEn3 = GetWidget("Center/Stars/Star3");
  chest_anim = Comp<engine::Animator>(GetWidget("Center/Cheast"));

  if (auto* title = Comp<engine::Text>(GetWidget("Center/Text")))
    title->text = engine::Format(LocalizationUtility::Get("level_complete"), play_level_num);
  // The field's own coins are what is left of the total once the stars and the level's reward are
  // taken out; shown as computed, even below zero.
  SetLabel(GetWidget("Center/Info/Text1R"), game_coins - level_coins - star_coins);
  // With game_coins 100, star_coins 20 and level_coins 30 the rows read 50, 20 and 30, which add
  // up to the 100 in TextR. With game_coins 40 the first row would read -10.
  SetLabel(GetWidget("Center/Info/Text2R"), star_coins);
  SetLabel(GetWidget("Center/Info/Text3R"), level_coins);
  SetLabel(GetWidget("Center/Reward/TextR"), game_coins);
  ShowStars();
}

// Hides all lit stars, then queues the won ones in a single sequence so that they land one after
// another. Without a tween manager they stay hidden until PrepareStar shows them.
void LevelComplete::ShowStars() {
  for (engine::Transform* en : {starEn1.get(), starEn2.get(), starEn3.get()})
    if (en) en->gameObject().SetActive(false);
  if (!tweenMgr) return;
  TweenSeqComponent* seq = tweenMgr->Sequence();
  // The id is kept so that PrepareStars can stop the sequence later; 0 means there is none to
  // stop.
  star_seq_id = seq ? seq->id : 0;
  // The tweens below live in other pools: the sequence record stays where it is meanwhile.
  if (star >= 1) StartSequence(seq, starEn1.get(), starDis1.get(), WindowMgr::GetWndShowTime());
  // The delay counts from the previous star's landing. If the window takes T to show, three stars
  // set off at about T, T + 0.35 and T + 0.70, and the last lands at about T + 1.0.
  if (star >= 2) StartSequence(seq, starEn2.get(), starDis2.get(), 0.05f);
  if (star >= 3) StartSequence(seq, starEn3.get(), starDis3.get(), 0.05f);
}

void LevelComplete::StartSequence(TweenSeqComponent* seq, engine::Transform* en, engine::Transform* dis, float delay) {
  // A missing star or slot skips that star alone; the others still join the sequence.
  if (!seq || !en || !dis) return;
  // The callbacks run later, when the star may be gone, so they hold a Ref and test it instead of
  // keeping the raw pointer.
  engine::Ref<engine::Transform> star_ref(en);
  // The star shows already at its flight's start pose: the move, scale and fade begin a frame later.
  auto* show = tweenMgr->Wait(0.0f, &gameObject(), [star_ref] {
    engine::Transform* s = star_ref.get();
    if (!s) return;
    s->SetLocalScale({2.0f, 2.0f, 1.0f});
    if (auto* img = Comp<engine::Image>(s)) {
      engine::Color c = img->color;
      c.a = 0.0f;
      img->color = c;
    }
    // Activated last, after scale and alpha are set, so the star does not flash at full size and
    // opacity. Its position is not set here: at alpha 0 the image stays unseen until the move
    // places it.
    s->gameObject().SetActive(true);
  });
  TweenMgrExtension::AddTween(seq, TweenMgrExtension::SetDelay(show, delay));
  // Star and slot share the parent Center/Stars, so the slot's local position is a valid target
  // for the star. It is read now, while the sequence is built, so a slot that shifts later is not
  // followed.
  auto* move = tweenMgr->Move(en, {0.0f, 200.0f, 0.0f}, dis->localPosition(), 0.3f);
  TweenMgrExtension::OnComplete(move, &gameObject(), [this, star_ref] {
    if (engine::Transform* s = star_ref.get()) StarEndMove(s);
  });
  TweenMgrExtension::AddTween(seq, move);
  // Scale and fade last the same 0.3 as the move, so the star reaches normal size and full opacity
  // as it lands.
  TweenMgrExtension::JoinTween(seq, tweenMgr->Scale(en, {2.0f, 2.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.3f));
  if (auto* img = Comp<engine::Image>(en)) TweenMgrExtension::JoinTween(seq, tweenMgr->UIAlpha(img, 0.0f, 1.0f, 0.3f));
}

// Marks a landing with a sound, a knock of the window body and a particle burst. The knock takes
// 0.08 down and 0.12 back, 0.2 in all, and so ends before the next star lands about 0.35 later.
void LevelComplete::StarEndMove(engine::Transform* s) {
  if (soundMgr) soundMgr->PlaySound(SoundName::coins, 1.0f);
  if (tweenMgr)
    if (engine::Transform* body = bodytr.get()) {
      engine::Ref<engine::Transform> body_ref(body);
      auto* down = tweenMgr->Move(body, {0.0f, 0.0f, 0.0f}, {0.0f, -12.0f, 0.0f}, 0.08f, true);
      TweenMgrExtension::OnComplete(down, &gameObject(), [this, body_ref] {
        if (engine::Transform* b = body_ref.get()) tweenMgr->Move(b, {0.0f, -12.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.12f, true);
      });
    }
  const auto* tmpl = engine::Resources::Load<engine::GameObject>("Windows/Element/LevelCompleteParticle");
  if (!tmpl) {
    engine::Log::Error("LevelComplete: no template Windows/Element/LevelCompleteParticle");
    return;
  }
  // The burst is a child of the star, so zero local position centres it there and it goes along if
  // PrepareStar moves the star to the canvas.
  if (engine::GameObject* fx = engine::Instantiate(*tmpl, s, false)) fx->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
}

void LevelComplete::OnAfterActive() {
  if (!tweenMgr) return;
  engine::Ref<engine::Animator> chest = chest_anim;
  // Both waits are started together and count from the same moment: if tmShow were 0.5, the
  // triggers would fire at 0.5 and 0.8. A lost animator skips the trigger, but the sound still
  // plays.
  tweenMgr->Wait(tmShow, &gameObject(), [this, chest] {
    if (soundMgr) soundMgr->PlaySound(SoundName::chestopen);
    if (engine::Animator* a = chest.get()) a->SetTrigger("Start");
  });
  tweenMgr->Wait(tmShow + 0.3f, &gameObject(), [chest] {
    if (engine::Animator* a = chest.get()) a->SetTrigger("Open");
  });
}

void LevelComplete::OnClose() {
  // The back key closes through the window manager, the button through CloseWindow: the flow moves
  // on once.
  if (!closing_) {
    // Set before the work below, so a second OnClose skips the handover and the exit state and
    // goes straight to the base class.
    closing_ = true;
    engine::Resources::UnloadUnusedAssets();
    // Must come before BaseWindow::OnClose, while the stars still belong to a live window and can
    // be moved out of it.
    PrepareStars();
    if (matchMgr) matchMgr->SetExitState(static_cast<int32_t>(ExitGameState::checkcore));
  }
  BaseWindow::OnClose();
}

void LevelComplete::PrepareStars() {
  // The first levels start the next level at once; without chest stars no stars window follows.
  if (!dataMgr || dataMgr->IsCoreGameplay()) return;
  GameComponent* game = matchMgr ? matchMgr->GetGameStart() : nullptr;
  // Returning here or above creates no records, leaves the stars under the window and does not
  // stop their sequence.
  if (!game || game->chest_star == 0) return;
  if (star >= 1) PrepareStar(starEn1.get(), starDis1.get());
  if (star >= 2) PrepareStar(starEn2.get(), starDis2.get());
  if (star >= 3) PrepareStar(starEn3.get(), starDis3.get());
  // Stars still in flight stop where they were put, not where their tweens would take them.
  if (tweenMgr && star_seq_id != 0) tweenMgr->KillSeq(star_seq_id);
}

// Forces the pose the tweens would have ended in: visible, on the slot, scale 1, alpha 1. An early
// close may catch a star in flight or still hidden, and this gives the same result either way.
void LevelComplete::PrepareStar(engine::Transform* en, engine::Transform* dis) {
  if (!en || !dis || !_world) return;
  en->gameObject().SetActive(true);
  en->SetPosition(dis->position());
  en->SetLocalScale({1.0f, 1.0f, 1.0f});
  if (auto* img = Comp<engine::Image>(en)) {
    engine::Color c = img->color;
    c.a = 1.0f;
    img->color = c;
  }
  FlyStarsComponent& fly = *_world->Add<FlyStarsComponent>(_world->NewEntity());
  fly.tr_en = en;
  // The cast gives null when the transform is not a RectTransform, so code that reads the record
  // has to allow for an empty rt_en or rt_dis.
  fly.rt_en = dynamic_cast<engine::RectTransform*>(en);
  fly.tr_dis = dis;
  fly.rt_dis = dynamic_cast<engine::RectTransform*>(dis);
  CameraComponent* cam = wndMgr ? wndMgr->GetCameraCmp() : nullptr;
  engine::Canvas* canvas = cam ? cam->canvas.get() : nullptr;
  if (!canvas) return;
  // The slot first, so the lit star stays drawn above it.
  for (engine::Transform* t : {dis, en}) {
    // The world position is read before SetParent, because taking a new parent without keeping the
    // world pose can shift it. Afterwards x and y are put back and z stays as the canvas gives it:
    // a star at (3, 4, 7) whose z becomes 0 under the canvas ends at (3, 4, 0).
    const Vector3 at = t->position();
    t->SetParent(&canvas->transform(), false);
    const Vector3 now = t->position();
    t->SetPosition({at.x, at.y, now.z});
  }
}
