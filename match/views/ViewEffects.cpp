// The effect runners of the view playback: the coin chip over a played card, the suit icons and coins
// flying to and from the console, the special cards a move uncovers (plus, wild, jackpot) and the
// cards they add to the deck, the bomb's counter, blast and the fall of the field, and the bot's tap
// marks. Each runner walks its table from the last record; a record whose object is missing is
// logged and dropped, never dereferenced.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/Easing.h"
#include "framework/windows/GameEditorPosComponent.h"
#include "framework/windows/WindowClasses.h"
#include "framework/windows/WindowMgr.h"
#include "framework/windows/WndTypes.h"
#include "match/MatchMgr.h"
#include "match/console/ConsoleEffects.h"
#include "match/console/GameConsole.h"
#include "match/records/MatchRecords.h"
#include "match/views/ViewChildProcessing.h"
#include "match/views/ViewEffects.h"
#include "match/flow/IResultWindows.h"

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
// Not clamped: a t below 0 or above 1 extrapolates, so a caller that must stop at the target sets
// the end point itself.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
float Ratio(float cur, float total) { return total > 0.0f ? std::min(cur / total, 1.0f) : 1.0f; }

Vector3 WorldOf(engine::Component* c) {
  return c ? c->gameObject().transform().position() : Vector3();
}

// Passes null through, as Trigger and Untrigger do, so a runner can fire animator triggers without
// checking whether its object or the Animator exists.
engine::Animator* AnimOf(Transform* tr) { return tr ? tr->gameObject().GetComponent<engine::Animator>() : nullptr; }
void Trigger(engine::Animator* a, std::string_view name) {
  if (a) a->SetTrigger(name);
}
void Untrigger(engine::Animator* a, std::string_view name) {
  if (a) a->ResetTrigger(name);
}

engine::SpriteRenderer* RendererAt(Transform* root, const char* path) {
  Transform* c = root ? root->Find(path) : nullptr;
  return c ? c->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
}

// Lifts every renderer of an effect object by `delta` sorting steps (the fly templates' layers keep
// their relative orders above the new base).
void RaiseOrders(Transform* root, int32_t delta, std::vector<engine::SpriteRenderer*>& scratch) {
  if (root == nullptr) return;
  root->gameObject().GetComponentsInChildren(scratch, true);
  // The change is relative, so a second call adds to the first. A runner that changes the height
  // later has to pass the difference from the current lift, as RunWildCardView does with b.i[0].
  for (engine::SpriteRenderer* sr : scratch) sr->sortingOrder += delta;
}

// A missing root, child or Text leaves the label as it is, so the effect still plays without its
// number.
void SetLabel(Transform* root, const char* path, int32_t value) {
  Transform* c = root ? root->Find(path) : nullptr;
  if (engine::Text* t = c ? c->gameObject().GetComponent<engine::Text>() : nullptr) t->text = std::to_string(value);
}

// The x and y of a move: x linear, y by the given curve (unclamped, so a back curve overshoots).
template <class Curve>
Vector2 Arc(Vector2 from, Vector2 to, float t, Curve curve) {
  // With y going from 100 to 200 and a curve value of -0.05, y is 95: the object first dips away
  // from its target while x already moves towards it.
  return {Lerp(from.x, to.x, t), from.y + (to.y - from.y) * curve(t)};
}

void Resize(Transform* tr, float w, float h) {
  if (auto* rt = tr ? tr->gameObject().GetComponent<engine::RectTransform>() : nullptr) rt->sizeDelta = Vector2(w, h);
}
}  // namespace

// ---------------------------------------------------------------- the console's answers

Vector3 GameConsoleEffectPoints::ComboImgWorldPos() {
  return console && console->combo_image_tr ? console->combo_image_tr->position() : Vector3();
}
Vector3 GameConsoleEffectPoints::ChestWorldPos() {
  return console && console->chest_tr ? console->chest_tr->position() : Vector3();
}
Vector3 GameConsoleEffectPoints::StarWorldPos(int32_t star) {
  if (!console) return {};
  // Values other than 1 and 2 fall through to the third star.
  engine::Image* img = star == 1 ? console->star1_img : star == 2 ? console->star2_img : console->star3_img;
  return WorldOf(img);
}
Vector3 GameConsoleEffectPoints::PointWorldPos(int32_t combo_count, int32_t point_count) {
  if (!console) return {};
  Vector2 p = console->GetPointPos(combo_count, point_count);
  return {p.x, p.y, 0.0f};
}
void GameConsoleEffectPoints::ShowChestCoins() {
  if (console) console->ShowChestCoins();
}
namespace {
void RefreshEditorConsole(Velk::Utilites::WindowMgr* wnd) {
  if (!wnd) return;
  // The cast yields null both for a null result and for a window of another type, and then nothing
  // is refreshed.
  if (auto* editor = dynamic_cast<IEditorInfoConsole*>(wnd->GetWindowObj(std::string("EditConsole"))))
    editor->SetFieldCardInfo();
}
}  // namespace

// The game console's own label refresh is called by the runner; this is the editor console's.
void GameConsoleEffectPoints::RefreshEditorInfo() { RefreshEditorConsole(wnd); }
// False means there is no window manager, no registered class or no window. RunAddJackpotCombo
// logs that and still removes its card, so a failed window does not hold up the playback.
bool GameConsoleEffectPoints::ShowJackpotWnd(int32_t coins) {
  const WindowClassInfo* cls = WindowClasses::Find("Jackpot");
  if (!wnd || !cls) return false;
  BaseWindow* w = wnd->GetOrCreateWindow(*cls, Velk::Utilites::WndType::tips, 0, "");
  if (auto* jackpot = dynamic_cast<IJackpotWindow*>(w)) jackpot->SetUserCoins(coins);
  return w != nullptr;
}

// An effect console set from outside wins. Otherwise a wrapper around the current GameConsole is
// built on first use and kept. Null comes back when the game console is missing or of another
// type, so callers check the result before they use it.
IEffectConsole* ViewChildProcessing::EffectConsole() {
  if (effect_console) return effect_console;
  auto* gc = dynamic_cast<GameConsole*>(game_console);
  if (gc == nullptr) return nullptr;
  // The static cast relies on own_console holding nothing but the wrapper made here; storing
  // another implementation in it would break this line.
  auto* cur = static_cast<GameConsoleEffectPoints*>(own_console.get());
  // The kept wrapper is compared by console pointer, so it is rebuilt when the match view is given
  // a different console and is otherwise reused from frame to frame.
  if (cur == nullptr || cur->console != gc) own_console = std::make_shared<GameConsoleEffectPoints>(gc, wndMgr);
  return own_console.get();
}

// ---------------------------------------------------------------- shared helpers

// With the window manager the root canvas's own mapping; without it (headless tests) the receiving
// transform's local space.
Vector2 ViewChildProcessing::ToCanvas(Vector3 world) {
  if (wndMgr != nullptr && wndMgr->GetCameraCmp() != nullptr) {
    Vector3 p = wndMgr->WorldToUISpace(world);
    return {p.x, p.y};
  }
  // With no canvas transform either, world x and y pass through unchanged.
  if (canvastr == nullptr) return {world.x, world.y};
  Vector3 p = canvastr->InverseTransformPoint(world);
  return {p.x, p.y};
}

// Through the card-field camera: the root's own mapping would take the field's world point for a
// screen point on an overlay canvas and put field effects off the screen.
Vector2 ViewChildProcessing::CanvasOrigin() { return FieldToCanvas({0.0f, 0.0f}); }

// Interface objects are placed by their anchored position. Objects without a RectTransform get a
// local position and keep their z, so their place in depth survives the move. A null transform is
// ignored, which lets a flight with a missing template run on.
void ViewChildProcessing::SetCanvasPos(Transform* tr, Vector2 p) {
  if (tr == nullptr) return;
  if (auto* rt = tr->gameObject().GetComponent<engine::RectTransform>())
    rt->anchoredPosition = p;
  else
    tr->SetLocalPosition(Vector3(p.x, p.y, tr->localPosition().z));
}

// The camera's orthographic size less the field's top anchor gives the y from which cards enter. A
// size of 540 with an anchor of 40 gives 500, and the special cards that come from the top then
// start at 400, since their runners take off another 100.
float ViewChildProcessing::GetTopAnchorY() {
  const float top = fieldinfo ? fieldinfo->GetTopAnchor() : 0.0f;
  if (world == nullptr) return camera_y_extent - top;  // bound without a match: the configured extent
  auto& cams = world->GetFilter<CameraComponent>();
  // A match that has no camera entity yet gets a fixed value, with no anchor taken off.
  if (cams.Count() == 0) return 1.0f;
  CameraComponent* cam = world->TryGet<CameraComponent>(cams.GetEntity(0));
  engine::Camera* c = cam ? cam->camera2d.get() : nullptr;
  return (c ? c->orthographicSize : camera_y_extent) - top;
}

// Finds the camera as GetTopAnchorY does but subtracts no anchor, and a match without a camera
// entity gives 0 here instead of 1.
float ViewChildProcessing::GetCameraYExtent() {
  if (world == nullptr) return camera_y_extent;
  auto& cams = world->GetFilter<CameraComponent>();
  if (cams.Count() == 0) return 0.0f;
  CameraComponent* cam = world->TryGet<CameraComponent>(cams.GetEntity(0));
  engine::Camera* c = cam ? cam->camera2d.get() : nullptr;
  return c ? c->orthographicSize : camera_y_extent;
}

// Releases one waiting deck card per call, the last matching record first, by clearing the flag
// that RunAddComboDeck waits on. Three cards waiting for the same field card therefore need three
// calls, which RunPlusCardView spreads over its steps. With no match nothing happens and no sound
// plays.
void ViewChildProcessing::EnableLastAddComboDeck(int32_t field_card_id) {
  if (fieldinfo == nullptr) return;
  auto& table = fieldinfo->GetViewTable<AddComboDeckCardView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    AddComboDeckCardView* rec = table.arr[i].get();
    if (!rec->wait_action || rec->field_card_id != field_card_id) continue;
    rec->wait_action = false;
    Play(SoundName::plus5_1);
    return;
  }
}

bool ViewChildProcessing::IsComboNextExists(int32_t combo_id) {
  return fieldinfo != nullptr && ConsoleEffects::IsComboNextExists(*fieldinfo, combo_id);
}

void ViewChildProcessing::CheckCardPos() {
  if (fieldinfo == nullptr || world == nullptr || world->GetFilter<CameraComponent>().Count() == 0) return;
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  // The size handled last is remembered, so an unchanged screen costs just this comparison per
  // call.
  if (w == scrWidth && h == scrHeigth) return;
  bool seen = false;
  auto& table = fieldinfo->GetViewTable<CardView>();
  for (int32_t i = 0; i < table.Count(); ++i) {
    CardView* cv = table.arr[i].get();
    Transform* tr = GetInitTr(cv);
    if (tr == nullptr) continue;
    seen = true;
    // Cards that started on the field are left where they are; the others go back to their initial
    // point.
    if (cv->init_place != StartCardPlace::field) SetPos(tr, {cv->init_x, cv->init_y});
  }
  // The new size is stored only after at least one card had its object. Otherwise a resize that
  // comes before the cards are created would be marked as done, and the positions would not be
  // corrected on a later call.
  if (!seen) return;
  scrWidth = w;
  scrHeigth = h;
  fieldinfo->CreateBottomCorrect();
}

// Maps a tip key to its tutorial number. The numbers have gaps (tips007 gives 6, tips008 gives 9),
// so they can't be computed from the key. An unknown key gives 0.
int32_t ViewChildProcessing::GetTutorilByTipsBaloonKey(const std::string& key) {
  static const std::pair<const char*, int32_t> map[] = {{"tips003", 2},  {"tips004", 3},  {"tips005", 4},
                                                        {"tips006", 5},  {"tips007", 6},  {"tips008", 9},
                                                        {"tips009", 10}, {"tips010", 11}, {"tips011", 12},
                                                        {"tips012", 15}, {"tips013", 16}};
  for (const auto& [k, v] : map)
    if (key == k) return v;
  return 0;
}

// ---------------------------------------------------------------- coin chip and suit icons

void ViewChildProcessing::RunFieldCoinsChain() {
  auto& table = fieldinfo->GetViewTable<FieldCoinsChainView>();
  // Going down from the last index keeps the indexes still to be visited valid when Remove takes
  // the current record out. The other runners walk their tables the same way.
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    FieldCoinsChainView* rec = table.arr[i].get();
    if (!rec->init) {
      rec->curtmwait += dtTime;
      if (rec->curtmwait < rec->tmwait) continue;
      Transform* tr = CreateCanvasGO(res.coins_cardobj);
      if (tr == nullptr) engine::Log::Error("view: coins chip template missing");
      // The last argument is true where the runner created the object itself, and false where it
      // borrows a card's object or binds none. With a missing template the record still counts
      // down its second and leaves the table.
      BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      SetLabel(tr, "Card/Text", rec->value);
      SetCanvasPos(tr, FieldToCanvas(rec->from));
      rec->curtmmove = 0.0f;
      rec->init = true;
    }
    // A record initialised above gets this frame's time as well, so the one second on screen
    // starts in the frame the chip appears.
    rec->curtmmove += dtTime;
    if (rec->curtmmove > 1.0f) Remove(rec);
  }
}

namespace {
// The interface's world point over a field point: the screen point itself on an overlay canvas.
Vector3 FieldPointOnInterface(Transform* fieldtr, Transform* canvastr, Vector2 p) {
  // The point is local to the field, so the field's own shift and scale are applied here. Without
  // a field transform it is taken as a world point.
  const Vector3 world = fieldtr ? fieldtr->TransformPoint(Vector3(p.x, p.y, 0.0f)) : Vector3(p.x, p.y, 0.0f);
  // A scene search by name, which is why the suit runner asks for this point once, when the icon
  // is made, and keeps the result in its Bind.
  engine::GameObject* cam_go = engine::GameObject::Find("Camera2d");
  engine::Camera* cam = cam_go ? cam_go->GetComponent<engine::Camera>() : nullptr;
  engine::Canvas* root = nullptr;
  // The loop goes on to the top of the hierarchy and overwrites root on the way, so the outermost
  // canvas wins over nested ones. It is the outermost canvas whose render mode decides the mapping
  // below.
  for (Transform* t = canvastr; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<engine::Canvas>()) root = c;
  if (cam == nullptr || root == nullptr) return world;
  const Vector3 screen = cam->WorldToScreenPoint(world);
  if (root->renderMode == engine::RenderMode::ScreenSpaceOverlay) return {screen.x, screen.y, 0.0f};
  const engine::Camera* ui = root->renderCamera();
  return ui ? ui->ScreenToWorldPoint(screen) : world;
}

// The sprite numbers do not follow the order of the cases. A suit without an icon gives null, and
// the caller then leaves the template's own picture in place.
const char* SuitBigSprite(SuitType s) {
  switch (s) {
    case SuitType::heart: return "SuitBig_1";
    case SuitType::diamonds: return "SuitBig_3";
    case SuitType::spades: return "SuitBig_4";
    case SuitType::clubs: return "SuitBig_2";
    default: return nullptr;
  }
}
}  // namespace

// The suit icon of a combo flies from the taken card to its point on the console; the undo flies it
// back, shrinking to nothing. Either then waits a second before the record goes.
template <class Rec>
void ViewChildProcessing::RunFlyComboSuitTable(bool undo) {
  auto& table = fieldinfo->GetViewTable<Rec>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    Rec* rec = table.arr[i].get();
    if (!rec->init) {
      rec->curtmwait += dtTime;
      if (rec->curtmwait < rec->tmwait) continue;
      Transform* tr = CreateCanvasGO(res.fly_suitobj);
      if (tr == nullptr) engine::Log::Error("view: suit icon template missing");
      Bind& b = BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      if (Transform* img = tr ? tr->Find("Image") : nullptr)
        if (auto* im = img->gameObject().GetComponent<engine::Image>())
          if (const char* name = SuitBigSprite(rec->suit_type)) im->sprite = ui_sprite_cache ? ui_sprite_cache(name) : nullptr;
      const Vector3 at = FieldPointOnInterface(fieldtr, canvastr, rec->field_pos);
      IEffectConsole* c = EffectConsole();
      const Vector3 point = c ? c->PointWorldPos(rec->combo_count, rec->point_count) : Vector3();
      // v[0] is the start and v[1] the end, both as world points; the undo swaps them. They are
      // fixed here, so a console that moves during the flight does not bend the path.
      b.v[0] = undo ? Vector2{point.x, point.y} : Vector2{at.x, at.y};
      b.v[1] = undo ? Vector2{at.x, at.y} : Vector2{point.x, point.y};
      // World position, not SetCanvasPos, because both ends are already world points of the
      // interface.
      if (tr) tr->SetPosition(Vector3(b.v[0].x, b.v[0].y, 0.0f));
      rec->iswait_end = false;
      rec->init = true;
    }
    Bind* b = FindBind(rec);
    if (b == nullptr) {
      Remove(rec);
      continue;
    }
    Transform* tr = GetTr(rec);
    rec->curtmmove += dtTime;
    if (!rec->iswait_end) {
      // The comparison comes before the division, so a tmmove of zero goes straight to the end
      // point instead of dividing by zero.
      const bool flying = rec->curtmmove < rec->tmmove;
      const float t = flying ? rec->curtmmove / rec->tmmove : 1.0f;
      // The forward flight backs away before it shoots to the console; the undo overshoots the
      // card and settles back on it. The last step uses the stored end point, so no rounding is
      // left over.
      const Vector2 p = flying ? Arc(b->v[0], b->v[1], t, undo ? Easing::EaseOutBack : Easing::EaseInBack) : b->v[1];
      if (tr) {
        tr->SetPosition(Vector3(p.x, p.y, 0.0f));
        // A quarter of the way through the undo the icon has 0.75 of its size, and at the end it
        // has none, so it can't be seen during the wait that follows.
        if (undo) SetScale(tr, 1.0f - t, 1.0f - t);
      }
      if (flying) continue;
      // The same two fields now time the one-second wait. Resetting curtmmove drops the flight's
      // time, and iswait_end sends the next frames past the flight code to the final check.
      rec->tmmove = 1.0f;
      rec->curtmmove = 0.0f;
      rec->iswait_end = true;
      continue;
    }
    if (rec->curtmmove >= rec->tmmove) Remove(rec);
  }
}

void ViewChildProcessing::RunFlyComboSuit() { RunFlyComboSuitTable<FlyComboSuitView>(false); }

void ViewChildProcessing::RunFlyComboSuitUndo() { RunFlyComboSuitTable<FlyComboSuitUndoView>(true); }

// ---------------------------------------------------------------- flying coins

// Coin frames advance on their own clock (16 wraps to 1); the coin grows from its start scale first.
template <class Rec>
bool ViewChildProcessing::CoinFrameAndScale(Rec* rec) {
  Transform* tr = GetTr(rec);
  rec->curtmcoins += dtTime;
  if (rec->curtmcoins > rec->tmcoins) {
    // Set to zero rather than reduced by tmcoins, so at most one coin frame passes per call,
    // however long the game frame was.
    rec->curtmcoins = 0.0f;
    rec->coins_index = rec->coins_index >= 16 ? 1 : rec->coins_index + 1;
    if (auto* img = tr ? tr->gameObject().template GetComponent<engine::Image>() : nullptr)
      img->sprite = coins_sprite_cache ? coins_sprite_cache(Velk::Utilites::WindowMgr::GetCoinsSpriteName(rec->coins_index))
                                       : nullptr;
  }
  rec->curtmscale += dtTime;
  // True means the coin is still growing. RunCoinFlight then skips the move, so flight time does
  // not start until tmscale has passed. With a start scale of 0.2 and half of tmscale gone, the
  // scale is 0.6.
  if (rec->curtmscale < rec->tmscale) {
    float t = rec->curtmscale / rec->tmscale;
    SetScale(tr, Lerp(rec->start_scale.x, 1.0f, t), Lerp(rec->start_scale.y, 1.0f, t));
    return true;
  }
  // Sets the exact full size, since the last growing frame usually stops a little short of it.
  SetScale(tr, 1.0f, 1.0f);
  return false;
}

namespace {
// A random point in the unit circle times a random length gives an offset of at most 150.
// Multiplying the two draws gathers the coins towards the middle instead of spreading them evenly.
Vector2 RandomOffset() {
  Vector2 d = engine::Random::insideUnitCircle();
  return d * engine::Random::Range(0.0f, 150.0f);
}
}  // namespace

// The four coin flights share their life: wait, make the coin, aim it (v[0] to v[1], with its
// sound), let it turn and grow, fly it, land it. `origin` is added to every point (the field root's
// canvas point for the window flights, which fly in the field's space).
template <class Rec, class Aim, class Path>
void ViewChildProcessing::RunCoinFlight(Vector2 origin, Aim aim, Path path, bool chest_on_land) {
  auto& table = fieldinfo->GetViewTable<Rec>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    Rec* rec = table.arr[i].get();
    if (!rec->init) {
      rec->curtmwait += dtTime;
      if (rec->curtmwait < rec->tmwait) continue;
      Transform* tr = CreateCanvasGO(res.flycoinobj);
      if (tr == nullptr) engine::Log::Error("view: flying coin template missing");
      Bind& b = BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      // Must run before the placement below, which reads the v[0] that aim fills in. It is called
      // once per coin, so random offsets and sounds are not repeated during the flight.
      aim(rec, b);
      SetCanvasPos(tr, origin + b.v[0]);
      Resize(tr, 70.0f, 70.0f);
      SetScale(tr, rec->start_scale.x, rec->start_scale.y);
      rec->init = true;
    }
    // The coin stands at its start point while it grows; its frames keep turning both now and in
    // flight.
    if (CoinFrameAndScale(rec)) continue;
    Bind* b = FindBind(rec);
    if (b == nullptr) {
      Remove(rec);
      continue;
    }
    Transform* tr = GetTr(rec);
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      // The path gets a t below 1 here. The landing below uses v[1] directly, so a path function
      // need not hit the target exactly.
      SetCanvasPos(tr, origin + path(b->v[0], b->v[1], rec->curtmmove / rec->tmmove));
      continue;
    }
    SetCanvasPos(tr, origin + b->v[1]);
    // Set for the flights that end in the chest and unset for the two undo flights, which leave
    // it.
    if (chest_on_land)
      if (IEffectConsole* c = EffectConsole()) c->ShowChestCoins();
    Remove(rec);
  }
}

namespace {
// Gives Arc the three-argument form RunCoinFlight expects, with the easing already chosen.
Vector2 ComboArc(Vector2 from, Vector2 to, float t) { return Arc(from, to, t, Easing::EaseInBack); }
}  // namespace

void ViewChildProcessing::RunComboCoinsView() {
  RunCoinFlight<CoinsMoveComboView>(
      Vector2(),
      [this](CoinsMoveComboView* rec, Bind& b) {
        rec->offset_pos = RandomOffset();
        IEffectConsole* c = EffectConsole();
        // The order of the tests matters when several flags are set: the start move goes first,
        // then the stars, the custom point, and last the combo picture.
        if (rec->is_start_move) {
          // The chest's place is a constant of the console, which the editor moves left.
          const float shift = editor_open ? -GameEditorPosComponent::delta_console_x : 0.0f;
          // The chest constant is measured from the top anchor, so the anchor's y is added to
          // reach a canvas point. The random offset scatters the coins around it.
          b.v[0] = GameConsole::GetChestPos() + rec->offset_pos + Vector2(shift, GetTopAnchorY());
          Play(SoundName::coins);
        } else if (rec->is_star1_move || rec->is_star2_move || rec->is_star3_move) {
          // The lowest star whose flag is set is taken. Star coins start exactly on the star,
          // without the random offset.
          int32_t star = rec->is_star1_move ? 1 : rec->is_star2_move ? 2 : 3;
          b.v[0] = ToCanvas(c ? c->StarWorldPos(star) : Vector3());
          Play(SoundName::coins4);
        } else if (rec->custom_move) {
          // start_pos is used as a canvas point as it stands, so whoever fills the record must not
          // give a world point.
          b.v[0] = {rec->start_pos.x, rec->start_pos.y};
          Play(SoundName::coins);
        } else {
          // The default case plays no sound; the coins appear scattered around the combo picture.
          b.v[0] = ToCanvas(c ? c->ComboImgWorldPos() : Vector3()) + rec->offset_pos;
        }
        // Every branch ends at the chest, whose world point is asked for when the coin is made and
        // then stays fixed for that coin.
        b.v[1] = ToCanvas(c ? c->ChestWorldPos() : Vector3());
      },
      ComboArc, true);
}

void ViewChildProcessing::RunComboCoinsUndoView() {
  RunCoinFlight<CoinsMoveComboUndoView>(
      Vector2(),
      [this](CoinsMoveComboUndoView* rec, Bind& b) {
        rec->offset_pos = RandomOffset();
        IEffectConsole* c = EffectConsole();
        b.v[0] = ToCanvas(c ? c->ChestWorldPos() : Vector3());
        // The way back runs from the chest to the star or, by default, to the combo picture. A
        // start move shares the combo picture as its target and differs just in having a sound.
        if (rec->is_star1_move || rec->is_star2_move || rec->is_star3_move) {
          int32_t star = rec->is_star1_move ? 1 : rec->is_star2_move ? 2 : 3;
          b.v[1] = ToCanvas(c ? c->StarWorldPos(star) : Vector3());
          Play(SoundName::coins4);
        } else {
          b.v[1] = ToCanvas(c ? c->ComboImgWorldPos() : Vector3());
          if (rec->is_start_move) Play(SoundName::coins);
        }
      },
      ComboArc, false);
}

// Coins between a window and the console fly in the field's space: every point is placed at the
// canvas point of the field root plus the point, so the flight starts where the coin was put.
void ViewChildProcessing::RunComboCoinsWndView() {
  // The canvas origin takes a scene search: none for an empty table, the usual frame.
  if (fieldinfo->GetViewTable<CoinsMoveComboWndView>().Count() == 0) return;
  RunCoinFlight<CoinsMoveComboWndView>(
      CanvasOrigin(),
      [this](CoinsMoveComboWndView* rec, Bind& b) {
        // start_pos is a field point. RunCoinFlight adds the canvas origin when it places the
        // coin, so adding it here would shift the coin twice.
        b.v[0] = rec->start_pos + RandomOffset();
        // The target lies 50 above the top anchor: with the anchor at 500 the coin flies to y 550.
        b.v[1] = {GameConsole::GetChestPos().x, GetTopAnchorY() + 50.0f};
      },
      [this](Vector2 from, Vector2 to, float t) { return CoinsWndFieldPoint(from, to, t, false); }, true);
}

void ViewChildProcessing::RunComboCoinsUndoWndView() {
  // The canvas origin takes a scene search: none for an empty table, the usual frame.
  if (fieldinfo->GetViewTable<CoinsMoveUndoWndView>().Count() == 0) return;
  RunCoinFlight<CoinsMoveUndoWndView>(
      CanvasOrigin(),
      [this](CoinsMoveUndoWndView* rec, Bind& b) {
        // The reverse of the window flight: the same point above the top anchor is now the start,
        // and the coin returns to to_pos exactly, with no random offset.
        b.v[0] = {GameConsole::GetChestPos().x, GetTopAnchorY() + 50.0f};
        b.v[1] = rec->to_pos;
      },
      [this](Vector2 from, Vector2 to, float t) { return CoinsWndFieldPoint(from, to, t, true); }, false);
}

// ---------------------------------------------------------------- special cards

void ViewChildProcessing::RunAddComboDeck() {
  constexpr const char* kNoCard = "cant find CardView RunAddComboDeck";
  auto& table = fieldinfo->GetViewTable<AddComboDeckCardView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    AddComboDeckCardView* rec = table.arr[i].get();
    // Looked up again in each frame instead of being kept, because the card can be removed while
    // its record is still waiting.
    BaseCardView* cv = GetCardView(rec->card, rec->card_id);
    Transform* tr = GetInitTr(cv);
    if (!rec->init) {
      if (tr == nullptr) {
        engine::Log::Error(kNoCard);
        Remove(rec);
        continue;
      }
      // The extra 150 draws the card above the deck on its first leg. The order falls back to the
      // deck's own once that leg ends.
      SetObjDepth(cv, rec->depth + 150);
      // Cut short (an undo empties the table), the card is shown again in its deck slot.
      Bind& b = BindRec(rec, &tr->gameObject(), false);
      b.restore = Bind::Restore::show_at;
      b.rx = rec->card_pos.x;
      b.ry = rec->card_pos.y;
      // The same depth the finished first leg sets below, so an interrupted card ends up at the
      // order it would have reached.
      b.i[0] = rec->depth * Velk::Utilites::MatchMgr::CartDeltaDepth();
      SetPos(tr, rec->from);
      tr->gameObject().SetActive(false);  // hidden until released
      rec->init = true;
    }
    // The delay tmwait starts counting after EnableLastAddComboDeck has released the record, so
    // the time spent waiting for the release is not taken off it.
    if (rec->wait_action) continue;
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    if (tr == nullptr) {
      engine::Log::Error(kNoCard);
      Remove(rec);
      continue;
    }
    // The card is shown in its first moving frame, just before it is placed. The test holds again
    // when the second leg starts from zero, but by then the card is already active.
    if (rec->curtmmove < 0.001f) tr->gameObject().SetActive(true);
    rec->curtmmove += dtTime;
    float t = Ratio(rec->curtmmove, rec->tmmove);
    if (!rec->isdown) {
      if (rec->curtmmove < rec->tmmove) {
        SetPos(tr, Arc(rec->from, rec->to, t, Easing::EaseInBack));
        continue;
      }
      SetPos(tr, rec->to);
      // The second leg reuses the record: from the end of the first leg straight down to card_pos
      // in 0.3 seconds. The lower order is set before the slide, so the card goes into its slot
      // among its neighbours instead of over them.
      rec->isdown = true;
      rec->from = rec->to;
      rec->tmmove = 0.3f;
      rec->curtmmove = 0.0f;
      SetObjDepth(cv, rec->depth * Velk::Utilites::MatchMgr::CartDeltaDepth());
      continue;
    }
    if (rec->curtmmove < rec->tmmove) {
      SetPos(tr, Lerp(rec->from, rec->card_pos, t));
      continue;
    }
    SetPos(tr, rec->card_pos);
    if (rec->card == CardType::wild) Play(SoundName::wild);
    // Copied before Remove, after which the record must not be read. CheckDeckDepth then runs with
    // the finished record already gone from the table.
    const int32_t id = rec->card_id, depth = rec->depth;
    Remove(rec);
    fieldinfo->CheckDeckDepth(id, depth);
  }
}

// Three states: 0 flies the card to the middle of the field, 1 deals one deck card per step, 2
// fades it out.
void ViewChildProcessing::RunPlusCardView() {
  auto& table = fieldinfo->GetViewTable<ShowPlusCardView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    // Work done inside the loop, such as ClearViews, may shorten the table, so the index is
    // checked again before it is used.
    if (i >= table.Count()) continue;
    ShowPlusCardView* rec = table.arr[i].get();
    rec->curtmwaitmove += dtTime;
    if (rec->curtmwaitmove < rec->tmwaitmove) continue;
    const int32_t cards = static_cast<int32_t>(rec->create_card_arr.size());
    bool landed_now = false;
    if (!rec->init) {
      rec->tmmove = 0.5f;
      rec->curtmmove = 0.0f;
      Transform* tr = CreateFieldGO(res.flypluscardobj);
      if (tr == nullptr) engine::Log::Error("view: plus card template missing");
      BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      if (rec->move_from_top) rec->from = {0.0f, GetTopAnchorY() - 100.0f};
      SetPos(tr, rec->from);
      if (engine::SpriteRenderer* num = RendererAt(tr, "Body/Number"))
        SetSprite(num, Velk::Utilites::MatchMgr::GetPlusCardNumberSpriteName(cards));
      Trigger(AnimOf(tr), "Start");
      // The model never fills this record's depth; a recycled record would carry (and lift again)
      // the last one, so the card flies at the fixed order of flying cards.
      RaiseOrders(tr, 150, sprite_scratch);
      rec->SetDepth(150);
      rec->init = true;
      // The field card disappears as its flying copy appears. A negative id means there is no
      // field card to clear.
      if (rec->field_card_id >= 0) fieldinfo->ClearViews(rec->field_card_id);
    }
    Transform* tr = GetTr(rec);
    engine::Animator* anim = AnimOf(tr);
    if (rec->state == 0) {
      rec->curtmmove += dtTime;
      if (rec->curtmmove < rec->tmmove) {
        SetPos(tr, Lerp(rec->from, Vector2(), rec->curtmmove / rec->tmmove));
        continue;
      }
      SetPos(tr, Vector2());
      rec->tmmove = 0.0f;
      rec->curtmmove = 0.0f;
      Untrigger(anim, "Start");
      rec->state = 1;
      // Dealing starts in the landing frame itself: tmmove is 0 and the flag keeps this frame's
      // time from being added twice, so the first step below runs at once.
      landed_now = true;
      // The deck cards are requested before state 1 runs, because that state releases waiting
      // records and would otherwise find none for the first step.
      fieldinfo->AddDecCard(rec->field_card_id, rec->create_card_arr, CardType::none, 0.0f);
      Play(SoundName::plus5);
    }
    if (rec->state == 1) {
      if (!landed_now) rec->curtmmove += dtTime;
      if (rec->curtmmove < rec->tmmove) continue;
      rec->curtmmove = 0.0f;
      // With three cards and a count from zero, landing makes it 1 and shows 2 left. Half a second
      // later it is 2 with 1 left, then 3 with the number hidden. The fourth step is past the last
      // card and starts the fade.
      ++rec->curcount;
      EnableLastAddComboDeck(rec->field_card_id);
      if (rec->curcount <= cards) {
        Trigger(anim, "Create");
        rec->tmmove = 0.5f;
        engine::SpriteRenderer* num = RendererAt(tr, "Body/Number");
        const int32_t left = cards - rec->curcount;
        // Nothing left means no number, so the renderer is switched off rather than given a sprite
        // for zero.
        if (num) num->gameObject().SetActive(left > 0);
        if (left > 0) SetSprite(num, Velk::Utilites::MatchMgr::GetPlusCardNumberSpriteName(left));
      } else {
        // The fade gets a full second before the record and its object go.
        rec->tmmove = 1.0f;
        Untrigger(anim, "Create");
        Trigger(anim, "Fade");
        rec->state = 2;
      }
      continue;
    }
    rec->curtmmove += dtTime;
    if (rec->curtmmove >= rec->tmmove) Remove(rec);
  }
}

// The real wild card is already in the deck but stays hidden while a flying copy plays the scene.
// At the end the copy lands on the slot and the real card is switched on in its place.
void ViewChildProcessing::RunWildCardView() {
  constexpr const char* kNoCard = "cant find CardView RunWildCardView";
  auto& table = fieldinfo->GetViewTable<ShowWildCardView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    if (i >= table.Count()) continue;
    ShowWildCardView* rec = table.arr[i].get();
    if (!rec->disable_deck_card) {
      BaseCardView* cv = GetCardView(rec->card, rec->card_id);
      Transform* ctr = GetInitTr(cv);
      if (ctr == nullptr) {
        // A deck card appended this frame gets its object in the next frame's first step.
        if (cv != nullptr && cv->active && !cv->init) continue;
        engine::Log::Error(kNoCard);
        Remove(rec);
        continue;
      }
      // Hidden before the start delay is counted, or the card would be seen in the deck before its
      // copy arrives. The flag keeps this from being repeated.
      ctr->gameObject().SetActive(false);
      rec->disable_deck_card = true;
    }
    rec->curtmwaitmove += dtTime;
    if (rec->curtmwaitmove < rec->tmwaitmove) continue;
    if (!rec->init) {
      rec->tmmove = 0.5f;
      rec->curtmmove = 0.0f;
      if (rec->move_from_top) rec->from = {0.0f, GetTopAnchorY() - 100.0f};
      Transform* tr = CreateFieldGO(res.flywildcardobj);
      if (tr == nullptr) engine::Log::Error("view: wild card template missing");
      Bind& b = BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      b.v[0] = Vector2();  // the flight's target
      SetPos(tr, rec->from);
      Trigger(AnimOf(tr), "Start");
      RaiseOrders(tr, rec->card_depth + 150, sprite_scratch);
      b.i[0] = rec->card_depth + 150;  // the orders' current lift
      rec->SetDepth(rec->card_depth + 150);
      rec->init = true;
      if (rec->field_card_id >= 0) fieldinfo->ClearViews(rec->field_card_id);
    }
    Bind* b = FindBind(rec);
    if (b == nullptr) {
      Remove(rec);
      continue;
    }
    Transform* tr = GetTr(rec);
    engine::Animator* anim = AnimOf(tr);
    rec->curtmmove += dtTime;
    // Computed once, after this frame's time is added, and used by all the states. A state that
    // ends resets curtmmove, so the next one starts from zero in the next frame.
    const bool done = rec->curtmmove >= rec->tmmove;
    switch (rec->state) {
      case 0:
        if (!done) {
          SetPos(tr, Lerp(rec->from, b->v[0], rec->curtmmove / rec->tmmove));
          break;
        }
        SetPos(tr, b->v[0]);
        // The old target has to be saved as the new start before v[0] is overwritten. The next
        // target is one and a half card heights above the slot: 300 above it for a card 200 high.
        rec->from = b->v[0];
        b->v[0] = rec->card_pos + Vector2(0.0f, 1.5f * Velk::Utilites::MatchMgr::GetDefaultCardSize().y);
        // Used by state 1, which moves nothing and just holds the card for 0.15 seconds before the
        // Create trigger.
        rec->tmmove = 0.15f;
        rec->curtmmove = 0.0f;
        Untrigger(anim, "Start");
        rec->state = 1;
        break;
      case 1:
        if (!done) break;
        Trigger(anim, "Create");
        rec->tmmove = 0.5f;
        rec->curtmmove = 0.0f;
        rec->state = 2;
        Play(SoundName::purpl);
        break;
      case 2:
        if (!done) break;
        Trigger(anim, "Fade");
        // The time for the next leg: the card starts towards the deck while its Fade animation
        // plays, not after it.
        rec->tmmove = 0.5f;
        rec->curtmmove = 0.0f;
        rec->state = 3;
        break;
      default: {
        const float t = Ratio(rec->curtmmove, rec->tmmove);
        if (!rec->isdown) {
          if (!done) {
            SetPos(tr, Arc(rec->from, b->v[0], t, Easing::EaseInBack));
            break;
          }
          SetPos(tr, b->v[0]);
          rec->isdown = true;
          rec->from = b->v[0];
          rec->tmmove = 0.3f;
          rec->curtmmove = 0.0f;
          // Lowers the copy to its slot's order before the last slide. If CartDeltaDepth were 10,
          // a card at depth 4 would go from a lift of 154 to 40, so the orders change by -114.
          const int32_t d = rec->card_depth * Velk::Utilites::MatchMgr::CartDeltaDepth();
          RaiseOrders(tr, d - b->i[0], sprite_scratch);
          b->i[0] = d;
          rec->SetDepth(d);
          break;
        }
        if (!done) {
          SetPos(tr, Lerp(rec->from, rec->card_pos, t));
          break;
        }
        SetPos(tr, rec->card_pos);
        Play(SoundName::wild);
        // The real card is switched on in the same frame the copy is removed, so the slot is not
        // empty for a frame. If the card has gone meanwhile, there is nothing to show.
        if (Transform* ctr = GetInitTr(GetCardView(rec->card, rec->card_id))) ctr->gameObject().SetActive(true);
        Remove(rec);
      }
    }
  }
}

// State 0 brings the card to the centre, 1 starts the coins in a single frame, 2 holds for two
// seconds, and 3 fades. The card lives on the canvas, so field points are converted before use.
void ViewChildProcessing::RunJackpotCardView() {
  auto& table = fieldinfo->GetViewTable<ShowJackpotCardView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    if (i >= table.Count()) continue;
    ShowJackpotCardView* rec = table.arr[i].get();
    rec->curtmwaitmove += dtTime;
    if (rec->curtmwaitmove < rec->tmwaitmove) continue;
    if (!rec->init) {
      rec->tmmove = 0.5f;
      rec->curtmmove = 0.0f;
      Transform* tr = CreateCanvasGO(res.flyjackpotcardobj);
      if (tr == nullptr) engine::Log::Error("view: jackpot card template missing");
      Bind& b = BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      // Both ends are converted once, at the start, and the flight then runs in canvas coordinates
      // without further camera lookups.
      b.v[1] = CanvasOrigin();
      b.v[0] = FieldToCanvas(rec->move_from_top ? Vector2(0.0f, GetTopAnchorY() - 100.0f) : rec->from);
      SetCanvasPos(tr, b.v[0]);
      SetLabel(tr, "Center/Text", rec->coins_count);
      Play(SoundName::jackpotapper);
      rec->init = true;
      if (rec->field_card_id >= 0) fieldinfo->ClearViews(rec->field_card_id);
    }
    Bind* b = FindBind(rec);
    if (b == nullptr) {
      Remove(rec);
      continue;
    }
    Transform* tr = GetTr(rec);
    Transform* card_tr = tr ? tr->Find("Card") : nullptr;
    engine::Animator* anim = AnimOf(tr);
    // Handled before the time is added and left in the same frame, so the coins are created once
    // and the hold starts from exactly zero.
    if (rec->state == 1) {
      Trigger(anim, "Start");
      // The coins leave from the card, which stands at the field root.
      fieldinfo->CreateComboCoinsWnd(0.0f, 0.0f, 1.5f);
      fieldinfo->CreateConsoleCoinsViewWnd(rec->coins_count, 2.5f);
      fieldinfo->CreateConsoleChest(2.3f);
      rec->tmmove = 2.0f;
      rec->curtmmove = 0.0f;
      rec->state = 2;
      Play(SoundName::coinsappear);
      continue;
    }
    rec->curtmmove += dtTime;
    const bool done = rec->curtmmove >= rec->tmmove;
    if (rec->state == 0) {
      const float t = Ratio(rec->curtmmove, rec->tmmove);
      SetCanvasPos(tr, Lerp(b->v[0], b->v[1], t));
      // The card child grows from normal to double size on the way, while the root's scale stays
      // untouched.
      SetScale(card_tr, 1.0f + t, 1.0f + t);
      if (done) rec->state = 1;
    } else if (rec->state == 2) {
      if (!done) continue;
      Untrigger(anim, "Start");
      Trigger(anim, "Fade");
      rec->tmmove = 1.5f;
      rec->curtmmove = 0.0f;
      rec->state = 3;
    } else if (done) {
      // Reached in state 3, once its 1.5 seconds are over.
      Remove(rec);
    }
  }
}

void ViewChildProcessing::RunAddJackpotCombo() {
  auto& table = fieldinfo->GetViewTable<AddJackpotComboView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    if (i >= table.Count()) continue;
    AddJackpotComboView* rec = table.arr[i].get();
    // This runner moves the jackpot card's own object, not a copy, so without that object there is
    // nothing to play.
    JackpotCardView* cv = fieldinfo->GetView<JackpotCardView>(rec->card_id);
    Transform* tr = GetInitTr(cv);
    if (!rec->init) {
      if (tr == nullptr) {
        engine::Log::Error("cant find CardView RunAddJackpotCombo");
        Remove(rec);
        continue;
      }
      BindRec(rec, &tr->gameObject(), false);
      // Replaces whatever start the record carried. The card is placed at the top before the delay
      // is counted, so it waits there instead of at its field position.
      rec->from = {0.0f, GetTopAnchorY() - 100.0f};
      SetPos(tr, rec->from);
      rec->iswnd_wait = false;
      rec->init = true;
    }
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    rec->curtmmove += dtTime;
    if (!rec->iswnd_wait) {
      if (rec->curtmmove < rec->tmmove) {
        // x and y both follow the curve here, unlike in Arc, so the card overshoots along the
        // straight line to its target and comes back.
        SetPos(tr, rec->from + (rec->to - rec->from) * Easing::EaseOutBack(rec->curtmmove / rec->tmmove));
        continue;
      }
      SetPos(tr, rec->to);
      // A pause of 0.4 seconds with the card at rest before the window opens over it.
      rec->tmmove = 0.4f;
      rec->curtmmove = 0.0f;
      rec->iswnd_wait = true;
      continue;
    }
    if (rec->curtmmove < rec->tmmove) continue;
    IEffectConsole* c = EffectConsole();
    if (c == nullptr || !c->ShowJackpotWnd(rec->coins_count)) engine::Log::Error("jackpot: window could not be shown");
    // The id outlives the record. The record goes first because its Bind borrows the card's
    // object; then the view goes, and last the card itself.
    const int32_t id = rec->card_id;
    Remove(rec);
    fieldinfo->RemoveView<JackpotCardView>(id);
    fieldinfo->RemoveCard(id);
  }
}

// ---------------------------------------------------------------- bomb and fall

Vector2 ViewChildProcessing::BombCentre(const CardBombModifierView* mod, Transform* mtr) const {
  // The body's offset is turned by the card's angle and added to the card's point. An offset of
  // (0, 50) at 90 degrees becomes (-50, 0), so a card at (100, 200) has its bomb at (50, 200).
  // Without a Body child the card's own point is the result.
  Vector2 off;
  if (Transform* body = mtr ? mtr->Find("Body") : nullptr) off = {body->localPosition().x, body->localPosition().y};
  const float r = mod->init_angle * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {mod->init_x + off.x * c - off.y * s, mod->init_y + off.x * s + off.y * c};
}

void ViewChildProcessing::RunBombChangeCount() {
  auto& table = fieldinfo->GetViewTable<CardBombChangeCount>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    if (i >= table.Count()) continue;
    CardBombChangeCount* rec = table.arr[i].get();
    if (!rec->init) {
      CardBombModifierView* mod = fieldinfo->GetView<CardBombModifierView>(rec->card_id);
      Transform* mtr = GetTr(mod);
      if (mtr == nullptr) {
        // A bomb that is already gone is normal here, so the record is dropped without a log
        // entry.
        Remove(rec);
        continue;
      }
      Bind& b = BindRec(rec, nullptr, false);
      b.f[0] = 0.0f;  // tmdel
      b.f[1] = 0.0f;  // curtmdel
      // The counter can arrive below zero; the sprite name is then asked for zero.
      SetSprite(RendererAt(mtr, "Body/Number"), Velk::Utilites::MatchMgr::GetBombCardSpriteName(std::max(rec->newcount, 0)));
      engine::Animator* anim = AnimOf(mtr);
      if (rec->newcount == 1) {
        Trigger(anim, "Count1");
      } else if (rec->newcount == 2) {
        Trigger(anim, "Count2");
      } else if (rec->newcount <= 0) {
        b.f[0] = 1.0f;  // holds the level end while the blast plays
        // The centre is read from the modifier and its transform, so the blast has to be placed
        // before RemoveView takes them away below.
        Effect(res.bomb_splinterobj, BombCentre(mod, mtr));
        Play(SoundName::bomb_blast);
        fieldinfo->RemoveView<CardBombModifierView>(rec->card_id);
      } else {
        Untrigger(anim, "Count1");
        Untrigger(anim, "Count2");
        // Counts of 3 and more clear both low-count triggers first, so one still pending from an
        // earlier change can't fire after this.
        Trigger(anim, "ChangeCount");
      }
      rec->init = true;
    }
    Bind* b = FindBind(rec);
    if (b == nullptr) {
      Remove(rec);
      continue;
    }
    b->f[1] += dtTime;
    // With a hold of 0 the record goes in the same frame it was set up; the blast keeps it for
    // about a second.
    if (b->f[1] >= b->f[0]) Remove(rec);
  }
}

void ViewChildProcessing::RunBombBreak() {
  auto& table = fieldinfo->GetViewTable<CardBombModBreakView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    if (i >= table.Count()) continue;
    CardBombModBreakView* rec = table.arr[i].get();
    if (!rec->init) {
      CardBombModifierView* mod = fieldinfo->GetView<CardBombModifierView>(rec->card_id);
      Transform* mtr = GetTr(mod);
      if (mtr == nullptr) {
        Remove(rec);
        continue;
      }
      Transform* tr = CreateFieldGO(res.bombsplinterobj);
      if (tr == nullptr) engine::Log::Error("view: bomb splinters template missing");
      BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      // As with the blast, the splinters are placed before the modifier is removed, because their
      // point is computed from it.
      SetPos(tr, BombCentre(mod, mtr));
      fieldinfo->RemoveView<CardBombModifierView>(rec->card_id);
      rec->init = true;
    }
    rec->curtmmove += dtTime;
    if (rec->curtmmove > rec->tmmove) Remove(rec);
  }
}

// The record has no end of its own: the cards keep falling until the match's tables are emptied.
void ViewChildProcessing::RunCardFallView() {
  auto& table = fieldinfo->GetViewTable<CardFallView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardFallView* rec = table.arr[i].get();
    if (!rec->init) {
      rec->curtmwait += dtTime;
      if (rec->curtmwait < rec->tmwait) continue;
      BaseCardView* cv = GetCardView(rec->card_id);
      Transform* tr = GetInitTr(cv);
      if (tr == nullptr) {
        Remove(rec);
        continue;
      }
      // The card and suit from the record must be in the view before the first turn, when SetObjUp
      // may have to show a face that was hidden until now.
      cv->init_card = rec->init_card;
      cv->init_suit = rec->init_suit;
      // No object is bound, as it belongs to the card's view; the Bind holds just the start point
      // and the side showing.
      Bind& b = BindRec(rec, nullptr, false);
      b.v[0] = {tr->localPosition().x, tr->localPosition().y};  // where the fall starts
      b.b = rec->init_up;                                         // the face shown now
      rec->curtmmove = 0.0f;
      rec->cur_angle = 0.0f;
      rec->init = true;
    }
    // Looked up again on each pass, so a card removed in mid-fall ends its record instead of
    // leaving a dangling pointer.
    BaseCardView* cv = GetCardView(rec->card_id);
    Transform* tr = GetInitTr(cv);
    if (tr == nullptr) {
      Remove(rec);
      continue;
    }
    Bind* b = FindBind(rec);
    if (b == nullptr) {
      Remove(rec);
      continue;
    }
    // Kept from the frame before, because a turn is detected between two angles and not from one.
    const float prev_angle = rec->cur_angle;
    rec->curtmmove += dtTime;
    // The pose comes from the start height and the total time, not from the last position, so
    // small errors do not add up from frame to frame.
    CardFallPose pose = CardFallAt(b->v[0].y, rec->speed, rec->angle_speed, rec->dir, rec->curtmmove);
    rec->cur_angle = pose.angle;
    const Vector3 pos(b->v[0].x, pose.y, tr->localPosition().z);
    // The tilt is a sixth of the spin without its sign: 90 and -90 degrees both tilt by 15. The
    // card's initial angle is kept around z.
    const Vector3 euler(std::fabs(rec->cur_angle) / 6.0f, rec->cur_angle, rec->init_angle);
    tr->SetLocalPosition(pos);
    tr->SetLocalEulerAngles(euler);
    const auto& mods = GetCardModPool(rec->card_id);
    for (MoveView* m : mods) {
      Transform* mt = m->init ? GetTr(m) : nullptr;
      if (mt == nullptr) continue;
      // Modifiers copy the card's x, y and rotation but keep their own z, so they stay in their
      // layer in front of or behind it.
      mt->SetLocalPosition(Vector3(pos.x, pos.y, mt->localPosition().z));
      mt->SetLocalEulerAngles(euler);
    }
    if (!CardFallCrossesTurn(prev_angle, rec->cur_angle)) continue;
    // The side is flipped once per crossing and handed to the card and its modifiers, so a bomb or
    // other mark turns over in the same frame as its card.
    b->b = !b->b;
    SetObjUp(cv, b->b);
    for (MoveView* m : GetCardModPool(rec->card_id))
      if (m->init && GetTr(m)) SetObjUp(m, b->b);
  }
}

// ---------------------------------------------------------------- editor and bot

void ViewChildProcessing::RunEditorUpdateInfo() {
  // However many requests were queued, the labels are refreshed once and the whole table is
  // cleared.
  if (fieldinfo->GetViewTable<EditorUpdateInfoView>().Count() == 0) return;
  if (IEffectConsole* c = EffectConsole()) c->RefreshEditorInfo();
  else RefreshEditorConsole(wndMgr);
  // Done on either path, since RefreshEditorInfo covers just the editor console.
  if (game_console) game_console->SetLabelFieldCardInfo();
  fieldinfo->ClearViewTable<EditorUpdateInfoView>();
}

void ViewChildProcessing::RunBotCardView() {
  auto& table = fieldinfo->GetViewTable<BotCardTapView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    BotCardTapView* rec = table.arr[i].get();
    if (!rec->init) {
      Transform* tr = CreateFieldGO(res.bot_clickobj);
      if (tr == nullptr) engine::Log::Error("view: bot mark template missing");
      Bind& b = BindRec(rec, tr ? &tr->gameObject() : nullptr, true);
      SetPos(tr, rec->pos);
      // The renderers are gathered once and kept in the Bind, so the fade below does not search
      // the object in every frame.
      if (tr) CollectSprites(tr->gameObject(), b.sprites);
      SetAlpha(b.sprites, 1.0f);
      rec->init = true;
    }
    Bind* b = FindBind(rec);
    if (b == nullptr) {
      Remove(rec);
      continue;
    }
    rec->curtmmove += dtTime;
    // After 0.3 of 0.4 seconds the alpha is 0.25. Through Ratio a tmmove of zero gives alpha 0 at
    // once, and the record goes in the same frame.
    SetAlpha(b->sprites, 1.0f - Ratio(rec->curtmmove, rec->tmmove));
    if (rec->curtmmove >= rec->tmmove) Remove(rec);
  }
}

// A plain timer with no object: the record just stays in its table until more than tmmove has
// passed.
void ViewChildProcessing::RunBotTapWait() {
  auto& table = fieldinfo->GetViewTable<BotTapWait>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    BotTapWait* rec = table.arr[i].get();
    rec->curtmmove += dtTime;
    if (rec->curtmmove > rec->tmmove) Remove(rec);
  }
}
