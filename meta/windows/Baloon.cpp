/*
 * Plays a story dialogue as a window, then adds a small side window that names a location entity
 * and shows its reward. SetNode supplies the node, Init caches the widgets and starts the first
 * step, and each step sets the text, the portraits and their timers. The step methods mostly just
 * set states and durations; OnUpdate moves the panel, text and portraits toward them frame by
 * frame. Running out of steps, Skip and Escape all end in OnTaskClick, which starts the exit
 * animations and a countdown. When that countdown runs out, OnUpdate records the dialogue as
 * complete and closes the window.
 */
#include "meta/windows/Baloon.h"

#include <algorithm>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Messages.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationComponents.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"

using namespace Velk::Utilites;

namespace {
// Gives nullptr both for a missing widget and for a widget without the component, so the cached
// results are tested before each use.
template <class T>
T* BaloonComp(BaseWindow& w, const std::string& path) {
  engine::Transform* t = w.GetWidget(path);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}
engine::RectTransform* BlRect(engine::Transform* t) { return dynamic_cast<engine::RectTransform*>(t); }
// A missing rect reads as the zero vector; z is 0 because anchored positions are two-dimensional.
engine::Vector3 BlAnchored(engine::RectTransform* r) {
  return r ? engine::Vector3{r->anchoredPosition.x, r->anchoredPosition.y, 0.0f} : engine::Vector3{};
}
void BlSetAnchored(engine::RectTransform* r, engine::Vector3 p) {
  if (r) r->anchoredPosition = {p.x, p.y};
}
// Sets the tint to white along with the alpha, so a portrait's own colour does not survive a fade.
void BlSetAlpha(engine::Image* img, float a) {
  if (img) img->color = engine::Color(1.0f, 1.0f, 1.0f, a);
}
}  // namespace

Baloon::Baloon() {
  tmShow = 0.3f;
  tmHide = 0.02f;
  canInteractable = true;
}

// Has to run before the first Init, which starts a step from this node. The id is kept apart from
// the pointer because completion is reported by id; without a node it is 0.
void Baloon::SetNode(BaloonNode* node) {
  baloon = node;
  nodeId = node ? node->id : 0;
}

// The window's own operations are tried first, and a name the table does not handle goes on to the
// base class.
bool Baloon::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<Baloon> ops{{"OnClickNext", &Baloon::OnClickNext}, {"OnSkipClick", &Baloon::OnSkipClick}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

engine::Transform* Baloon::Template(Side side) const { return side == Side::left ? pers_left_tr.get() : pers_right_tr.get(); }

// All the work belongs to the first call; a later call changes nothing.
void Baloon::Init(bool fistTime) {
  if (!fistTime) return;
  ApplyMainSafeArea();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  loc_obj = locMgr ? locMgr->GetCurrentLocObj<MainLocation>() : nullptr;
  _nodequeue = &_world->GetFilter<TaskNodeQueueComponent>();
  info_arr.clear();
  backtr = mainback_rec = BlRect(GetWidget("Bottom/Back"));
  baloon_text = BaloonComp<engine::Text>(*this, "Bottom/Back/Text");
  baloon_juiced = BaloonComp<engine::TextReveal>(*this, "Bottom/Back/Text");
  pers_left_tr = GetWidget("Bottom/PersLeft");
  pers_right_tr = GetWidget("Bottom/PersRight");
  pers_left_img = BaloonComp<engine::Image>(*this, "Bottom/PersLeft/Pers");
  pers_right_img = BaloonComp<engine::Image>(*this, "Bottom/PersRight/Pers");
  pers_left_name_rec = BlRect(GetWidget("Bottom/Back/PersLeftName"));
  pers_left_name_cg = BaloonComp<engine::CanvasGroup>(*this, "Bottom/Back/PersLeftName");
  pers_right_name_rec = BlRect(GetWidget("Bottom/Back/PersRightName"));
  pers_right_name_cg = BaloonComp<engine::CanvasGroup>(*this, "Bottom/Back/PersRightName");
  pers_left_name_text = BaloonComp<engine::Text>(*this, "Bottom/Back/PersLeftName/Text");
  pers_right_name_text = BaloonComp<engine::Text>(*this, "Bottom/Back/PersRightName/Text");
  // The two portrait widgets serve as templates: they stay hidden, and each speaker gets an active
  // copy from CreateGoCopy.
  if (engine::Transform* t = pers_left_tr.get()) t->gameObject().SetActive(false);
  if (engine::Transform* t = pers_right_tr.get()) t->gameObject().SetActive(false);
  if (engine::CanvasGroup* cg = pers_left_name_cg.get()) cg->alpha = 0.0f;
  if (engine::CanvasGroup* cg = pers_right_name_cg.get()) cg->alpha = 0.0f;
  left_img_act = right_img_act = Img_Act::none;
  // Needs the cached widgets, the hidden templates and the cleared portrait states above, since it
  // creates the first portraits at once.
  InitBaloonLevel(true);
  if (engine::Transform* t = GetWidget("Bottom/Back/TextKey")) t->gameObject().SetActive(false);
  if (soundMgr) soundMgr->PlaySound(SoundName::windowopen);
  if (wndMgr) wndMgr->ShowBlur3dCam();
}

// Holds back closing and input for 0.1 s after the window appears. Without a tween manager there
// is no wait and both are allowed immediately.
void Baloon::OnShow() {
  canClose = false;
  StartInteractive(false);
  gameObject().SetActive(true);
  OnAfterActive();
  auto ready = [this] {
    // Escape can end the dialogue within that 0.1 s; unlocking then would undo the canClose =
    // false set by OnTaskClick.
    if (is_task_click) return;
    canClose = true;
    StartInteractive(true);
  };
  if (tweenMgr)
    tweenMgr->Wait(0.1f, &gameObject(), ready);
  else
    ready();
}

// The exit animation has already been played by OnUpdate, so the close itself takes no time and
// the callback runs before this returns.
void Baloon::CloseAction(std::function<void()> onComplete) {
  tmHide = 0.0f;
  SetInteractable(false);
  if (onComplete) onComplete();
}

// ---- steps ------------------------------------------------------------------------------------------

// A key the table lacks shows as itself: the dialogue still runs through, and the gap is named once
// per dialogue.
std::string Baloon::StepText(const std::string& key) {
  std::string text = LocalizationUtility::Get(key);
  // A lookup that returns its own key counts as a missing text. Empty keys are left out, and so is
  // the time before localization is ready, when a failed lookup proves nothing.
  if (!key.empty() && text == key && LocalizationUtility::IsLocalizationReady()) {
    if (std::find(missingKeys_.begin(), missingKeys_.end(), key) == missingKeys_.end()) {
      missingKeys_.push_back(key);
      engine::Log::Error(engine::Format("story: dialogue node {0}: no text for the key \"{1}\"", baloon ? baloon->id : -1, key));
    }
  }
  return text;
}

// Starts the step at the current level; without a node, or with a level outside balist, everything
// stays as it was.
void Baloon::InitBaloonLevel(bool fist_act) {
  if (!baloon || level < 0 || level >= static_cast<int32_t>(baloon->balist.size())) return;
  const BaloonNode::BaloonAction act = baloon->balist[static_cast<size_t>(level)];
  // Portraits come before ActivePers: it scales what is in info_arr, and it must have the last
  // word on the name plates, which InitPers raises for a new portrait even when the other side
  // speaks.
  InitPersLeft(act, fist_act);
  InitPersRight(act, fist_act);
  if (act.fistact == BaloonPersAct::right) ActivePers(Side::right);
  else if (act.fistact == BaloonPersAct::left) ActivePers(Side::left);
  if (engine::Text* t = baloon_text.get()) t->text = StepText(act.lockey);
  if (engine::TextReveal* r = baloon_juiced.get()) r->progress = 0.0f;
  show_text = true;
  // Next clicks are ignored until OnSwitchLevel has counted curtmlevel up to tmlevel.
  switch_levels = true;
  curtmlevel = curtmtext = curtmback = curtmback_wait = 0.0f;
  // In the first step the text waits 0.4 s, which is the panel's 0.1 s wait plus its 0.3 s slide,
  // so the letters begin once the panel is in place. Later steps do not reset cur_tmtext_wait, so
  // a wait that has run out is not repeated.
  if (fist_act) {
    tmtext_wait = 0.4f;
    cur_tmtext_wait = 0.0f;
    BlSetAnchored(mainback_rec.get(), {0.0f, kBackHideY, 0.0f});
    tmback_wait = 0.1f;
    tmback = 0.3f;
    mainbak_show = true;
  }
  // The tutorial numbers of a step are noted for the analytics: the closing one of the previous
  // opening step is looked up when the next step starts.
  if (!analytic_lockey_open.empty()) lastCloseTutorial = GetCloseTutorialByLocKey(analytic_lockey_open);
  // Remembers the key just for a step with an opening tutorial number above zero; an empty string
  // makes the next step skip the lookup.
  analytic_lockey_open = GetOpenTutorialByLocKey(act.lockey) > 0 ? act.lockey : std::string();
}

void Baloon::InitPersLeft(const BaloonNode::BaloonAction& act, bool isfist_act) {
  InitPers(Side::left, act.persleft, act, isfist_act);
}
void Baloon::InitPersRight(const BaloonNode::BaloonAction& act, bool isfist_act) {
  InitPers(Side::right, act.persright, act, isfist_act);
}

// Fades from the plate's present alpha, so a call during a running fade does not jump back to a
// fixed start.
void Baloon::FadePlate(Side side, float to) {
  engine::CanvasGroup* cg = side == Side::left ? pers_left_name_cg.get() : pers_right_name_cg.get();
  if (!cg) return;
  if (tweenMgr)
    tweenMgr->CGAlpha(cg, cg->alpha, to, 0.1f, true);
  else
    cg->alpha = to;
}

// Brings one side to the given speaker: keeps the portrait, swaps it, or clears the side when the
// name is empty.
void Baloon::InitPers(Side side, const std::string& name, const BaloonNode::BaloonAction& act, bool isfist_act) {
  // A speaker who stays for several steps keeps the same portrait, without a new copy or another
  // entrance.
  if (!name.empty() && IsPersExists(side, name)) return;
  HidePers(side);
  FadePlate(side, 0.0f);
  // HidePers has just set a fade; HidePersLast replaces it with a slide off the side. Storing
  // pershide makes the next speaker here slide in instead of cross-fading.
  if (name.empty()) {
    HidePersLast(side, 0.0f);
    LastAct(side) = Img_Act::pershide;
    return;
  }
  engine::Transform* tmpl = Template(side);
  engine::GameObject* go = tmpl ? CreateGoCopy(tmpl, GetSiblingIndex(side)) : nullptr;
  if (!go) return;
  PersGoInfo p;
  p.maintr = go;
  p.side = side;
  p.pers_name = name;
  if (engine::Transform* pers = go->transform().Find("Pers")) {
    p.image = pers->gameObject().GetComponent<engine::Image>();
    p.image_rec = BlRect(pers);
  }
  engine::Sprite* sprite = loc_obj ? loc_obj->GetBaloonSprite(name) : nullptr;
  if (engine::Image* img = p.image.get()) {
    img->sprite = sprite;
    // Without its sprite a portrait would be a bare rectangle.
    if (!sprite) img->SetEnabled(false);
  }
  if (!sprite) engine::Log::Error(engine::Format("Baloon: no portrait sprite [{0}]", name));
  const float offX = side == Side::left ? kLeftOffX : kRightOffX;
  const engine::Vector3 own = BlAnchored(p.image_rec.get());
  const Img_Act last = LastAct(side);
  const bool speaksFirst = (side == Side::left && act.fistact == BaloonPersAct::left) ||
                           (side == Side::right && act.fistact == BaloonPersAct::right);
  // Slide in when the side was empty, cross-fade when it was occupied. For example, with left
  // speakers a, b, none, c over four steps: a slides in (fistshow), b fades in over the fading a
  // (show), the third step slides b out (pershide), and c slides in (persshow).
  if (isfist_act || last == Img_Act::none || last == Img_Act::lasthide || last == Img_Act::pershide) {
    p.img_act = isfist_act ? Img_Act::fistshow : Img_Act::persshow;
    // In the opening step the speaker starts after 0.4 s and the other side after 0.6 s; with no
    // speaker set, both wait 0.6 s. Later slides start at once.
    p.tmwait = isfist_act ? (speaksFirst ? 0.4f : 0.6f) : 0.0f;
    p.tm_img_act = 0.3f;
    p.from_pos = {offX, own.y, 0.0f};
    p.to_pos = own;
    // Moved off the side now, because OnShowPers does not touch the position until the wait is
    // over.
    BlSetAnchored(p.image_rec.get(), p.from_pos);
  } else {
    p.img_act = Img_Act::show;
    p.tm_img_act = 0.2f;
    BlSetAlpha(p.image.get(), 0.0f);
  }
  info_arr.push_back(p);
  FadePlate(side, 1.0f);
  if (engine::Text* t = side == Side::left ? pers_left_name_text.get() : pers_right_name_text.get()) t->text = GetPersName(name);
  LastAct(side) = p.img_act;
}

// Portraits on their way out do not count, so a speaker who returns during the exit gets a fresh
// copy.
bool Baloon::IsPersExists(Side side, const std::string& name) const {
  for (const PersGoInfo& p : info_arr)
    if (p.side == side && p.pers_name == name && p.img_act != Img_Act::hide && p.img_act != Img_Act::lasthide) return true;
  return false;
}

// Places a new copy just after the first portrait listed for that side, so an old portrait at
// index 3 gives 4. A side with no live portrait gives 0.
int32_t Baloon::GetSiblingIndex(Side side) const {
  for (const PersGoInfo& p : info_arr)
    if (p.side == side)
      if (engine::GameObject* g = p.maintr.get()) return g->transform().GetSiblingIndex() + 1;
  return 0;
}

// The first non-empty part between underscores is the localization key of the name: "hero_happy"
// and "_hero_2" both look up "hero". An empty name, or one made of underscores alone, gives an
// empty string.
std::string Baloon::GetPersName(const std::string& sprite_name) {
  size_t start = 0;
  while (start <= sprite_name.size()) {
    const size_t end = std::min(sprite_name.find('_', start), sprite_name.size());
    if (end > start) return LocalizationUtility::Get(sprite_name.substr(start, end - start));
    start = end + 1;
  }
  return std::string();
}

// The caller checks that orig is not null.
engine::GameObject* Baloon::CreateGoCopy(engine::Transform* orig, int32_t sibling_index) {
  engine::GameObject* go = engine::Instantiate(orig->gameObject(), orig->parent(), false);
  go->transform().SetSiblingIndex(sibling_index);
  go->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  if (auto* to = BlRect(&go->transform()))
    if (auto* from = BlRect(orig)) {
      // Takes the template's layout again, since InitPers reads the resulting anchored position as
      // the portrait's resting place.
      to->anchorMin = from->anchorMin;
      to->anchorMax = from->anchorMax;
      to->pivot = from->pivot;
      to->anchoredPosition = from->anchoredPosition;
    }
  // The template was switched off in Init, so the copy is switched on explicitly.
  go->SetActive(true);
  return go;
}

// Grows the speaker's side to full size and shrinks the other, with the name plates following.
// Portraits that are leaving keep their size.
void Baloon::ActivePers(Side side) {
  for (PersGoInfo& p : info_arr) {
    if (p.img_act == Img_Act::hide || p.img_act == Img_Act::lasthide) continue;
    engine::GameObject* g = p.maintr.get();
    // Starting from the present scale lets a change of speaker in mid-animation turn round without
    // a jump.
    p.start_scale = g ? g->transform().localScale().x : 1.0f;
    p.tm_tr_act = 0.3f;
    p.curtm_tr_act = 0.0f;
    if (p.side == side) {
      p.tr_act = Tr_Act::scale_up;
      FadePlate(p.side, 1.0f);
    } else {
      p.tr_act = Tr_Act::scale_down;
      FadePlate(p.side, 0.0f);
      CDebug::Log(engine::Format("Baloon: set scale down side={0}", static_cast<int32_t>(p.side)));
    }
  }
}

// Portraits already leaving are skipped, because resetting their timers would start the exit over.
void Baloon::HidePers(Side side) {
  for (PersGoInfo& p : info_arr) {
    if (p.side != side || p.img_act == Img_Act::hide || p.img_act == Img_Act::lasthide) continue;
    p.img_act = Img_Act::hide;
    p.tmwait = p.curtmwait = 0.0f;
    p.tm_img_act = 0.3f;
    p.curtm_img_act = 0.0f;
  }
}

// Unlike HidePers this also takes over portraits that are fading out, and turns them all into a
// slide.
void Baloon::HidePersLast(Side side, float tmwait) {
  const float offX = side == Side::left ? kLeftOffX : kRightOffX;
  for (PersGoInfo& p : info_arr) {
    if (p.side != side) continue;
    p.img_act = Img_Act::lasthide;
    p.tmwait = tmwait;
    p.curtmwait = 0.0f;
    p.tm_img_act = 0.3f;
    p.curtm_img_act = 0.0f;
    // The slide starts where the image is now, so a portrait caught halfway in turns back from
    // there. Only x changes.
    p.from_pos = BlAnchored(p.image_rec.get());
    p.to_pos = {offX, p.from_pos.y, 0.0f};
  }
  FadePlate(Side::left, 0.0f);
  FadePlate(Side::right, 0.0f);
}

void Baloon::HidePersLast(float tmwait) {
  HidePersLast(Side::left, tmwait);
  HidePersLast(Side::right, tmwait);
}

bool Baloon::IsFistShow() const {
  for (const PersGoInfo& p : info_arr)
    if (p.img_act == Img_Act::fistshow) return true;
  return false;
}

void Baloon::OnClickNext() {
  if (switch_levels) return;
  SetNextBaloonLevel();
}

void Baloon::OnSkipClick() { OnTaskClick(); }

// Moves on by one step, and past the last one ends the dialogue: with three steps, level goes 0,
// 1, 2, and the next click makes it 3 and calls OnTaskClick. Nothing happens while the opening
// portraits are still sliding in.
void Baloon::SetNextBaloonLevel() {
  if (is_task_click || IsFistShow()) return;
  ++level;
  if (!baloon || level >= static_cast<int32_t>(baloon->balist.size())) {
    OnTaskClick();
    return;
  }
  InitBaloonLevel(false);
}

void Baloon::StartHideMainBack() {
  // Show and hide share their timers, and OnUpdate tests show first, so a show still running has
  // to be cleared for the hide to start.
  mainbak_show = false;
  mainbak_hide = true;
  tmback_wait = 0.4f;
  tmback = 0.35f;
  curtmback = curtmback_wait = 0.0f;
}

// The common way out for the last step, Skip and Escape. The flag lets it run once; a second call
// would restart the slides and the countdown.
void Baloon::OnTaskClick() {
  if (is_task_click) return;
  is_task_click = true;
  HidePersLast(0.1f);
  StartHideMainBack();
  canClose = false;
  if (wndMgr) wndMgr->HideBlur3dCam();
  // Starts the countdown in OnUpdate. The portraits need 0.1 s of wait and 0.3 s of slide, so they
  // are gone by then.
  endIn_ = 0.6f;
}

// Called when the end countdown runs out. It works from nodeId, and a missing manager skips just
// its own half.
void Baloon::SetBaloonComplete() {
  if (auto* data = WorldModelLocator::GetModelInstance<DataMgr>()) data->SetPlayerTaskActive(data->GetPlayerLoc(), nodeId, true);
  // Only this dialogue's own entry: a chain with a second dialogue keeps it queued until it has run.
  if (locMgr) locMgr->SetBaloonComplete(nodeId);
}

// ---- per frame --------------------------------------------------------------------------------------

void Baloon::OnUpdate() {
  const float dt = engine::Time::deltaTime();
  if (mainbak_show) OnMainBackShow(dt);
  else if (mainbak_hide) OnMainBackHide(dt);
  OnShowText(dt);
  OnShowPers(dt);
  OnScalePers(dt);
  OnSwitchLevel(dt);
  if (OnEscape()) OnTaskClick();
  if (WindowMgr::GetSafeArea() != last_safe_area) ApplyMainSafeArea();
  // A negative endIn_ means no countdown. The subtraction sits in the condition, so the block runs
  // on the one frame that crosses zero: 0.6 with frames of 0.25 s goes 0.35, 0.10, -0.15 and
  // closes on the third.
  if (endIn_ >= 0.0f && (endIn_ -= dt) < 0.0f) {
    // OnTaskClick switched canClose off for the exit animation; it is restored before CloseWindow
    // is called.
    canClose = true;
    SetBaloonComplete();
    CloseWindow();
  }
}

bool Baloon::OnEscape() { return engine::Input::GetKeyUp(engine::KeyCode::Escape); }

void Baloon::OnSwitchLevel(float dt) {
  if (!switch_levels) return;
  curtmlevel += dt;
  if (curtmlevel >= tmlevel) switch_levels = false;
}

// Waits tmback_wait, then slides the panel in a straight line from kBackHideY to kBackShowY. At
// 0.15 s of a 0.3 s slide k is 0.5, halfway; the cap at 1 stops a long frame from overshooting.
void Baloon::OnMainBackShow(float dt) {
  if (curtmback_wait < tmback_wait) {
    curtmback_wait += dt;
    return;
  }
  curtmback += dt;
  const float k = std::min(1.0f, curtmback / tmback);
  BlSetAnchored(mainback_rec.get(), {0.0f, kBackHideY + (kBackShowY - kBackHideY) * k, 0.0f});
  if (curtmback > tmback) mainbak_show = false;
}

void Baloon::OnMainBackHide(float dt) {
  if (curtmback_wait < tmback_wait) {
    curtmback_wait += dt;
    return;
  }
  curtmback += dt;
  const float k = std::min(1.0f, curtmback / tmback);
  BlSetAnchored(mainback_rec.get(), {0.0f, kBackShowY + (kBackHideY - kBackShowY) * k, 0.0f});
  if (curtmback > tmback) mainbak_hide = false;
}

// Raises the reveal from 0 to 1 over tmtext seconds once the wait is over. tmtext is a divisor and
// must be above zero.
void Baloon::OnShowText(float dt) {
  if (!show_text) return;
  if (cur_tmtext_wait < tmtext_wait) {
    cur_tmtext_wait += dt;
    return;
  }
  curtmtext = std::min(tmtext, curtmtext + dt);
  if (engine::TextReveal* r = baloon_juiced.get()) r->progress = curtmtext / tmtext;
  if (curtmtext >= tmtext) show_text = false;
}

// Runs each portrait's entrance or exit after its own wait. Going from the back keeps the
// remaining indices valid when a finished portrait is erased.
void Baloon::OnShowPers(float dt) {
  for (int i = static_cast<int>(info_arr.size()) - 1; i >= 0; --i) {
    PersGoInfo& p = info_arr[static_cast<size_t>(i)];
    if (p.img_act == Img_Act::none || p.img_act == Img_Act::pershide) continue;
    if (p.curtmwait < p.tmwait) {
      p.curtmwait += dt;
      continue;
    }
    // Capped at the duration, so the last frame gives k exactly 1 and the image lands on its
    // target.
    p.curtm_img_act = std::min(p.tm_img_act, p.curtm_img_act + dt);
    const float k = p.tm_img_act > 0.0f ? p.curtm_img_act / p.tm_img_act : 1.0f;
    const bool done = k >= 1.0f;
    switch (p.img_act) {
      case Img_Act::fistshow:
      case Img_Act::persshow:
      case Img_Act::lasthide:
        BlSetAnchored(p.image_rec.get(), p.from_pos + (p.to_pos - p.from_pos) * k);
        break;
      case Img_Act::show: BlSetAlpha(p.image.get(), done ? 1.0f : k); break;
      case Img_Act::hide: BlSetAlpha(p.image.get(), 1.0f - k); break;
      default: break;
    }
    if (!done) continue;
    if (p.img_act == Img_Act::hide || p.img_act == Img_Act::lasthide) {
      // Destroys the copy before its entry is dropped. After the erase p no longer refers to this
      // portrait, hence the continue.
      if (engine::GameObject* g = p.maintr.get()) engine::Object::Destroy(g);
      info_arr.erase(info_arr.begin() + i);
      continue;
    }
    // A finished entrance becomes idle, which also ends the IsFistShow block on moving to the next
    // step.
    p.img_act = Img_Act::none;
  }
}

// Runs apart from the image animation, so a portrait can slide or fade while it scales.
void Baloon::OnScalePers(float dt) {
  for (int i = static_cast<int>(info_arr.size()) - 1; i >= 0; --i) {
    PersGoInfo& p = info_arr[static_cast<size_t>(i)];
    if (p.tr_act == Tr_Act::none) continue;
    p.curtm_tr_act = std::min(p.tm_tr_act, p.curtm_tr_act + dt);
    const float k = p.tm_tr_act > 0.0f ? p.curtm_tr_act / p.tm_tr_act : 1.0f;
    // The silent side rests at 0.92 of full size; halfway down from 1.0 the scale is 0.96.
    const float to = p.tr_act == Tr_Act::scale_up ? 1.0f : 0.92f;
    const float s = p.start_scale + (to - p.start_scale) * k;
    if (engine::GameObject* g = p.maintr.get()) g->transform().SetLocalScale({s, s, 1.0f});
    if (k >= 1.0f) p.tr_act = Tr_Act::none;
  }
}

// ---- task side ----------------------------------------------------------------------------------------

bool TaskSide::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<TaskSide> ops{{"OnBtnYes", &TaskSide::OnBtnYes}, {"OnBtnNo", &TaskSide::OnBtnNo}};
  return ops.Call(*this, op, arg) || BaseHoleWindow::Invoke(op, arg);
}

// Fills the window for entity, which must be set before the first call; later calls do nothing.
void TaskSide::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  GetHoleGO();
  MainLocation* map = locMgr ? locMgr->GetCurrentLocObj<MainLocation>() : nullptr;
  if (engine::Transform* t = GetWidget("Center/Body/Ribbon/Text"))
    if (auto* text = t->gameObject().GetComponent<engine::Text>())
      text->text = map ? LocalizationUtility::Get(map->GetEntityPointNameLocKey(entity)) : std::string();
  engine::Transform* item = GetWidget("Center/Body/Profit/Grid/Item (1)");
  if (!item) return;
  const CSVLocEntity* row = locMgr ? locMgr->GetCurLocEntity(entity) : nullptr;
  // The reward item appears just for a row with a real item type and an amount above zero. shown
  // also implies that row is not null, which the lines after the early return rely on.
  const bool shown = row && row->res_complete != PlayerItemType::none && row->res_complete_amount > 0;
  item->gameObject().SetActive(shown);
  if (!shown) return;
  if (engine::Transform* icon = item->Find("Icon"))
    if (auto* img = icon->gameObject().GetComponent<engine::Image>())
      img->sprite = GetSprite(WindowMgr::GetUIPlayerItemSpriteName(row->res_complete));
  if (engine::Transform* t = item->Find("Text"))
    if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->text = engine::Format("{0}", row->res_complete_amount);
}

// Resets the entity point task before closing; without a location manager the window simply
// closes.
void TaskSide::OnBtnNo() {
  if (locMgr) locMgr->ResetEntityPointTask();
  CloseWindow();
}
