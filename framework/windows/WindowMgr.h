/*
 * Declares the manager that other code asks for windows by class, id or name. The templates
 * resolve T through WindowClassOf or WndClassOf, pass on to a plain form and cast the result back
 * to T where an object is returned. Two filters split a window's life, _wndActs for requests and
 * _wnds for live records, and the state calls and queries look at one, the other or both. The
 * session, the markers, the front plane and the blur are records in the same world, while atlases
 * and sprite caches are fields of the manager itself.
 */
#pragma once
// The single entry through which code opens, shows, hides and closes windows and asks about them.
// Every call only writes request or state records; WndProcessing carries them out in its next run.
// Creating a window returns its behaviour at once, so the caller can hand it data before it shows.
// Scans "last first" walk a filter from its newest record to its oldest: the newest record wins.
// Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/DataEnums.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventData.h"
#include "framework/core/BaseMgr.h"
#include "framework/windows/WindowClasses.h"
#include "framework/windows/WndParkedTypes.h"
#include "framework/windows/WndTypes.h"

#include "engine/ecs/Ecs.h"

// The list is passed to ENGINE_ENUM and undefined again right after, so the macro name does not
// leak into files that include this header. A new entry needs a number of its own.
#define WND_EL_ANCHOR_VALUES(X) X(none, 0) X(center, 1) X(left, 2) X(right, 3) X(top, 4) X(bottom, 5)
ENGINE_ENUM(WndElAnchor, int32_t, WND_EL_ANCHOR_VALUES);
#undef WND_EL_ANCHOR_VALUES

namespace Velk::Utilites {

class WindowMgr : public BaseMgr {
 public:
  explicit WindowMgr(engine::ecs::World* world);

  // Callers read these durations through GetWndShowTime and GetHalfTime. The blur has its own 0.4,
  // set where its record is made, and does not follow a change here.
  static constexpr float tmShow = 0.4f;
  static constexpr float tmHalfShow = 0.3f;

  // ---- creation ----
  template <class T>
  T* CreateWindow(WndType wndType) {
    return GetOrCreateWindow<T>(wndType, 0, "");
  }
  // The asset name lets one class open with another template; an empty name falls back to the
  // class name.
  template <class T>
  T* CreateWindow(WndType wndType, const std::string& assetname) {
    return GetOrCreateWindow<T>(wndType, 0, assetname);
  }
  template <class T>
  T* CreateWindow(WndType wndType, uint32_t prevId) {
    return GetOrCreateWindow<T>(wndType, prevId, "");
  }
  // The window starts hidden and needs ShowWindow to appear, but only once it is live: before
  // that, ShowWindow finds no record to change.
  template <class T>
  T* CreateHideWindow(WndType wndType, uint32_t prevId = 0) {
    // The result is null when the kind was refused or the object is not a T, so callers have to
    // check it.
    return dynamic_cast<T*>(CreateHideWindow(WindowClassOf<T>(), wndType, prevId));
  }
  // Reuse happens only for consoles and, while no lockscreen is active, for lockscreens. The other
  // permitted kinds get a new request on each call, so two calls for tips make two windows.
  template <class T>
  T* GetOrCreateWindow(WndType wndType, uint32_t prevId, const std::string& assetname) {
    return dynamic_cast<T*>(GetOrCreateWindow(WindowClassOf<T>(), wndType, prevId, assetname));
  }
  // By class record (the forms above and the by-name start-up requests end here).
  BaseWindow* GetOrCreateWindow(const WindowClassInfo& cls, WndType wndType, uint32_t prevId,
                                const std::string& assetname);
  BaseWindow* CreateHideWindow(const WindowClassInfo& cls, WndType wndType, uint32_t prevId);
  // Makes the request; null (logged) for a kind that is never shown, so that no request waits for ever.
  BaseWindow* CreateWindowCmp(const WindowClassInfo& cls, WndType wndType, uint32_t prevId,
                              const std::string& assetname, WndActComponent** out = nullptr);

  // ---- state requests ----
  void ShowWindow(uint32_t id);
  // The show and hide forms by class act on the newest live window of the class and leave pending
  // requests alone.
  void ShowWindow(WndClass cls);
  // WndClassOf registers T on first use, so even a show, hide or query call can enter a class into
  // the registry.
  template <class T>
  void ShowWindow() {
    ShowWindow(WndClassOf<T>());
  }
  // Hiding does not follow prevId, so the window beneath does not come back as it does on closing.
  void HideWindow(uint32_t id);
  void HideWindow(WndClass cls);
  template <class T>
  void HideWindow() {
    HideWindow(WndClassOf<T>());
  }
  void DestroyWindow(uint32_t id);
  void CloseWindow(uint32_t id);
  // CloseWindow(id) for a window whose BeforeCloseCheck has already allowed it.
  void CloseWindowChecked(uint32_t id);
  // Drops the class's pending requests and closes its newest live window without a check; the window
  // beneath it shows again as with CloseWindow(id).
  void CloseWindow(WndClass cls);
  template <class T>
  void CloseWindow() {
    CloseWindow(WndClassOf<T>());
  }
  // Does nothing when the class has no live window, so a call made while the window is still a
  // request is lost. The object of a request can be reached through GetActWindowObj.
  void SetWndInteractable(WndClass cls, bool interactable);
  template <class T>
  void SetWndInteractable(bool interactable) {
    SetWndInteractable(WndClassOf<T>(), interactable);
  }
  void SetWndToTopSibling(WndClass cls);
  template <class T>
  void SetWndToTopSibling() {
    SetWndToTopSibling(WndClassOf<T>());
  }

  // ---- bulk ----
  bool CloseShowWnd(WndType wndType);
  void CloseActiveWnd(WndType wndType);
  void CloseOpenedWindows();
  // Destroys the objects of the requests too, so a pointer that CreateWindow returned for a
  // request still pending must not be used afterwards.
  void ClearWndAct();
  void ClearWndAct(WndClass cls);
  void ClearAllWnd();

  // ---- queries ----
  bool IsWndExists(WndClass cls);
  template <class T>
  bool IsWndExists() {
    return IsWndExists(WndClassOf<T>());
  }
  bool IsWndExists(WndActType acttype);
  bool IsActWndExists(WndClass cls);
  template <class T>
  bool IsActWndExists() {
    return IsActWndExists(WndClassOf<T>());
  }
  bool IsAnyActWndExists();
  bool IsWndActExists() { return IsAnyActWndExists(); }
  bool IsWndActiveExists(WndType wndType);
  bool IsWndActive(WndClass cls);
  template <class T>
  bool IsWndActive() {
    return IsWndActive(WndClassOf<T>());
  }
  // Loading counts as active, so a window is seen as open before it shows; hide, close and unload
  // do not count.
  static bool IsWndActive(WndActType acttype) { return acttype == WndActType::loading || acttype == WndActType::show; }
  bool IsActiveWindow();
  WndType GetActiveWndType();
  WndClass GetActiveWndSType(WndType wndType);
  uint32_t GetWndActiveId(WndClass cls);
  template <class T>
  uint32_t GetWndActiveId() {
    return GetWndActiveId(WndClassOf<T>());
  }
  WndType GetWndType(uint32_t id);
  WndClass GetWindowType(uint32_t id);
  std::string GetWndName(uint32_t id);
  uint32_t GetPrewWndId(uint32_t id);
  void ClearPrewWndId(uint32_t id);
  BaseWindow* GetWindowObj(WndClass cls);
  template <class T>
  T* GetWindowObj() {
    return dynamic_cast<T*>(GetWindowObj(WndClassOf<T>()));
  }
  BaseWindow* GetWindowObj(uint32_t id);
  BaseWindow* GetWindowObj(const std::string& classname);
  BaseWindow* GetActWindowObj(WndClass cls);
  // Hands out the live record itself, so a write through the pointer changes the window's state
  // directly. Check for null when the id may be unknown.
  WndComponent* GetWndComponent(uint32_t id);
  WndComponent* GetWndComponent(WndClass cls);
  WndActComponent* GetWndActComponent(WndClass cls);
  // Decides what counts as a full window for GetActiveWndType and IsActiveWindow; tips, consoles
  // and lockscreens do not.
  static bool IsWindow(WndType wndType) { return wndType == WndType::window || wndType == WndType::dialog; }
  static bool IsNoScrollWindow(WndType wndType);
  bool IsNoScrollWndExists();
  static std::string GetWndResPath(const std::string& wndname);
  static float GetWndShowTime() { return tmShow; }
  static float GetHalfTime() { return tmHalfShow; }

  // ---- session and markers ----
  WndSessionComponent& GetSessionComponent();
  // Asking creates the session record when there is none, so this query can add an entity to the
  // world.
  bool IsStartInteractive() { return GetSessionComponent().IsInteractive(); }
  void AddWndWait();
  void ClearWndWait();
  void WaitConsole();
  bool IsWaitConsole();
  // Overwrites whatever is stored; passing 0 frees the field for the next request that carries a
  // prevId.
  void SetInitQueueWndId(uint32_t id) { initwmd = id; }
  uint32_t GetInitQueueWndId() const { return initwmd; }
  void SetMainEventSystem(engine::EventSystem* es) { mainES = es; }

  // ---- planes and blur (carried out by WndProcessing) ----
  void ShowFrontPlane(bool enable);
  void ShowBlur3dCam();
  void HideBlur3dCam();

  // ---- tips, main panel, flights (parked records) ----
  void AddBtnTipsCmp(TipsGCBtnType btntype);
  void ClearBtnTipsCmp();
  void AddBtnBoosterCmp(int32_t booster_index, bool isshow, bool show_top_panel);
  void ClearBtnBoosterCmp();
  void AddWaitTips(int32_t nodeId, const std::string& lockey, const std::string& wndName, const std::string& widgetPath);
  bool IsWaitTipsExists(const std::string& wndName);
  void ClearWaitTips();
  void AddCustomTips(int32_t id);
  void RemoveCustomTips(int32_t id);
  int32_t GetCustomTipsId();
  static bool IsWaitFlyCmpWnd(WndClass cls);
  bool IsWaitFlyCmpExist();
  void SetUIInfinity(PlayerItemType itemtype);
  void ClearUIInfinity();
  void BlockMainPanel(TopOnStart top_on_start, bool chest_on_start, bool bank_on_start);
  void ClearBlockMainPanel();
  void SetNoInteractiveMainPanel();
  bool IsInteractiveMainPanel();
  void ClearInteractiveMainPanel();
  void StartInteractiveMainPanel();
  void ClearStartInteractiveMainPanel();
  void ShowTaskMainPanel(int32_t num, float tmWait, float tmMove, ShowTopTaskType show_type);
  void HideTaskMainPanel(float tmMove, float tmWait);
  void PrepareMainPanelBtn(int32_t start_level);
  void StopWaitPlayMainPanelBtn();
  bool IsWaitPlayMainPanelBtn();
  void ClearMaunPanelPlayBtn();
  void ShowChatNotify(bool enable, float tmWait, float tmShow);
  void ClearChatNotify();
  static bool IsExceptTop(WndClass cls);
  bool IsExceptTopActive();
  uint32_t GetHideTopWndForMp(WndClass cls);
  CoinsMainPanelComponent& CreateCoinsToMainPanel(int32_t coins);
  void AddCoinsToMainPanel(int32_t coins);
  bool IsCoinsToMainPanel();
  void CompleteCoinsToMainPanel();
  void ClearCoinsToMainPanel();
  void CreateCoinsToMainPanelRemover();
  void ClearCoinsToMainPanelRemover();
  void CreateChalBegan(engine::Transform* back_tr, bool is_play);
  void ClearChalBegan();
  void CreateWaitLoading();
  void ClearWaitLoading();
  void SetLevelStartCondition(bool bytap_loc);
  bool GetLevelStartCondition();
  void CreateEditorMenu(int32_t id, engine::Vector2 worldPos);
  void ClearEditorMenu();
  EditorMenuComponent* GetEditorMenuComponent();

  // ---- sprites, names, screen ----
  engine::Sprite* GetSpriteCashe(const std::string& spritename);
  engine::Sprite* GetSpriteCompressCashe(const std::string& spritename);
  engine::Sprite* GetSpriteCoinsAnimCashe(const std::string& spritename);
  void PrepareSpriteCompressCashe(const std::string& spritename);
  void PrepareSpritesCompress();
  void SetAtlas(engine::SpriteAtlas* atlas) { uiAtlas = atlas; }
  void SetAtlasCompress(engine::SpriteAtlas* atlas) { uiAtlasCompress = atlas; }
  void SetLocAtlas(engine::SpriteAtlas* atlas) { locAtlas = atlas; }
  // Unlike the other atlas setters, this one also runs PrepareSpritesCompress, and does so after
  // the new atlas is in place.
  void SetCoinsAtlas(engine::SpriteAtlas* atlas) {
    coinsAnimAtlas = atlas;
    PrepareSpritesCompress();
  }
  engine::SpriteAtlas* GetLocAtlas() const { return locAtlas.get(); }

  static std::string GetCoinsSpriteName(int32_t index);
  static std::string GetLocSpriteName(LocType loc);
  static std::string GetLocalizLocKey(LocType loc);
  static std::string GetUIPlayerItemSpriteName(PlayerItemType item);
  static std::string GetUIPlayerItemSpriteName_Store(PlayerItemType item);
  static std::string GetStreakSpriteName(SuitType suit, CardType card);
  // A streak step (GameFieldInfo::StreakCard) by its suit and card.
  template <class Streak>
  static std::string GetStreakSpriteName(const Streak& streak) {
    // Works for any type with suit and card members, so this header does not need the definition
    // of the streak step.
    return GetStreakSpriteName(streak.suit, streak.card);
  }
  static std::vector<std::string> GetUIBadgeSpriteNames();
  static std::string GetUILangSpriteName(const std::string& lang);
  static std::string GetSmileSpriteName(int32_t count);
  static std::string GetLocalizPlayerItemKey(PlayerItemType item);
  static int32_t GetTipsSortOrder() { return 410; }
  static bool IsBtnDefaultClickGameTips(TipsGCBtnType type);
  void SendRateUsQuery() {}

  CameraComponent* GetCameraCmp();
  engine::Vector3 WorldToUISpace(engine::Vector3 worldPos);
  engine::Vector2 ScreenToUISpace(engine::Vector2 screenPos);
  bool IsScreenPosInsideRectTransform(const engine::RectTransform& rect, engine::Vector2 screenPos);
  bool IsPointerOverGameObject();
  static engine::Rect GetSafeArea();
  static void ApplySafeArea(engine::RectTransform& main_rec, engine::Rect safe_rec);
  static void SetAnchor(engine::RectTransform& content, WndElAnchor anchor);

  // ---- fields ----
  uint32_t wid = 0;
  // The filters are fetched once in the constructor and point to objects the world hands out, so
  // the world has to outlive this manager.
  engine::ecs::Filter* _wndActs = nullptr;
  engine::ecs::Filter* _wnds = nullptr;
  engine::ecs::Filter* _sessions = nullptr;
  engine::ecs::Filter* _wndWaits = nullptr;
  engine::ecs::Filter* _waitConsoles = nullptr;
  engine::ecs::Filter* _frontPlanes = nullptr;
  engine::ecs::Filter* _blurs = nullptr;
  engine::ecs::Filter* _cameras = nullptr;
  engine::Ref<engine::SpriteAtlas> uiAtlas;
  engine::Ref<engine::SpriteAtlas> uiAtlasCompress;
  engine::Ref<engine::SpriteAtlas> coinsAnimAtlas;
  engine::Ref<engine::SpriteAtlas> locAtlas;
  uint32_t initwmd = 0;
  engine::Ref<engine::EventSystem> mainES;
  std::vector<engine::RaycastResult> results;
  // The three caches are separate maps, so the same key can hold a different sprite in each.
  std::unordered_map<std::string, engine::Ref<engine::Sprite>> sprite_dic;
  std::unordered_map<std::string, engine::Ref<engine::Sprite>> sprite_compress_dic;
  std::unordered_map<std::string, engine::Ref<engine::Sprite>> sprite_coins_dic;

 private:
  template <class T>
  T* FirstRecord();
  template <class T>
  void RemoveAll(bool apply);
  // The Find scans return NoEntity on a miss, so the result has to be compared before a record is
  // fetched with it.
  engine::ecs::Entity FindWnd(uint32_t id);
  engine::ecs::Entity FindWndByClass(WndClass cls, bool activeOnly);
  engine::ecs::Entity FindActByClass(WndClass cls);
  void DestroyRequest(engine::ecs::Entity e);
  // Remembers the session's entity and not a pointer to its component, so that Has can tell
  // whether the record still exists.
  engine::ecs::Entity sessionEntity_ = engine::ecs::NoEntity;
};

}  // namespace Velk::Utilites
