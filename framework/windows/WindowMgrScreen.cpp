// WindowMgr: sprite caches, sprite names and keys, coordinate conversions and the safe area.
#include <string>

#include "framework/core/IPlayerData.h"
#include "engine/ui/Dropdown.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/util/Format.h"
#include "framework/windows/WindowMgr.h"

namespace Velk::Utilites {

namespace {
// The cached sprite of that name, else the atlas's, cached also when the atlas has none so that a
// missing name is asked only once.
engine::Sprite* Cached(std::unordered_map<std::string, engine::Ref<engine::Sprite>>& dic,
                       const engine::Ref<engine::SpriteAtlas>& atlas, const std::string& name) {
  // A stored null counts as a hit, so the atlas must be set before a name is first asked for;
  // setting it later does not refresh that entry.
  if (auto it = dic.find(name); it != dic.end()) return it->second.get();
  engine::Sprite* s = atlas ? atlas->GetSprite(name) : nullptr;
  dic.emplace(name, s);
  return s;
}
}  // namespace

engine::Sprite* WindowMgr::GetSpriteCashe(const std::string& spritename) { return Cached(sprite_dic, uiAtlas, spritename); }

engine::Sprite* WindowMgr::GetSpriteCompressCashe(const std::string& spritename) {
  return Cached(sprite_compress_dic, uiAtlasCompress, spritename);
}

engine::Sprite* WindowMgr::GetSpriteCoinsAnimCashe(const std::string& spritename) {
  return Cached(sprite_coins_dic, coinsAnimAtlas, spritename);
}

// Despite its name it fills the coin map from the coin atlas, the same map that
// GetSpriteCoinsAnimCashe reads. A name already present is not looked up again.
void WindowMgr::PrepareSpriteCompressCashe(const std::string& spritename) {
  if (!sprite_coins_dic.count(spritename))
    sprite_coins_dic.emplace(spritename, coinsAnimAtlas ? coinsAnimAtlas->GetSprite(spritename) : nullptr);
}

void WindowMgr::PrepareSpritesCompress() {
  // Loads "CoinsAnim_01" to "CoinsAnim_16" ahead of use, so the first coin animation does not have
  // to ask the atlas for them.
  for (int32_t i = 1; i <= 16; ++i) PrepareSpriteCompressCashe(GetCoinsSpriteName(i));
}

// Pads the number to two digits: 7 gives "CoinsAnim_07".
std::string WindowMgr::GetCoinsSpriteName(int32_t index) { return engine::Format("CoinsAnim_{0:D2}", index); }

std::string WindowMgr::GetLocSpriteName(LocType loc) { return engine::EnumToString(loc); }

std::string WindowMgr::GetLocalizLocKey(LocType loc) {
  std::string s = GetLocSpriteName(loc);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

namespace {
// Items drawn once for both tables: the reward slots use "<Name>_XL", the store and inventory "<Name>_74".
const char* ItemIconBase(PlayerItemType item) {
  // The result is only the stem, and null tells the two callers that the item has no shared icon.
  switch (item) {
    case PlayerItemType::rocket: return "Rocket";
    case PlayerItemType::bomb: return "Bomb";
    case PlayerItemType::lightning: return "Lightning";
    case PlayerItemType::booster1: return "Booster1";
    case PlayerItemType::booster2: return "Booster2";
    case PlayerItemType::booster3: return "Booster3";
    case PlayerItemType::booster4: return "Booster4";
    case PlayerItemType::happy: return "Happy";
    case PlayerItemType::food: return "Food";
    case PlayerItemType::wood: return "Wood";
    case PlayerItemType::honey: return "Honey";
    case PlayerItemType::stone: return "Stone";
    case PlayerItemType::bamboo: return "Bamboo";
    case PlayerItemType::leaves: return "Leaves";
    case PlayerItemType::bark: return "Bark";
    case PlayerItemType::carrot: return "Carrot";
    case PlayerItemType::fish: return "Fish";
    case PlayerItemType::obsidian: return "Obsidian";
    case PlayerItemType::board: return "Board";
    case PlayerItemType::rope: return "Rope";
    case PlayerItemType::fur: return "Fur";
    case PlayerItemType::cabbage: return "Cabbage";
    case PlayerItemType::cranberry: return "Cranberry";
    case PlayerItemType::oil: return "Oil";
    case PlayerItemType::treesap: return "Treesap";
    case PlayerItemType::cloth: return "Cloth";
    default: return nullptr;
  }
}
}  // namespace

// Every item a window can show has an icon, so that no reward slot is left empty.
std::string WindowMgr::GetUIPlayerItemSpriteName(PlayerItemType item) {
  // Names that do not follow the shared pattern are settled first; the rest get a suffix on the
  // stem, so rocket gives "Rocket_XL". An item in neither table gives an empty string.
  switch (item) {
    case PlayerItemType::coins: return "Coins_XL";
    case PlayerItemType::score: return "UI_Score";
    case PlayerItemType::star: return "UI_Star1";
    case PlayerItemType::wild: return "Wild_XL";
    case PlayerItemType::undo: return "Undo_XL";
    case PlayerItemType::free: return "Free_XL";
    case PlayerItemType::plus5: return "Plus5_XL";
    default: break;
  }
  const char* base = ItemIconBase(item);
  return base ? std::string(base) + "_XL" : std::string();
}

std::string WindowMgr::GetUIPlayerItemSpriteName_Store(PlayerItemType item) {
  // The irregular names differ from those of the reward slots by more than the suffix: coins are
  // "UI_Coins_74" here but "Coins_XL" there. A new item with its own name therefore needs a case
  // in both switches.
  switch (item) {
    case PlayerItemType::coins: return "UI_Coins_74";
    case PlayerItemType::score: return "UI_Score_74";
    case PlayerItemType::star: return "UI_Star_74";
    case PlayerItemType::wild: return "Wild_74";
    case PlayerItemType::undo: return "Undo_74";
    case PlayerItemType::free: return "Free_74";
    case PlayerItemType::plus5: return "Plus5_74";
    default: break;
  }
  const char* base = ItemIconBase(item);
  return base ? std::string(base) + "_74" : std::string();
}

std::string WindowMgr::GetStreakSpriteName(SuitType suit, CardType card) {
  std::string base;
  // The four real suits return at once and ignore the card. Only any, red and black go on to the
  // card number below.
  switch (suit) {
    case SuitType::heart: return "Streak_Hrt";
    case SuitType::diamonds: return "Streak_Dmd";
    case SuitType::spades: return "Streak_Spd";
    case SuitType::clubs: return "Streak_Clb";
    case SuitType::any: base = "Streak_Any"; break;
    case SuitType::red: base = "Streak_Red"; break;
    case SuitType::black: base = "Streak_Blk"; break;
    default: return "";
  }
  const int32_t v = static_cast<int32_t>(card);
  // The number in the sprite name is one above the card's value, so values 1 to 13 become 2 to 14:
  // red with value 12 gives "Streak_Red13". Outside that range the name stays without a number.
  if (v >= 1 && v <= 13) base += std::to_string(v + 1);
  return base;
}

std::vector<std::string> WindowMgr::GetUIBadgeSpriteNames() {
  std::vector<std::string> names;
  // Gives "UI_Badge001" to "UI_Badge025" in order; the upper bound has to match the badges in the
  // atlas.
  for (int i = 1; i <= 25; ++i) names.push_back(engine::Format("UI_Badge{0:D3}", i));
  return names;
}

// The match is exact and case-sensitive: "PT-BR" gives "UI_Flag_PT-BR", while "en" gives an empty
// string.
std::string WindowMgr::GetUILangSpriteName(const std::string& lang) {
  for (const char* l : {"EN", "RU", "DE", "FR", "SP", "CH", "JA", "KO", "PT-BR"})
    if (lang == l) return std::string("UI_Flag_") + l;
  return "";
}

std::string WindowMgr::GetSmileSpriteName(int32_t count) {
  if (count == 0) return "Em000";
  // Each picture covers seven counts: 1 to 7 give "Em001", 8 gives (8 - 1) / 7 + 1 = 2, so
  // "Em002", and 70 gives "Em010". Subtracting 1 first keeps multiples of seven in the lower
  // group.
  if (count >= 1 && count <= 70) return engine::Format("Em{0:D3}", (count - 1) / 7 + 1);
  const int32_t max = IPlayerData::kMaxHappy;
  if (count >= 71 && count < max) return "Em011";
  // The last picture is kept for exactly the maximum; a negative count or one above the maximum
  // gives an empty string.
  if (count == max) return "Em012";
  return "";
}

std::string WindowMgr::GetLocalizPlayerItemKey(PlayerItemType item) {
  switch (item) {
    case PlayerItemType::rocket: return "bonus_rocket";
    case PlayerItemType::bomb: return "bonus_bomb";
    case PlayerItemType::lightning: return "bonus_lightning";
    case PlayerItemType::booster1: return "bonus_booster1";
    case PlayerItemType::booster2: return "bonus_booster2";
    case PlayerItemType::booster3: return "bonus_booster3";
    case PlayerItemType::booster4: return "bonus_booster4";
    case PlayerItemType::wild: return "booster_Wild";
    case PlayerItemType::undo: return "booster_Undo";
    case PlayerItemType::free: return "booster_Free";
    case PlayerItemType::plus5: return "booster_Plus5";
    case PlayerItemType::score:
    case PlayerItemType::star: return "";
    default: break;
  }
  const int32_t v = static_cast<int32_t>(item);
  // Only values 30 to 49 get a key built from their name, so renaming one of those enumerators
  // also changes its text key, and a resource numbered outside the range gets none.
  if (v < 30 || v > 49) return "";
  // The resources are named after their enumeration value.
  std::string_view name = engine::EnumName(item);
  return name.empty() ? "" : "res_" + std::string(name);
}

bool WindowMgr::IsBtnDefaultClickGameTips(TipsGCBtnType type) {
  return type == TipsGCBtnType::combo_1 || type == TipsGCBtnType::combo_2 || type == TipsGCBtnType::streak;
}

// Returns the first entry that still has its camera component, or null, which the callers below
// have to allow for.
CameraComponent* WindowMgr::GetCameraCmp() {
  for (int i = 0; i < _cameras->Count(); ++i)
    if (_world->Has<CameraComponent>(_cameras->GetEntity(i))) return &_cameras->Get<CameraComponent>(i);
  return nullptr;
}

namespace {
// Null when there is no camera record, no canvas, or a canvas whose transform is not a
// RectTransform; the conversions test this one result for all three cases.
engine::RectTransform* RootRect(CameraComponent* cam) {
  return cam && cam->canvas ? dynamic_cast<engine::RectTransform*>(&cam->canvas->transform()) : nullptr;
}
const engine::Camera* RootCamera(CameraComponent* cam) { return cam && cam->canvas ? cam->canvas->renderCamera() : nullptr; }
}  // namespace

// Goes from world to screen and then from screen to the canvas's local space. Both steps must use
// the same camera, or the point would land in the wrong place. Without a canvas the result is a
// default vector, which a caller cannot tell from a real position.
engine::Vector3 WindowMgr::WorldToUISpace(engine::Vector3 worldPos) {
  CameraComponent* cam = GetCameraCmp();
  engine::RectTransform* rect = RootRect(cam);
  if (!rect) return {};
  const engine::Camera* c = RootCamera(cam);
  const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(c, worldPos);
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, c, local);
  return {local.x, local.y, 0.0f};
}

engine::Vector2 WindowMgr::ScreenToUISpace(engine::Vector2 screenPos) {
  CameraComponent* cam = GetCameraCmp();
  engine::RectTransform* rect = RootRect(cam);
  engine::Vector2 local;
  if (rect) engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPos, RootCamera(cam), local);
  return local;
}

// Tests in the rectangle's own local space, so its position, scale and rotation are accounted for.
// A point that cannot be converted counts as outside.
bool WindowMgr::IsScreenPosInsideRectTransform(const engine::RectTransform& rect, engine::Vector2 screenPos) {
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPos, RootCamera(GetCameraCmp()),
                                                                        local))
    return false;
  return rect.rect().Contains(local);
}

bool WindowMgr::IsPointerOverGameObject() {
  CameraComponent* cam = GetCameraCmp();
  // Only touches count, so with no finger down the answer is false even if a mouse is over the
  // interface.
  if (!cam || engine::Input::touchCount() <= 0) return false;
  // An open drop-down list covers the screen's interface on its own canvas: a touch then belongs to it.
  if (engine::Dropdown::AnyExpanded()) return true;
  // Uses the ray caster stored in the camera record and looks for one on the canvas object only
  // when none is stored.
  engine::GraphicRaycaster* caster = cam->raycaster.get();
  if (!caster && cam->canvas) caster = cam->canvas->gameObject().GetComponent<engine::GraphicRaycaster>();
  if (!caster) return false;
  engine::PointerEventData probe(engine::EventSystem::current());
  // Only the first touch is tested; further fingers have no effect on the answer.
  probe.position = engine::Input::GetTouch(0).position;
  // The list is a member reused between calls, so hits from the last call would count if it were
  // not cleared.
  results.clear();
  caster->Raycast(probe, results);
  return !results.empty();
}

engine::Rect WindowMgr::GetSafeArea() { return engine::Screen::safeArea(); }

// Turns the pixel rectangle into anchors as fractions of the screen. On a 1000 by 2000 screen a
// safe area at (0, 100) of 1000 by 1800 gives anchors (0, 0.05) and (1, 0.95). The offsets are not
// touched, so any that are set still shift the edges.
void WindowMgr::ApplySafeArea(engine::RectTransform& main_rec, engine::Rect safe_rec) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // Prevents a division by zero while the screen has no size; the anchors then keep their former
  // values.
  if (w <= 0.0f || h <= 0.0f) return;
  main_rec.anchorMin = {safe_rec.x / w, safe_rec.y / h};
  main_rec.anchorMax = {(safe_rec.x + safe_rec.width) / w, (safe_rec.y + safe_rec.height) / h};
}

void WindowMgr::SetAnchor(engine::RectTransform& content, WndElAnchor anchor) {
  engine::Vector2 p;
  switch (anchor) {
    case WndElAnchor::none:
    case WndElAnchor::center: p = {0.5f, 0.5f}; break;
    // Left and right mean the upper corners, not the middle of the sides.
    case WndElAnchor::left: p = {0.0f, 1.0f}; break;
    case WndElAnchor::right: p = {1.0f, 1.0f}; break;
    case WndElAnchor::top: p = {0.5f, 1.0f}; break;
    case WndElAnchor::bottom: p = {0.5f, 0.0f}; break;
    default: return;
  }
  // With both anchors on one point the element keeps its own size instead of stretching with its
  // parent. The pivot is its centre for each anchor, so an element placed at a corner without an
  // offset reaches half outside it.
  content.anchorMin = content.anchorMax = p;
  content.pivot = {0.5f, 0.5f};
}

}  // namespace Velk::Utilites
