#pragma once
// Plays the field model's view tables once per frame: creates the card and modifier objects, moves,
// turns, fades and breaks them, and removes each record through the model when its animation ends.
// The model's records carry no scene references; this system keeps them beside the records (one
// binding per record) and notices a removal by the record's cleared flags, so records removed by
// the model itself (ClearViews, the end of a match) give their objects back in the next sweep.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "field/GameFieldInfo.h"
#include "framework/core/IEcsChildRunSystem.h"
#include "framework/sound/SoundName.h"
#include "match/console/ConsoleEffects.h"
#include "match/levelend/LevelEndWorld.h"

namespace engine {
class Animator;
class LineRenderer;
class RectTransform;
class SpriteRenderer;
class Sprite;
}  // namespace engine

namespace Velk::Utilites {
class SoundMgr;
class TweenMgr;
class WindowMgr;
}
class IEffectConsole;

// The match's field templates the view playback instantiates (filled from the match's templates).
struct ViewTemplates {
  const engine::GameObject* cardobj = nullptr;
  const engine::GameObject* wild_cardobj = nullptr;
  const engine::GameObject* jackpot_cardobj = nullptr;
  const engine::GameObject* pluscardobj = nullptr;
  const engine::GameObject* carrot_cardobj = nullptr;
  const engine::GameObject* rabbit_cardobj = nullptr;
  const engine::GameObject* icemodobj = nullptr;
  const engine::GameObject* coinsmodobj = nullptr;
  const engine::GameObject* updownmodobj = nullptr;
  const engine::GameObject* coloricemodobj = nullptr;
  const engine::GameObject* bombmodobj = nullptr;
  const engine::GameObject* icesplinersobj = nullptr;
  const engine::GameObject* colorice_black_splinterobj = nullptr;
  const engine::GameObject* colorice_red_splinterobj = nullptr;
  const engine::GameObject* colorice_splinterobj = nullptr;
  const engine::GameObject* coinssplinersobj = nullptr;
  const engine::GameObject* carrot_pairobj = nullptr;
  const engine::GameObject* hit01_splinterobj = nullptr;
  const engine::GameObject* editor_lineobj = nullptr;  // "Field/Card/EditorLine"
  const engine::GameObject* tips_selectobj = nullptr;
  const engine::GameObject* tips_select_noarrow_obj = nullptr;
  const engine::GameObject* tips_backobj = nullptr;
  const engine::GameObject* tips_baloonobj = nullptr;
  const engine::GameObject* tips_arrowobj = nullptr;
  // effects of special cards, bombs, coins and the bot
  const engine::GameObject* bombsplinterobj = nullptr;
  const engine::GameObject* bomb_splinterobj = nullptr;
  const engine::GameObject* flypluscardobj = nullptr;
  const engine::GameObject* flywildcardobj = nullptr;
  const engine::GameObject* flycoinobj = nullptr;         // interface object
  const engine::GameObject* flyjackpotcardobj = nullptr;  // interface object
  const engine::GameObject* bot_clickobj = nullptr;
  const engine::GameObject* coins_cardobj = nullptr;      // "Windows/Element/GameConsole/CoinsCard"
  const engine::GameObject* fly_suitobj = nullptr;        // "Windows/Element/GameConsole/FlyComboSuit"
  // the level end
  const engine::GameObject* levelcomplete_tipobj = nullptr;  // "Windows/ToolTips/LevelComplete"
  const engine::GameObject* saved_cardobj = nullptr;         // "Windows/Element/GameConsole/SavedCard"
};

// What the view playback asks of the in-game console; the console implements it.
class IViewConsole {
 public:
  virtual ~IViewConsole() = default;
  virtual void GameCoinsSync(int32_t value) = 0;
  virtual void GameScoreSync(float value) = 0;
  virtual void SetLabelFieldCardInfo() = 0;
  virtual void ShowWildBooster() = 0;
  // The wild booster's position in world space (the hand row's height follows it).
  virtual engine::Vector3 GetWildWordPosition() = 0;
  // Slides the highlighted console button in for a tutorial step.
  virtual void ShowTipsBtnAct(float /*tmwait*/, TipsGCBtnType /*btn*/) {}
  virtual bool IsOptionsOpen() { return false; }
};

// One step of the run order: the runner's name and the record type it plays.
struct ViewRunStep {
  int step;
  std::string_view runner;
  std::string_view table;
};

class ViewChildProcessing : public IEcsChildRunSystem {
 public:
  using SoundName = Velk::Utilites::SoundName;
  ViewChildProcessing();
  ~ViewChildProcessing() override;

  void Initialize(engine::ecs::World& world) override;
  void InitField() override;
  void Run(float dt) override;

  // Binds the system to one field without a match record (the match's InitField calls it too).
  void BindField(GameFieldInfo* info, engine::Transform* field_root, const ViewTemplates& templates,
                 engine::Transform* canvas_root = nullptr);
  // Gives back every object of every record (owned ones destroyed, borrowed ones restored).
  void ReleaseAll();
  // Takes over the objects another playback of the same field made (the intro's dealt cards).
  void AdoptBinds(ViewChildProcessing& from);

  // The run order, step by step, and the tables taken but not played here.
  static const std::vector<ViewRunStep>& RunOrder();
  static const std::vector<std::string_view>& TablesPlayedElsewhere();

  // ---- shared helpers ----
  virtual void DoBaseView();
  BaseCardView* GetCardView(CardType card, int32_t card_id);
  BaseCardView* GetCardView(int32_t card_id);
  // The scene object bound to a record (null when it has none or it is gone).
  engine::Transform* GetTr(const BaseView* rec) const;
  engine::Transform* GetInitTr(const BaseView* rec) const;  // only for an initialised record
  const std::vector<MoveView*>& GetCardModPool(int32_t card_id);
  void SetCardParam(CardType card, int32_t card_id, float x, float y, float angle, int32_t depth, bool is_up);
  void SetCardModParam(int32_t card_id, float x, float y, float angle, int32_t depth, bool is_up);
  void SetCardModDepth(int32_t card_id, int32_t depth);
  void SetCardModAngle(int32_t card_id, float angle);
  void SetCardModScale(int32_t card_id, float scale);
  void SetCardModScaleX(int32_t card_id, float sx);
  void SetCardModUp(int32_t card_id, bool is_up);
  // Shifts the sorting orders of the record's renderers to the new base and stores it.
  void SetObjDepth(MoveView* rec, int32_t depth);
  void SetObjUp(MoveView* rec, bool is_up);
  engine::Transform* CreateFieldGO(const engine::GameObject* tmpl);
  engine::Transform* CreateCanvasGO(const engine::GameObject* tmpl);
  static SoundName GetSoundMatch(int32_t n);
  void DisableHandCardOnMove();
  int32_t EnableHandCardOnMove();
  // The field camera's orthographic size, read when asked (the screen's shape sets it); without a
  // match world the configured camera_y_extent.
  float GetCameraYExtent();
  float GetBottomAnchorY();
  // ---- helpers of the effect runners ----
  float GetTopAnchorY();
  static float GetWildCardX() { return 370.4f; }
  void EnableLastAddComboDeck(int32_t field_card_id);
  bool IsComboNextExists(int32_t combo_id);
  // Puts the hand, deck and pile cards back at their rows once the screen size changed.
  void CheckCardPos();
  static int32_t GetTutorilByTipsBaloonKey(const std::string& key);
  // Deck-to-hand moves and deck slides; the intro plays them during the deal too.
  void DoDeckMoveView();

  // Set by the match (or a test): the console, the sound manager, the sprite cache, the camera size.
  IViewConsole* game_console = nullptr;
  Velk::Utilites::SoundMgr* soundMgr = nullptr;
  Velk::Utilites::WindowMgr* wndMgr = nullptr;
  // The editor's console, set by the console while it exists: kept in front of a tutorial back it
  // previews, so the designer sees and reaches the console during the preview.
  engine::Ref<engine::Transform> editor_console;
  float editor_shift_x = 0.0f;                  // the field's shift in the editor, in interface units
  bool editor_open = false;                     // an editor component exists (taken each frame)
  // Sprites by name; unset, the match manager's cache of the card atlas answers.
  std::function<engine::Sprite*(std::string_view)> sprite_cache;
  float camera_y_extent = 800.0f;  // the camera size of a view playback that runs without a world
  float select_line_width = 6.0f;
  // What the effect runners read of the console; without it the console's own widgets are asked
  // when game_console is the in-game console.
  IEffectConsole* effect_console = nullptr;
  std::function<engine::Sprite*(std::string_view)> ui_sprite_cache;     // interface sprites
  std::function<engine::Sprite*(std::string_view)> coins_sprite_cache;  // coin animation frames
  int32_t scrWidth = 0, scrHeigth = 0;
  // Every sound asked for in the last Run (tests read it; cleared at the start of each Run).
  std::vector<SoundName> played_sounds;
  // Bound records (tests count them).
  size_t BindingCount() const { return binds.size(); }

  // The console's counters, combos, streak and statistics records; the match sets their console.
  ConsoleEffects console_effects;
  // The end of the level (made in Initialize when the data manager exists); the match binds the
  // host's exit and lose-window hooks.
  Velk::Utilites::WorldLevelEndHost* GetLevelEndHost() { return level_end_host.get(); }
  Velk::Utilites::LevelEndSequence* GetLevelEnd() { return level_end.get(); }
  // What the level end shows (its host's hooks). The tooltip announcing the completed level, in
  // front of the field's interface objects; it hides itself after its 3.5 s.
  void ShowLevelCompleteTooltip(bool show, int32_t level);
  engine::GameObject* GetLevelCompleteTooltip() const { return tooltip.get(); }
  // A deck card left at a win turns into a coin chip that flies to the console's chest; the chip
  // goes with its record.
  void ShowSavedCard(const MoveToScoreView& rec);
  // The hand pile drops out of the screen (a pending flight to the hand is cut to its end first).
  void MoveHandCardDown();
  // A field point as a point of the interface root, through the card-field camera and the screen.
  engine::Vector2 FieldToCanvas(engine::Vector2 field_pos);
  Velk::Utilites::TweenMgr* tweenMgr = nullptr;  // unset, the hand drops at once

  // Card sprite names: the match manager's, which are the card atlas's ("Field/AtlasField").
  static std::string CardUpSpriteName();
  static std::string CardDownSpriteName();
  static std::string SuitSpriteName(SuitType suit);
  static std::string CardSpriteName(CardType card, SuitType suit);
  // Faces of a suit or rank the card generator has not given yet.
  static constexpr const char* kRandomSuitSprite = "SuitRandom";
  static constexpr const char* kRandomRankSprite = "CardNumberRandom";

 protected:
  struct Bind {
    engine::Ref<engine::GameObject> go;
    bool owned = false;
    // show_at: a hidden borrowed card shown again at (rx, ry) with the sorting base i[0] while its own
    // record still holds it.
    enum class Restore : uint8_t { none, pose, fade_full, alpha_to, destroy_pair, show_at } restore = Restore::none;
    float rx = 0, ry = 0, rangle = 0, ralpha = 1;
    std::array<engine::SpriteRenderer*, 3> rend{};  // body, suit, number: the depth-shifted renderers
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;  // faded renderers (they may go first)
    engine::Ref<engine::GameObject> extra;           // an owned effect object (the pair)
    // Per-record scratch the model's records have no room for.
    float f[8] = {};
    int32_t i[2] = {};
    bool b = false;
    engine::Vector2 v[2];
  };

  Bind& BindRec(const BaseView* rec, engine::GameObject* go, bool owned);
  Bind* FindBind(const BaseView* rec);
  void Sweep();
  void ReleaseBind(const BaseView* rec, Bind& b);
  // The live record that owns `go` (other than `except`), if any.
  const BaseView* LiveOwner(const engine::GameObject* go, const BaseView* except) const;
  void Play(SoundName name);
  void SetSprite(engine::SpriteRenderer* sr, const std::string& name);
  void SetAlpha(std::vector<engine::Ref<engine::SpriteRenderer>>& list, float a);
  void CollectSprites(engine::GameObject& go, std::vector<engine::Ref<engine::SpriteRenderer>>& out);
  engine::GameObject* Effect(const engine::GameObject* tmpl, engine::Vector2 pos);

  template <class T>
  void ViewCardTable();
  template <class T>
  void ViewModTable();
  void PrepareCardSprites(BaseCardView* rec, Bind& b, bool face_up);

  void RunCorrectBottom();
  void RunCardDepth();
  void RunConsoleCoinsSync();
  void RunConsoleScoreSync();
  void RunCardPos();
  void RunLevelEnd();
  void TakeEditorShift();
  void RunSavedCardFlights();
  void RunTooltipTime();
  void KeepBalloonClear(engine::Transform* balloon_root, float level_y);
  // Each frame: the console's buttons move (the wild booster slides in after the deal).
  void KeepBalloonsClear();
  // After the level's placement of a balloon: remembers it and keeps the balloon clear.
  void NoteBalloonPlace(const BaseView* rec, engine::Transform* balloon_root);
  void RaiseBalloon(engine::Transform* balloon_root);
  bool CanvasBox(engine::RectTransform& rt, float& left, float& right, float& lo, float& hi);
  // card moves
  void RunEmptyMoveView();
  void RunUndoEmptyMoveView();
  void RunMoveHandView();
  void RunWildMoveHandView();
  void RunMoveHandUndoView();
  void RunMoveChangeView();
  void RunMoveChangeDownView();
  void RunMoveDeckHandTable();
  void RunMoveDeckHandUndoTable();
  template <class Rec>
  void StartDeckArc(Rec* rec, Bind& b);
  template <class Rec>
  bool StepDeckArc(Rec* rec, bool face_up);  // true once the card has landed
  void RunMoveDestroyCardBackUndo();
  void RunMoveDestroyCardFromDeck();
  void RunMoveDestroyCardToHand();
  void RunMoveCardTable();
  void RunMoveHandDeckUpDownTable();
  template <class R>
  void RunSlideTable(bool eased);
  void RunPlus5CardAddMove();
  // breaks
  void RunModUndo();
  void RunIceBreak();
  void RunColorIceBreak();
  void RunCoinsBreak();
  void RunCarrotBreak();
  void RunRabbitBreak();
  void RunCardUpDownModChange();
  // editor
  void RunCardSelect();
  void RunBoxSelect();
  void RunFieldBounds();
  void RunCardSelectPosition();
  void RunBoxSelectPosition();
  void RunDisabledCardDepth();
  void CheckSuitColor();
  engine::LineRenderer* CreateLine(const BaseView* rec);
  // tutorial
  void CloseBtnTips();
  void ViewCardTips();
  void ViewBackTips();
  void ViewBaloonTips();
  void ViewArrowTips();
  void ViewBtnTips();
  void RunBaloonTipsMove();
  void RunArrowTipsMove();
  void RunCardTipsDepth();
  void RunCardTipsBackDepth();
  void RunBackTipsAlpha();
  void RunTipsAct();
  void RunTipsNoClick();
  void RunShowNextTips();
  void RunTipsCardTimer();
  void ShiftTipsDepth(int32_t card_id, int32_t delta);
  void PlaceTipsBody(engine::Transform* root, int32_t anchor, engine::Vector2& pos);
  void SetTipsTexts(engine::Transform* root, const std::string& key);
  engine::LineRenderer* GetLine(const BaseView* rec) const;
  // console coins, combo and special-card effects
  void RunFieldCoinsChain();
  void RunAddComboDeck();
  void RunPlusCardView();
  void RunWildCardView();
  void RunJackpotCardView();
  void RunFlyComboSuitUndo();
  void RunFlyComboSuit();
  void RunAddJackpotCombo();
  void RunComboCoinsView();
  void RunComboCoinsUndoView();
  void RunComboCoinsWndView();
  void RunComboCoinsUndoWndView();
  void RunEditorUpdateInfo();
  void RunBombChangeCount();
  void RunBombBreak();
  void RunCardFallView();
  void RunBotCardView();
  void RunBotTapWait();
  IEffectConsole* EffectConsole();
  engine::Vector2 ToCanvas(engine::Vector3 world);
  engine::Vector2 CanvasOrigin();  // the canvas point of the field root
  static void SetCanvasPos(engine::Transform* tr, engine::Vector2 p);
  engine::Vector2 BombCentre(const CardBombModifierView* mod, engine::Transform* mtr) const;
  template <class Rec>
  void RunFlyComboSuitTable(bool undo);
  template <class Rec>
  bool CoinFrameAndScale(Rec* rec);  // advances the coin frame; true while the coin still grows
  template <class Rec, class Aim, class Path>
  void RunCoinFlight(engine::Vector2 origin, Aim aim, Path path, bool chest_on_land);
  std::shared_ptr<IEffectConsole> own_console;

  template <class T>
  void Remove(T* rec) {
    fieldinfo->RemoveView(rec);
  }
  // The scene object of the card a move record starts on; when the card is gone the record goes,
  // logged with `missing` unless that is null.
  template <class T>
  engine::Transform* StartTrOrDrop(T* rec, const BaseView* cv, const char* missing);
  static engine::Transform* BoundTr(const Bind& b) { return b.go ? &b.go->transform() : nullptr; }
  // Binds a card that fades; a move cut short gives it its full alpha back.
  Bind& BindFading(const BaseView* rec, engine::Transform* tr);
  void SetPos(engine::Transform* tr, engine::Vector2 p);
  void SetAngle(engine::Transform* tr, float angle);
  void SetScale(engine::Transform* tr, float sx, float sy);
  template <class Rec>
  void ShakeStep(Rec* rec, Bind& b, bool with_scale);
  template <class Rec>
  bool BreakIceFlight(Rec* rec, Bind& b, bool color);

  engine::ecs::World* world = nullptr;
  std::unique_ptr<Velk::Utilites::WorldLevelEndHost> level_end_host;
  std::unique_ptr<Velk::Utilites::LevelEndSequence> level_end;
  engine::Ref<engine::GameObject> tooltip;
  float tooltip_left = 0.0f;  // until the tooltip hides itself
  GameFieldInfo* fieldinfo = nullptr;
  engine::Transform* fieldtr = nullptr;
  engine::Transform* canvastr = nullptr;
  ViewTemplates res;
  float dtTime = 0.0f;
  std::unordered_map<const BaseView*, Bind> binds;
  std::unordered_map<const BaseView*, float> shake_dir;  // outlives its binding: a reused shake goes on
  std::vector<MoveView*> tmp_view_pool;
  std::vector<const BaseView*> stale;
  std::vector<engine::SpriteRenderer*> sprite_scratch;
};

// The field intro and outro reuse the playback's helpers and tables.
class ShowFieldChildProcessing : public ViewChildProcessing {
 public:
  void Run(float dt) override;
};
class HideFieldChildProcessing : public ViewChildProcessing {
 public:
  void Run(float dt) override;
};
