/*
 * Fills a three-tab window from the player's data. Init takes a snapshot of the resources and
 * locations, hands each to a recycled list through InitList, and then applies the selected tab.
 * While a list scrolls, its callback passes an index, and the row object is refilled from the
 * matching snapshot entry. The booster tab works differently: it is a plain grid, built by copying
 * a template row the first time that tab is selected.
 */
#include "windows/Stock.h"

#include <string>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Messages.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "windows/WindowWidgets.h"

using namespace Velk::Utilites;

// ---- rows ---------------------------------------------------------------------------------------

void StockResListItem::SetItemData(engine::Sprite* sprt, const std::string& strCount, const std::string& strDescr) {
  // The list reuses row objects, so the widgets are looked up once per object and later calls only
  // swap the contents.
  if (!init) {
    engine::Transform* t = &transform();
    img = wndw::ImageOf(t, "Icon");
    textCount = wndw::TextOf(t, "Text");
    textDesc = wndw::TextOf(t, "TextDescr");
    init = true;
  }
  wndw::SetIcon(img.get(), sprt);
  if (engine::Text* x = textCount.get()) x->text = strCount;
  if (engine::Text* x = textDesc.get()) x->text = strDescr;
}

void AchivListItem::SetItemData(LocType loctype, const std::string& spritename, const std::string& lockey,
                                const std::string* name) {
  if (!init) {
    engine::Transform* t = &transform();
    wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
    dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
    img = wndw::ImageOf(t, "Icon");
    lockgo = wndw::Go(t, "Lock");
    checkgo = wndw::Go(t, "Check");
    herego = wndw::Go(t, "Here");
    text = wndw::TextOf(t, "Text");
    init = true;
  }
  selloctype = loctype;
  engine::SpriteAtlas* atlas = wndMgr ? wndMgr->GetLocAtlas() : nullptr;
  wndw::SetIcon(img.get(), atlas ? atlas->GetSprite(spritename) : nullptr);
  if (engine::Text* x = text.get()) x->text = name ? *name : LocalizationUtility::Get(lockey);
  // Without player data the marks stay as they were, though icon and name are already set.
  if (!dataMgr) return;
  const LocType cur = dataMgr->GetPlayerLoc();
  // Locations are compared by number. With the player at location 4 and not finished, 1 to 3 get
  // the check, 4 gets the here mark and 5 to 9 the lock; once 4 is complete it gets the check too.
  if (static_cast<int32_t>(loctype) > static_cast<int32_t>(cur))
    SetLockStat();
  else if (loctype == cur && !dataMgr->IsPlayerLocComplete())
    SetHereStat();
  else
    SetCheckStat();
}

// Sets all three marks each time, because a recycled row still shows those of its previous
// location.
void AchivListItem::Marks(bool lock, bool check, bool here) {
  wndw::Show(lockgo.get(), lock);
  wndw::Show(checkgo.get(), check);
  wndw::Show(herego.get(), here);
}
void AchivListItem::SetLockStat() { Marks(true, false, false); }
void AchivListItem::SetCheckStat() { Marks(false, true, false); }
void AchivListItem::SetHereStat() { Marks(false, false, true); }

// ---- window -------------------------------------------------------------------------------------

bool Stock::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<Stock> ops{{"OnBoosterClick", &Stock::OnBoosterClick},
                                          {"OnResourcesClick", &Stock::OnResourcesClick},
                                          {"OnAchievementClick", &Stock::OnAchievementClick}};
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

std::vector<PlayerItemType> Stock::GetBoosterArr() {
  using P = PlayerItemType;
  // The grid shows the boosters in this order.
  return {P::bomb, P::rocket, P::lightning, P::booster1, P::booster2, P::booster3, P::booster4};
}

std::vector<PlayerItemType> Stock::GetResourceArr() {
  using P = PlayerItemType;
  std::vector<P> arr{P::food,  P::wood,     P::honey, P::stone, P::bamboo, P::leaves,    P::bark, P::carrot,  P::fish,
                     P::obsidian, P::board, P::rope,  P::fur,   P::cabbage, P::cranberry, P::oil, P::treesap, P::cloth};
  // Walks from the end so that an erase shifts only entries already checked, and the owned kinds
  // keep their listed order. Without a data manager nothing counts as owned and the result is
  // empty.
  for (int i = static_cast<int>(arr.size()) - 1; i >= 0; --i)
    if (!dataMgr || dataMgr->GetPlayerItemCount(arr[static_cast<size_t>(i)]) < 1) arr.erase(arr.begin() + i);
  return arr;
}

std::vector<Stock::AchivInfo> Stock::GetAchivArr() {
  std::vector<AchivInfo> arr;
  // For n = 3 this gives sprite name "Loc03", key "loc03" and location value 3; the localised name
  // stays empty until Init fills it.
  for (int32_t n = 1; n <= 9; ++n)
    arr.push_back({engine::Format("Loc{0:D2}", n), engine::Format("loc{0:D2}", n), static_cast<LocType>(n), std::string()});
  return arr;
}

void Stock::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  boosterGridInit = resourcesGridInit = achievementsGridInit = false;
  engine::Transform* b = bodytr.get();
  boosterTabGO = wndw::Go(b, "Body/Booster");
  resourcesTabGO = wndw::Go(b, "Body/Res");
  achievementsTabGO = wndw::Go(b, "Body/Achievements");
  btnBoostrGOEn = wndw::Go(b, "Buttons/ButtonBooster/Enable");
  btnBoostrGODis = wndw::Go(b, "Buttons/ButtonBooster/Disable");
  btnResourcesGOEn = wndw::Go(b, "Buttons/ButtonRes/Enable");
  btnResourcesGODis = wndw::Go(b, "Buttons/ButtonRes/Disable");
  btnAchievementGOEn = wndw::Go(b, "Buttons/ButtonAch/Enable");
  btnAchievementGODis = wndw::Go(b, "Buttons/ButtonAch/Disable");
  // Counts and names are fixed here as strings, and scrolling does not refresh them. resrows must
  // keep the order and length of resarr, whose size becomes the list's item count.
  resarr = GetResourceArr();
  resrows.clear();
  for (PlayerItemType type : resarr)
    resrows.push_back({wndMgr ? wndMgr->GetSpriteCashe(WindowMgr::GetUIPlayerItemSpriteName(type)) : nullptr,
                       std::to_string(dataMgr ? dataMgr->GetPlayerItemCount(type) : 0),
                       LocalizationUtility::Get(WindowMgr::GetLocalizPlayerItemKey(type))});
  InitList("Body/Res/Scroll View", 116, static_cast<int32_t>(resarr.size()), true);
  wndw::Show(b, "Body/Res/TextEmpty", resarr.empty());
  achivarr = GetAchivArr();
  // Filled before InitList, because the row callback hands out a pointer to this string instead of
  // localising again.
  for (AchivInfo& a : achivarr) a.locName = LocalizationUtility::Get(a.locKey);
  // The 9 has to match the number of entries made by GetAchivArr.
  InitList("Body/Achievements/Scroll View", 313, 9, false);
  SelectTab();
}

// Sets up one recycled list; `res` picks which row callback it gets. A missing list is logged and
// left unfilled, and Init carries on with the rest of the window.
void Stock::InitList(const char* path, int32_t size, int32_t count, bool res) {
  engine::GameObject* g = wndw::Go(bodytr.get(), path);
  WrapScroll* list = g ? g->GetComponent<WrapScroll>() : nullptr;
  if (!list) {
    engine::Log::Error(std::string("Stock: no list at ") + path);
    return;
  }
  if (res)
    list->onInitializeItem = [this](engine::GameObject* go, int32_t gi, int32_t i) { OnInitializeResItem(go, gi, i); };
  else
    list->onInitializeItem = [this](engine::GameObject* go, int32_t gi, int32_t i) { OnInitializeAchivItem(go, gi, i); };
  list->itemSize = size;
  list->itemCount = count;
  list->direction = ScrollDirection::Vertical;
  list->Init(0);
}

void Stock::OnBoosterClick() {
  seltab = TabType::booster;
  SelectTab();
}
void Stock::OnResourcesClick() {
  seltab = TabType::resources;
  SelectTab();
}
void Stock::OnAchievementClick() {
  seltab = TabType::achiements;
  SelectTab();
}

// Applies seltab to the whole window; the click handlers store the tab first. SetSelectedTab only
// stores it, so a call before Init chooses the opening tab, which is otherwise resources.
void Stock::SelectTab() {
  CDebug::LogFormat("SelectTab {0}", engine::EnumToString(seltab));
  const bool bo = seltab == TabType::booster, re = seltab == TabType::resources, ac = seltab == TabType::achiements;
  wndw::Show(boosterTabGO.get(), bo);
  wndw::Show(resourcesTabGO.get(), re);
  wndw::Show(achievementsTabGO.get(), ac);
  // Each button has two looks: Disable for the tab now open, Enable for the other two.
  wndw::Show(btnBoostrGOEn.get(), !bo);
  wndw::Show(btnBoostrGODis.get(), bo);
  wndw::Show(btnResourcesGOEn.get(), !re);
  wndw::Show(btnResourcesGODis.get(), re);
  wndw::Show(btnAchievementGOEn.get(), !ac);
  wndw::Show(btnAchievementGODis.get(), ac);
  if (bo) InitBoosterTab();
}

void Stock::InitBoosterTab() {
  if (boosterGridInit) return;
  engine::Transform* grid = GetWidget("Body/Booster/Grid");
  engine::Transform* row = GetWidget("Body/Booster/Grid/Bonus_Bomb");
  // The flag is not set on this path, so the next selection of the tab tries the build again.
  if (!grid || !row) {
    engine::Log::Error("Stock: the booster grid or its row is missing from the template");
    return;
  }
  wndw::ClearGrid(grid);
  for (PlayerItemType type : GetBoosterArr()) {
    engine::GameObject* copy = engine::Instantiate(row->gameObject(), grid, false);
    engine::Transform* t = &copy->transform();
    const bool locked = dataMgr && dataMgr->IsLockPlayerItem(type);
    wndw::Show(t, "Lock", locked);
    wndw::Show(t, "Icon", !locked);
    if (!locked) wndw::SetSprite(t, "Icon", wndMgr ? wndMgr->GetSpriteCashe(WindowMgr::GetUIPlayerItemSpriteName(type)) : nullptr);
    wndw::SetText(t, "Text", std::to_string(dataMgr ? dataMgr->GetPlayerItemCount(type) : 0));
    wndw::SetText(t, "TextDescr", LocalizationUtility::Get(WindowMgr::GetLocalizPlayerItemKey(type)));
    copy->SetActive(true);
  }
  // Only the copies are meant to be seen, so the row they were made from is switched off.
  row->gameObject().SetActive(false);
  boosterGridInit = true;
  ++boosterGridBuilds;
}

void Stock::OnInitializeResItem(engine::GameObject* item, int32_t, int32_t index) {
  // An index outside the snapshot leaves the row as it is, and so does an object without the row
  // component.
  if (!item || index < 0 || index >= static_cast<int32_t>(resrows.size())) return;
  auto* row = item->GetComponent<StockResListItem>();
  if (!row) return;
  const ResRow& r = resrows[static_cast<size_t>(index)];
  row->SetItemData(r.sprite, r.count, r.name);
}

void Stock::OnInitializeAchivItem(engine::GameObject* item, int32_t, int32_t index) {
  if (!item || index < 0 || index >= static_cast<int32_t>(achivarr.size())) return;
  auto* row = item->GetComponent<AchivListItem>();
  if (!row) return;
  const AchivInfo& a = achivarr[static_cast<size_t>(index)];
  row->SetItemData(a.loctype, a.sprName, a.locKey, &a.locName);
}
