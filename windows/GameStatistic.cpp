/*
 * Fills a three-tab statistics window and switches between the tabs. The first Init takes the
 * level records into stattable and sums them per entity into entityarr. The two scroll lists hold
 * no figures themselves: they ask for a row by index, and the callbacks read it from those
 * vectors. The vectors therefore have to be filled before the lists are set up, and must stay
 * unchanged while the lists are in use. A tab change just toggles what is visible and reloads
 * nothing.
 */
#include "windows/GameStatistic.h"

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/scene/Messages.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"
#include "windows/WindowWidgets.h"

using namespace Velk::Utilites;

void StatListItem::SetData(const std::string& entityname, int32_t win, int32_t lose) {
  // The labels are looked up once per row object; a later call on the same row changes the strings
  // alone.
  if (!init) {
    engine::Transform* t = &transform();
    labeltext = wndw::TextOf(t, "Text");
    wintext = wndw::TextOf(t, "TextWin");
    losetext = wndw::TextOf(t, "TextLose");
    init = true;
  }
  if (engine::Text* x = labeltext.get()) x->text = entityname;
  if (engine::Text* x = wintext.get()) x->text = std::to_string(win);
  if (engine::Text* x = losetext.get()) x->text = std::to_string(lose);
}

bool GameStatistic::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<GameStatistic> ops{{"OnMainClick", &GameStatistic::OnMainClick},
                                                  {"OnEntityClick", &GameStatistic::OnEntityClick},
                                                  {"OnLevelsClick", &GameStatistic::OnLevelsClick}};
  // The base class is asked when the table has no such operation.
  return ops.Call(*this, op, arg) || BaseWindow::Invoke(op, arg);
}

void GameStatistic::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  InitMainStatistic();
  // Must run before the two list setups, which take their item counts from the vectors' sizes at
  // that moment.
  GetEntityArr();
  InitEntityStatistic();
  InitLevelStatistic();
  OnTabSelected(StatType::total);
}

void GameStatistic::InitMainStatistic() {
  engine::Transform* b = bodytr.get();
  maingo = wndw::Go(b, "State1");
  entitygo = wndw::Go(b, "State2");
  levelgo = wndw::Go(b, "State3");
  engine::Transform* grid = GetWidget("State1/Stat/Grid");
  if (!dataMgr || !grid) return;
  const PlayerTotalStat& s = dataMgr->GetPlayerTotalStat(dataMgr->GetPlayerLoc());
  // The order has to match kMainLabels and the grid's children: child 2 shows "stat_new_levels"
  // with levelscount().
  const int32_t counts[6] = {s.wincount(), s.losecount(), s.levelscount(), s.tasckcount(), s.scorecount(), s.secretcount()};
  // Stops at the shorter of the two: a grid of four children shows the first four counts, and
  // children past the sixth stay as they are.
  for (int i = 0; i < grid->childCount() && i < 6; ++i)
    SetMainItem(grid->GetChild(i), LocalizationUtility::Get(kMainLabels[i]), counts[i]);
}

void GameStatistic::SetMainItem(engine::Transform* tr, const std::string& label, int32_t count) {
  wndw::SetText(tr, "Text", label);
  wndw::SetText(tr, "TextCount", std::to_string(count));
}

// The result points into entityarr, so it is valid until the next push_back, which may move the
// elements.
GameStatistic::EntityStatInfo* GameStatistic::GetEntity(int32_t entity) {
  for (EntityStatInfo& e : entityarr)
    if (e.entity == entity) return &e;
  return nullptr;
}

void GameStatistic::GetEntityArr() {
  // Without a data manager the table is empty, and both lists are set up with zero items.
  stattable = dataMgr ? dataMgr->GetLevelStatTable() : std::vector<PlayerLevelStat>{};
  entityarr.clear();
  // Groups by entity id and keeps the name from the first record. Records (5: 2 wins, 1 loss), (7:
  // 1, 0), (5: 3, 2) become 5 with 5 wins and 3 losses, then 7 with 1 and 0.
  for (const PlayerLevelStat& r : stattable) {
    EntityStatInfo* e = GetEntity(r.entity());
    if (!e) {
      entityarr.push_back({r.entity(), r.entityname(), 0, 0});
      e = &entityarr.back();
    }
    e->win += r.wincount();
    e->lose += r.losecount();
  }
}

void GameStatistic::InitList(const char* path, int32_t count, bool entities) {
  engine::GameObject* g = wndw::Go(bodytr.get(), path);
  WrapScroll* list = g ? g->GetComponent<WrapScroll>() : nullptr;
  if (!list) {
    // A missing list is logged and leaves that one tab without rows; the other tabs still work.
    engine::Log::Error(std::string("GameStatistic: no list at ") + path);
    return;
  }
  if (entities)
    list->onInitializeItem = [this](engine::GameObject* go, int32_t gi, int32_t i) { OnInitializeEntityItem(go, gi, i); };
  else
    list->onInitializeItem = [this](engine::GameObject* go, int32_t gi, int32_t i) { OnInitializeLevelItem(go, gi, i); };
  // Callback, item size and count are all in place before Init starts the list.
  list->itemSize = 70;
  list->itemCount = count;
  list->direction = ScrollDirection::Vertical;
  list->Init(0);
}

void GameStatistic::InitEntityStatistic() {
  InitList("State2/Stat/Scroll View", static_cast<int32_t>(entityarr.size()), true);
}

void GameStatistic::InitLevelStatistic() {
  InitList("State3/Stat/Scroll View", static_cast<int32_t>(stattable.size()), false);
}

void GameStatistic::OnInitializeEntityItem(engine::GameObject* item, int32_t, int32_t index) {
  // An index outside the vector leaves the row as it was.
  if (!item || index < 0 || index >= static_cast<int32_t>(entityarr.size())) return;
  if (auto* row = item->GetComponent<StatListItem>()) {
    const EntityStatInfo& e = entityarr[static_cast<size_t>(index)];
    row->SetData(e.entityname, e.win, e.lose);
  }
}

void GameStatistic::OnInitializeLevelItem(engine::GameObject* item, int32_t, int32_t index) {
  if (!item || index < 0 || index >= static_cast<int32_t>(stattable.size())) return;
  if (auto* row = item->GetComponent<StatListItem>()) {
    const PlayerLevelStat& r = stattable[static_cast<size_t>(index)];
    row->SetData(r.levelname(), r.wincount(), r.losecount());
  }
}

void GameStatistic::EnableBtn(engine::Transform* tr, bool enable) {
  wndw::Show(tr, "Enable", enable);
  wndw::Show(tr, "Disable", !enable);
}

void GameStatistic::OnTabSelected(StatType stat) {
  // All the checks below compare with this one value, so one tab at a time is lit and shown. The
  // button names differ from the tabs: ButtonOptions belongs to the totals, ButtonInfo to the
  // entities, ButtonSocial to the levels.
  selectedStat = stat;
  EnableBtn(GetWidget("Buttons/ButtonOptions"), stat == StatType::total);
  EnableBtn(GetWidget("Buttons/ButtonInfo"), stat == StatType::entitys);
  EnableBtn(GetWidget("Buttons/ButtonSocial"), stat == StatType::levels);
  wndw::Show(maingo.get(), stat == StatType::total);
  wndw::Show(entitygo.get(), stat == StatType::entitys);
  wndw::Show(levelgo.get(), stat == StatType::levels);
}
