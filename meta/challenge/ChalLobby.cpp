/*
 * Shows the challenge sets as a row of pages that slide sideways, and plays the rewards for a won
 * level over them. SetData builds a page of level cells per set from templates in the window, then
 * places pages, dots and arrows around the saved selection. OnUpdate steps every animation by hand
 * from small records, so each Run method does nothing while its own records or flags are idle. Row
 * rewards, set rewards and coin flights arrive as ECS components that the window consumes and has
 * cleared through the managers. The flags is_hover, wait_init_tips and is_move_to_next_set hold
 * back level starts while something else is going on.
 */
#include "meta/challenge/ChalLobby.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/manager/DataMgr.h"
#include "data/tables/CostRule.h"
#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/device/Screen.h"
#include "engine/device/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/Easing.h"
#include "framework/tween/TweenMgr.h"
#include "framework/utils/CommonExtensions.h"
#include "framework/windows/WindowClasses.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "meta/challenge/ChallengeLocation.h"
#include "meta/location/LocationMgr.h"
#include "windows/ChalWindows.h"
#include "windows/CustomTips.h"

using namespace Velk::Utilites;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int32_t kChalLobbyTip = 16;
constexpr const char* kChalCoinTemplate = "Windows/Element/MainPanel/FlyCoins_Coin";
constexpr const char* kChalCoinText = "Windows/Element/MainPanel/FlyCoins_Text";
constexpr const char* kChalCoinSpark = "Windows/Element/MainPanel/FlyCoins_Particle";

// An empty path means the root itself. A null root or a path that is not found gives null, so
// callers test the result and not each step.
template <class T>
T* LobbyComp(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}
engine::GameObject* LobbyGo(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? &t->gameObject() : nullptr;
}
void LobbyActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void LobbyActive(const engine::Ref<engine::GameObject>& go, bool on) { LobbyActive(go.get(), on); }
// The trace filter's own test, so that a trace's text is only built when it prints.
bool LobbyTraceOn() {
  // Verbose mode drops the threshold to level0, which lets this trace through whatever the set log
  // level is.
  const LogLevel threshold = CDebug::verbose.load() ? LogLevel::level0 : CDebug::GetLogLevel();
  return threshold <= LogLevel::level2;
}
Vector2 LobbyLocal2(const engine::Transform* t) {
  const Vector3 p = t->localPosition();
  return {p.x, p.y};
}
}  // namespace

void RegisterChalLobby() { WindowClassOf<ChalLobby>(); }

ChalLobby::ChalLobby() = default;

ChalLobby::~ChalLobby() { ClearCoinsPool(); }

// Buttons reach their handlers by these names, so renaming one here has to match the caller. Names
// not in the table go on to BaseConsole.
bool ChalLobby::Invoke(std::string_view op, const engine::MsgArg& arg) {
  static const engine::OpTable<ChalLobby> ops{{"OnNextClick", &ChalLobby::OnNextClick},
                                              {"OnPrewClick", &ChalLobby::OnPrewClick},
                                              {"OnExitChallenge", &ChalLobby::OnExitChallenge},
                                              {"OnStore", &ChalLobby::OnStore}};
  return ops.Call(*this, op, arg) || BaseConsole::Invoke(op, arg);
}

// ---- set-up -----------------------------------------------------------------------------------------

void ChalLobby::Init(bool fistTime) {
  BaseConsole::Init(fistTime);
  // The lookups and reserves below are done once; later calls stop here and keep them.
  if (!fistTime) return;
  move_info_pool.reserve(16);
  move_star_pool.reserve(8);
  coins_pool.reserve(kFlyingCoins);
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  engine::Transform* body = bodytr.get();
  coins_text = LobbyComp<engine::Text>(body, "Top/Container/CoinPremium/Text");
  coins_btn_tarject = body ? body->Find("Top/Container/CoinPremium/Icon") : nullptr;
  coins_body_tr = body ? body->Find("Top/Container/CoinPremium") : nullptr;
  LobbyActive(LobbyGo(body, "Top/Container/Coin"), false);
  btn_next_img = LobbyComp<engine::Image>(body, "CenterRight/Container/ButtonNext");
  btn_prew_img = LobbyComp<engine::Image>(body, "CenterLeft/Container/ButtonPrev");
  center_tr = body ? body->Find("Center") : nullptr;
  orig_base_go = body ? body->Find("Center/Body") : nullptr;
  CheckPlayerCoins();
}

// Width of the view in UI units: twice the camera's half height times the screen ratio. At
// 1080x1920 with a size of 834 that is 2 * 1080 / 1920 * 834 = 938.25. Without a camera record the
// size is taken as 640.
float ChalLobby::PageWidth() const {
  float ortho = 640.0f;
  if (_world) {
    auto& cams = _world->GetFilter<CameraComponent>();
    if (!cams.IsEmpty())
      if (engine::Camera* c = cams.Get<CameraComponent>(0).camera2d.get()) ortho = c->orthographicSize;
  }
  const float h = static_cast<float>(std::max(1, engine::Screen::height()));
  return 2.0f * static_cast<float>(engine::Screen::width()) / h * ortho;
}

void ChalLobby::SetData(const std::vector<CSVChallengeTotal>& rows, const std::vector<ChallengeSetInfo>& sets,
                        const std::vector<CSVStreak>& streaks, engine::SpriteAtlas* atlas) {
  structure = rows;
  set_info_arr = sets;
  streak_arr = streaks;
  ui_atlas = atlas;
  selected_index = 0;
  chal_loc = locMgr ? locMgr->GetCurrentLocObj<ChallengeLocation>() : nullptr;
  ui_info_arr.clear();
  set_arr_tr.clear();
  ui_set_arr.clear();
  // Row rewards are priced for the level after the player's current one.
  const int32_t reward_base = dataMgr ? dataMgr->GetCostRewardLevel(dataMgr->GetPlayerLevelIndex() + 1) : 0;
  for (size_t i = 0; i < structure.size(); ++i) {
    const CSVChallengeTotal& row = structure[i];
    const ChallengeSetInfo* info = nullptr;
    // There is no early exit, so if two entries share an id the later one is used. A row with no
    // entry gets a default record.
    for (const ChallengeSetInfo& s : set_info_arr)
      if (s.id == row.set) info = &s;
    static const ChallengeSetInfo kNone;
    BuildPage(static_cast<int32_t>(i), row, info ? *info : kNone, reward_base);
  }
  // Closed sets are left out: CheckRowComplete would turn a reward label back on that BuildPage
  // hid in favour of the limit panel.
  for (const UISetInfo& s : std::vector<UISetInfo>(ui_set_arr))
    if (!chal_loc || chal_loc->IsSetByLevelAwalable(s.set_id)) CheckRowComplete(s.set_id);
  LobbyActive(orig_base_go ? &orig_base_go->gameObject() : nullptr, false);
  // The dots and arrows are first set for page 0, where there is nothing to go back to. The calls
  // below then move them to the saved page.
  if (engine::Image* img = btn_prew_img.get()) CommonExtensions::ChangeAlpha(img, 0.0f);
  InitSplitView();
  ShowSplitViewComplete();
  ChangeSelectedIndex(dataMgr ? dataMgr->GetChalSelectedIndex() : 0);
  StartAlphaMoveBtn(0, selected_index, 0.0f);
  CreateListMove(0.0f);
  // When page 0 is the saved one, both halves of this call hit the same dot, and the second one
  // leaves it at full size.
  StrtMoveSplit(0, selected_index);
  if (dataMgr && !dataMgr->IsCustomTipsActive(kChalLobbyTip)) {
    // Paging, leaving and level starts are refused for this half second, so the tip opens over the
    // page it was meant for.
    wait_init_tips = true;
    tm_tips = 0.5f;
  }
}

// Clones the page template, then the cell template in each row, and records what later updates
// need in ui_info_arr and ui_set_arr. Without the template or its parent no page is added.
void ChalLobby::BuildPage(int32_t page, const CSVChallengeTotal& row, const ChallengeSetInfo& info, int32_t reward_base) {
  engine::Transform* tmpl = orig_base_go.get();
  if (!tmpl || !center_tr) return;
  engine::GameObject* go = engine::Instantiate(tmpl->gameObject(), center_tr.get(), false);
  go->name = engine::Format("Body_{0}", row.set);
  go->SetActive(true);
  engine::Transform* tr = &go->transform();
  set_arr_tr.push_back(BaseListInfo{tr, LobbyLocal2(tr), LobbyLocal2(tr)});
  const bool open = !chal_loc || chal_loc->IsSetByLevelAwalable(row.set);
  if (info.data && dataMgr) {
    // Indexed directly by row 1 to 5, so slot 0 goes unused. Rows 1, 1, 2, 1 give the levels the
    // in-row indices 0, 1, 0, 2.
    std::vector<int32_t> per_row(6, 0);
    for (const CSVChallengeSet& lv : *info.data) {
      if (lv.row < 1 || lv.row > 5) continue;
      bool c = false;
      int32_t s = 0;
      dataMgr->GetChallengeSetLevelInfo(row.set, lv.row, per_row[lv.row]++, c, s);
    }
    // The cells below must get the same in-row indices as the walk above, so counting starts again
    // at 0.
    std::fill(per_row.begin(), per_row.end(), 0);
    const std::vector<CSVChallengeSet>& levels = *info.data;
    for (size_t i = 0; i < levels.size(); ++i) {
      const CSVChallengeSet& lv = levels[i];
      if (lv.row < 1 || lv.row > 5) {
        engine::Log::Error(engine::Format("challenge set {0}: level {1} names row {2}", row.set, lv.level, lv.row));
        continue;
      }
      const std::string rowPath = engine::Format("GridRow/Row{0}", lv.row);
      engine::Transform* rowTr = tr->Find(rowPath);
      // Row 5 holds the big cell and has a template with its own name.
      engine::Transform* cellTmpl = rowTr ? rowTr->Find(lv.row == 5 ? "ItemBig (1)" : "Item (1)") : nullptr;
      if (!cellTmpl) continue;
      engine::GameObject* cellGo = engine::Instantiate(cellTmpl->gameObject(), rowTr, true);
      cellGo->SetActive(true);
      UIInfo cell;
      cell.set_id = row.set;
      cell.row = lv.row;
      cell.diff = lv.diff;
      cell.streak = lv.streak;
      cell.level_num = lv.level;
      cell.cost_k = lv.wincost;
      // Position in the set's whole list, counting levels skipped for a bad row, unlike
      // row_lv_index, which counts within the row.
      cell.ch_lv_index = static_cast<int32_t>(i);
      cell.row_lv_index = per_row[lv.row]++;
      cell.streak_min = lv.streak_min;
      cell.streak_max = lv.streak_max;
      cell.streak_limit = lv.streak_limit;
      cell.page = page;
      // RunInitTips builds its paths from these names, and it points at cells of the first row
      // alone.
      if (lv.row == 1) cellGo->name = engine::Format("Item_{0}_{1}", 1, cell.row_lv_index);
      engine::Transform* ct = &cellGo->transform();
      cell.btn_image = LobbyComp<engine::Image>(ct, "Button");
      cell.button = LobbyComp<engine::Button>(ct, "Button");
      cell.diff_image = LobbyComp<engine::Image>(ct, "Button/Diff");
      cell.star_1_go = LobbyGo(ct, "Button/Star1");
      cell.star_2_go = LobbyGo(ct, "Button/Star2");
      cell.star_3_go = LobbyGo(ct, "Button/Star3");
      // A row opens when the one before it is complete; the first needs just an open set.
      const bool cell_open = open && (lv.row == 1 || dataMgr->IsChalRowComplete(row.set, lv.row - 1));
      bool complete = false;
      int32_t stars = 0;
      dataMgr->GetChallengeSetLevelInfo(row.set, lv.row, cell.row_lv_index, complete, stars);
      ui_info_arr.push_back(cell);
      SetUIItemView(ui_info_arr.back(), complete, cell_open, stars);
    }
  }
  // The templates are hidden after the copying, in rows that received no level too, so no sample
  // cell stays visible.
  for (int r = 1; r <= 5; ++r)
    if (engine::Transform* rowTr = tr->Find(engine::Format("GridRow/Row{0}", r)))
      LobbyActive(LobbyGo(rowTr, r == 5 ? "ItemBig (1)" : "Item (1)"), false);
  UISetInfo set;
  set.set_id = row.set;
  const float rewards[] = {row.reward1, row.reward2, row.reward3, row.reward4};
  // Rows 1 to 4 have a reward label each. Row 5 has none here; the chest images stand for
  // finishing the set.
  engine::Ref<engine::GameObject>* labels[] = {&set.text_1_go, &set.text_2_go, &set.text_3_go, &set.text_4_go};
  for (int r = 0; r < 4; ++r) {
    const std::string path = engine::Format("GridRow/TextRow{0}", r + 1);
    *labels[r] = LobbyGo(tr, path);
    if (auto* t = LobbyComp<engine::Text>(tr, path + "/Grid/TextCoins")) t->text = engine::Format("{0}", GetCost(reward_base, rewards[r]));
  }
  LobbyActive(LobbyGo(tr, "Limit"), false);
  // A closed page shows the limit text in place of all four reward labels.
  if (!open) {
    LobbyActive(LobbyGo(tr, "Limit"), true);
    for (auto* l : labels) LobbyActive(*l, false);
    if (auto* t = LobbyComp<engine::Text>(tr, "Limit/Text")) t->text = LocalizationUtility::GetFormatKey("chel_t12", row.limit);
  }
  if (auto* img = LobbyComp<engine::Image>(tr, "ChestClose/Image")) img->sprite = GetSpriteChal(engine::Format("Chest{0}_Close", row.chest));
  if (auto* img = LobbyComp<engine::Image>(tr, "ChestOpen/Image")) img->sprite = GetSpriteChal(engine::Format("Chest{0}_Open", row.chest));
  set.chest_close_go = LobbyGo(tr, "ChestClose");
  set.chest_open_go = LobbyGo(tr, "ChestOpen");
  ui_set_arr.push_back(set);
  const float w = PageWidth();
  // Pages start side by side from page 0: with a width of 938.25, page 2 sits at 1876.5.
  // CreateListMove later shifts them around the selected page.
  tr->SetLocalPosition({w * static_cast<float>(page), 0.0f, tr->localPosition().z});
}

// Gives a cell one of three looks: complete with stars, open with its difficulty icon, or closed.
// Complete is tested first, so a finished level looks finished even if its row counts as closed.
void ChalLobby::SetUIItemView(UIInfo& cell, bool complete, bool open, int32_t stars) {
  const bool big = cell.row == 5;
  if (engine::Button* b = cell.button.get()) {
    // The listener holds its own copy, because ui_info_arr can reallocate as more cells are added
    // and a reference to cell would dangle.
    const UIInfo copy = cell;
    CommonExtensions::AddSingleListener(b, [this, copy] { OnPlayLevel(copy); });
  }
  if (complete) {
    if (engine::Image* img = cell.btn_image.get()) img->sprite = GetSpriteChal(big ? "CompleteBig" : "Complete");
    if (engine::Image* d = cell.diff_image.get()) d->gameObject().SetActive(false);
    // A star count outside 1 to 3 leaves the star objects as they are.
    if (stars >= 1 && stars <= 3) {
      LobbyActive(cell.star_1_go, true);
      LobbyActive(cell.star_2_go, stars >= 2);
      LobbyActive(cell.star_3_go, stars >= 3);
    }
    return;
  }
  LobbyActive(cell.star_1_go, false);
  LobbyActive(cell.star_2_go, false);
  LobbyActive(cell.star_3_go, false);
  if (open) {
    if (engine::Image* img = cell.btn_image.get()) img->sprite = GetSpriteChal(big ? "UncompleteBig" : "Uncomplete");
    if (engine::Image* d = cell.diff_image.get()) {
      d->gameObject().SetActive(true);
      if (cell.diff >= 1 && cell.diff <= 5) d->sprite = GetSpriteChal(engine::Format("Diff{0}", cell.diff));
    }
    if (engine::Button* b = cell.button.get()) b->interactable = true;
  } else {
    if (engine::Image* img = cell.btn_image.get()) img->sprite = GetSpriteChal(big ? "UnavailableBig" : "Unavailable");
    if (engine::Image* d = cell.diff_image.get()) d->gameObject().SetActive(false);
    // The listener is attached to closed cells as well; this flag is what stops their click.
    if (engine::Button* b = cell.button.get()) b->interactable = false;
  }
}

// A miss returns a shared record that is reset each time, so callers must compare set_id before
// relying on it. Adding to ui_set_arr can invalidate the reference returned for a hit.
ChalLobby::UISetInfo& ChalLobby::GetUISet(int32_t set_id) {
  for (UISetInfo& s : ui_set_arr)
    if (s.set_id == set_id) return s;
  default_set_id = UISetInfo{};
  return default_set_id;
}

// Brings a page's reward label, chest and current row up to date with the saved progress. Two
// finished rows give done 2 and current 3: the third label shows and row 3's cells are redrawn.
// Five finished rows give current 6, which matches no cell, and the chest opens.
void ChalLobby::CheckRowComplete(int32_t set_id) {
  if (!dataMgr) return;
  int32_t done = 0;
  for (int r = 1; r <= 5; ++r) done += dataMgr->IsChallengeRowComplete(set_id, r) ? 1 : 0;
  const int32_t current = done + 1;
  UISetInfo& set = GetUISet(set_id);
  if (set.set_id != set_id) {
    engine::Log::Error(engine::Format("can't find UISetInfo by id={0}", set_id));
  } else {
    engine::Ref<engine::GameObject>* labels[] = {&set.text_1_go, &set.text_2_go, &set.text_3_go, &set.text_4_go};
    // Label i belongs to row i + 1, so exactly the row being played shows its reward; with four or
    // more rows done none does.
    for (int i = 0; i < 4; ++i) LobbyActive(*labels[i], done == i);
    LobbyActive(set.chest_close_go, done < 5);
    LobbyActive(set.chest_open_go, done >= 5);
  }
  const bool set_open = !chal_loc || chal_loc->IsSetByLevelAwalable(set_id);
  const bool open = set_open && (current == 1 || dataMgr->IsChalRowComplete(set_id, current - 1));
  for (UIInfo& cell : ui_info_arr) {
    if (cell.set_id != set_id || cell.row != current) continue;
    bool complete = false;
    int32_t stars = 0;
    dataMgr->GetChallengeSetLevelInfo(set_id, cell.row, cell.row_lv_index, complete, stars);
    SetUIItemView(cell, complete, open, stars);
  }
}

// ---- page dots --------------------------------------------------------------------------------------

void ChalLobby::InitSplitView() {
  ui_row_info.clear();
  engine::Transform* row = bodytr ? bodytr->Find("Bottom/Row") : nullptr;
  engine::Transform* tmpl = row ? row->Find("Point (1)") : nullptr;
  if (!row || !tmpl) return;
  for (size_t i = 0; i < set_arr_tr.size(); ++i) {
    // The copies are appended at the end of the row, behind both spacers, which is why the spacers
    // are moved back to the two ends below.
    engine::GameObject* go = engine::Instantiate(tmpl->gameObject(), row, false);
    go->name = engine::Format("Point_{0}", i);
    go->SetActive(true);
    SplitViewInfo dot;
    dot.select_tr = go->transform().Find("Select");
    dot.complete_go = LobbyGo(&go->transform(), "Complete");
    // selected_index is still 0 when SetData gets here, so the first dot starts full and
    // StrtMoveSplit changes it afterwards.
    if (engine::Transform* s = dot.select_tr.get())
      s->SetLocalScale(static_cast<int32_t>(i) == selected_index ? Vector3{1, 1, 1} : Vector3{0, 0, 1});
    ui_row_info.push_back(dot);
  }
  tmpl->gameObject().SetActive(false);
  if (engine::Transform* s = row->Find("SpaceStart")) s->SetAsFirstSibling();
  if (engine::Transform* s = row->Find("SpaceEnd")) s->SetAsLastSibling();
}

void ChalLobby::ShowSplitViewComplete() {
  // Stops at the shorter of the two lists, since dots are made from built pages and structure
  // holds every table row.
  for (size_t i = 0; i < ui_row_info.size() && i < structure.size(); ++i)
    LobbyActive(ui_row_info[i].complete_go, dataMgr && dataMgr->IsChallengeSetComplete(structure[i].set));
}

// An index out of range cancels both halves. A swipe past the first or last page relies on this to
// leave its dot alone.
void ChalLobby::StrtMoveSplit(int32_t from, int32_t to) {
  const int32_t n = static_cast<int32_t>(ui_row_info.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return;
  auto start = [](SplitViewInfo& d, Vector3 target) {
    engine::Transform* t = d.select_tr.get();
    // Starts from the present scale, so turning a page in the middle of an animation does not make
    // the dot jump.
    d.from_scale = t ? t->localScale() : target;
    d.to_scale = target;
    d.curtmscale = 0.0f;
    d.is_scale = true;
  };
  start(ui_row_info[from], {0, 0, 1});
  start(ui_row_info[to], {1, 1, 1});
  is_split_move = true;
}

void ChalLobby::RunSplitMove(float dt) {
  if (!is_split_move) return;
  bool any = false;
  for (SplitViewInfo& d : ui_row_info) {
    if (!d.is_scale) continue;
    d.curtmscale = std::min(d.tmscale, d.curtmscale + dt);
    const float k = d.tmscale > 0.0f ? d.curtmscale / d.tmscale : 1.0f;
    if (engine::Transform* t = d.select_tr.get()) t->SetLocalScale(d.from_scale + (d.to_scale - d.from_scale) * k);
    if (d.curtmscale >= d.tmscale) d.is_scale = false;
    else any = true;
  }
  // Cleared when the last dot arrives, so idle frames leave at the first test.
  is_split_move = any;
}

// ---- pages ------------------------------------------------------------------------------------------

void ChalLobby::ChangeSelectedIndex(int32_t i) {
  const int32_t n = PageCount();
  // With no pages the upper bound would be -1, below the lower one, and std::clamp is undefined
  // for that.
  selected_index = n == 0 ? 0 : std::clamp(i, 0, n - 1);
}

// Sends each page from where it stands now to its place relative to the selected one, replacing
// moves still running. With page 1 selected and a width of 938.25, pages 0, 1 and 2 go to -938.25,
// 0 and 938.25.
void ChalLobby::CreateListMove(float seconds) {
  ChangeSelectedIndex(selected_index);
  move_info_pool.clear();
  const float w = PageWidth();
  // OnUpdate compares this with the present width to notice a changed screen.
  placed_width_ = w;
  for (int32_t i = 0; i < PageCount(); ++i) {
    BaseListInfo& p = set_arr_tr[i];
    engine::Transform* t = p.tr.get();
    if (!t) continue;
    p.pos = {w * static_cast<float>(i - selected_index), 0.0f};
    move_info_pool.push_back(ListMoveInfo{p.tr, LobbyLocal2(t), p.pos, seconds, 0.0f});
  }
  // With 0 seconds this places the pages at once and empties the pool; with a longer time it
  // leaves them at their start.
  RunListMove(0.0f);
}

void ChalLobby::RunListMove(float dt) {
  if (move_info_pool.empty()) return;
  size_t keep = 0;
  for (size_t i = 0; i < move_info_pool.size(); ++i) {
    ListMoveInfo& m = move_info_pool[i];
    m.curtmmove += dt;
    const float k = m.tmmove > 0.0f ? std::min(1.0f, m.curtmmove / m.tmmove) : 1.0f;
    if (engine::Transform* t = m.tr.get()) {
      const Vector2 p = m.pos_start + (m.pos_end - m.pos_start) * k;
      t->SetLocalPosition({p.x, p.y, t->localPosition().z});
    }
    // Unfinished moves are packed to the front while reading. keep never passes i, so nothing is
    // overwritten before it has been read.
    if (k < 1.0f) move_info_pool[keep++] = m;
  }
  move_info_pool.resize(keep);
}

void ChalLobby::FadeImage(engine::Image* img, float to, float seconds) {
  if (!img) return;
  // One record per arrow, restarted in place: a page turn starts no tween.
  ArrowFade& f = img == btn_prew_img.get() ? prew_fade_ : next_fade_;
  f.img = img;
  // Fading from the present alpha lets a quick second page turn reverse an arrow without a jump.
  f.from = img->color.a;
  f.to = to;
  f.tm = seconds;
  f.cur = 0.0f;
  // A time of 0 is applied at once and never runs, so RunArrowFades can divide by tm.
  f.run = seconds > 0.0f;
  if (!f.run) CommonExtensions::ChangeAlpha(img, to);
}

void ChalLobby::RunArrowFades(float dt) {
  for (ArrowFade* f : {&prew_fade_, &next_fade_}) {
    if (!f->run) continue;
    f->cur = std::min(f->tm, f->cur + dt);
    const float k = f->cur / f->tm;
    if (engine::Image* img = f->img.get()) CommonExtensions::ChangeAlpha(img, f->from + (f->to - f->from) * k);
    if (k >= 1.0f) f->run = false;
  }
}

// Arrows change just when a move leaves or reaches an end. With three pages, 0 to 1 brings the
// back arrow in, 1 to 2 fades the forward arrow out, and 0 to 2 does both. Equal indices change
// nothing.
void ChalLobby::StartAlphaMoveBtn(int32_t from, int32_t to, float seconds) {
  const int32_t n = PageCount();
  if (to < 0 || to >= n) return;
  if (from == 0 && to > 0) FadeImage(btn_prew_img.get(), 1.0f, seconds);
  if (from > 0 && to == 0) FadeImage(btn_prew_img.get(), 0.0f, seconds);
  if (from == n - 1 && to < n - 1) FadeImage(btn_next_img.get(), 1.0f, seconds);
  if (from < n - 1 && to == n - 1) FadeImage(btn_next_img.get(), 0.0f, seconds);
}

// Turns to a page and saves the choice. Out-of-range indices are refused, not clamped, and the
// call is also refused while the tip or the automatic move is pending.
void ChalLobby::OnMoveToIndex(int32_t index, float seconds) {
  if (wait_init_tips || is_move_to_next_set || index < 0 || index >= PageCount()) return;
  const int32_t old = selected_index;
  selected_index = index;
  StartAlphaMoveBtn(old, index, 0.2f);
  CreateListMove(seconds);
  StrtMoveSplit(old, index);
  if (dataMgr) dataMgr->SetChalSelectedIndex(selected_index);
}

void ChalLobby::OnNextClick() {
  if (wait_init_tips || is_move_to_next_set) return;
  // On the last page OnMoveToIndex refuses the index, so there is no range test here.
  OnMoveToIndex(selected_index + 1, 0.2f);
}

void ChalLobby::OnPrewClick() {
  if (wait_init_tips || is_move_to_next_set) return;
  OnMoveToIndex(selected_index - 1, 0.2f);
}

int32_t ChalLobby::GetSelecetedSetId() const { return GetSetId(selected_index); }

// Returns -1 for an index without a table row; CheckSelectedRowComplete stops on it.
int32_t ChalLobby::GetSetId(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(structure.size())) return -1;
  return structure[index].set;
}

// ---- touch ------------------------------------------------------------------------------------------

void ChalLobby::RunTouch() {
  // More than one finger pauses the gesture: nothing is read until exactly one touch is left.
  if (interactiveState != InteractiveState::start || engine::Input::touchCount() != 1) return;
  const engine::Touch t = engine::Input::GetTouch(0);
  switch (t.phase) {
    case engine::TouchPhase::Began:
      disable_start_hover = false;
      disable_start_hover_count = 0;
      start_mouse_pos = last_mouse_pos = t.position;
      start_hover = true;
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary: {
      if (!start_hover) break;
      // Both points are converted to UI space so the pages keep pace with the finger. The swipe
      // thresholds below compare raw screen positions instead.
      const Vector2 now = wndMgr ? wndMgr->ScreenToUISpace(t.position) : t.position;
      const Vector2 last = wndMgr ? wndMgr->ScreenToUISpace(last_mouse_pos) : last_mouse_pos;
      const float dx = now.x - last.x;
      for (BaseListInfo& p : set_arr_tr)
        if (engine::Transform* tr = p.tr.get()) {
          const Vector3 lp = tr->localPosition();
          tr->SetLocalPosition({lp.x + dx, 0.0f, lp.z});
        }
      last_mouse_pos = t.position;
      // Stays set after the finger lifts until RunHoverRelease clears it, so the end of a swipe
      // does not start the level under the finger.
      if (std::fabs(start_mouse_pos.x - t.position.x) > kSwipeHover) is_hover = true;
      break;
    }
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled: {
      if (!start_hover) break;
      start_hover = false;
      disable_start_hover = true;
      disable_start_hover_count = 0;
      move_info_pool.clear();
      CDebug::Log("move list problem: move pool clear");
      if (std::fabs(start_mouse_pos.x - last_mouse_pos.x) > kSwipeTurn) {
        const int32_t old = selected_index;
        // Dragging left, where the start is right of the last point, goes to the next page.
        const int32_t next = start_mouse_pos.x > last_mouse_pos.x ? old + 1 : old - 1;
        // Takes the unclamped index on purpose of the range test inside: past an end no dot moves.
        // The clamp below then gives the old index back, which leaves the arrows alone as well.
        StrtMoveSplit(old, next);
        ChangeSelectedIndex(next);
        if (dataMgr) dataMgr->SetChalSelectedIndex(selected_index);
        StartAlphaMoveBtn(old, selected_index, 0.2f);
      }
      // Runs after short drags too; with the selection unchanged it slides the pages back into
      // place.
      CreateListMove(0.2f);
      break;
    }
  }
}

// Holds is_hover for a few frames after release. RunTouch runs earlier in the same update, so the
// lift frame counts as 1 and the flag clears on the third frame after it. A new touch restarts the
// wait.
void ChalLobby::RunHoverRelease() {
  if (!disable_start_hover) return;
  if (++disable_start_hover_count < 4) return;
  disable_start_hover = false;
  disable_start_hover_count = 0;
  if (is_hover) CDebug::Log("disable hover");
  is_hover = false;
}

// ---- level start and leave --------------------------------------------------------------------------

bool ChalLobby::IsLevelStartBlocked() {
  // These also hold starts back while coins are flying or a row reward is pending, since the
  // counter has not caught up with the purse yet.
  return is_hover || (locMgr && locMgr->IsChalRow()) || (wndMgr && wndMgr->IsCoinsToMainPanel()) || wait_init_tips ||
         is_move_to_next_set;
}

void ChalLobby::OnPlayLevel(const UIInfo& c) {
  if (IsLevelStartBlocked() || !matchMgr) return;
  // The match still starts without a challenge location, with the tables' error id in place of a
  // real one.
  const int32_t chal_id = chal_loc ? chal_loc->GetChallengeId() : ChallengeTables::error_struct_id;
  // The page is passed counting from 1, while c.page counts from 0.
  matchMgr->ShowGameChallenge(chal_id, c.page + 1, c.set_id, c.row, c.row_lv_index, c.streak, c.level_num, c.cost_k,
                              c.ch_lv_index, c.streak_min, c.streak_max, c.streak_limit, c.diff);
}

void ChalLobby::OnExitChallenge() {
  if (wait_init_tips || is_move_to_next_set) return;
  // After a failed load (no tables handed over) the location takes the player back itself.
  ChallengeLocation* live = chal_loc ? chal_loc.get() : (locMgr ? locMgr->GetCurrentLocObj<ChallengeLocation>() : nullptr);
  // A location that is still loading or already unloading must not be left a second time.
  if (live && (live->is_unload_loc || live->is_wait_load)) return;
  if (locMgr && locMgr->IsSwitchRunning()) return;
  if (!dataMgr || !locMgr) return;
  // Progress is saved before the switch begins.
  dataMgr->SaveData();
  locMgr->StartNextLocation(dataMgr->GetPlayerLoc(), false);
}

// ---- a won level ------------------------------------------------------------------------------------

void ChalLobby::MoveLevelComplete(int32_t set_id, int32_t row_num, int32_t row_lv_num, int32_t star) {
  if (LobbyTraceOn())
    CDebug::Log(engine::Format("chal problem: move complete set_id={0}, row_num={1}, row_lv_num={2}, star={3}", set_id,
                               row_num, row_lv_num, star));
  // Shows the won cell as complete at once and queues its stars, dropping any still left from an
  // earlier win. RunRowReward and RunSetReward wait for this pool to empty.
  move_star_pool.clear();
  for (UIInfo& cell : ui_info_arr) {
    if (cell.set_id != set_id || cell.row != row_num || cell.row_lv_index != row_lv_num) continue;
    if (engine::Image* img = cell.btn_image.get()) img->sprite = GetSpriteChal(row_num == 5 ? "CompleteBig" : "Complete");
    if (engine::Image* d = cell.diff_image.get()) d->gameObject().SetActive(false);
    engine::GameObject* stars[] = {cell.star_1_go.get(), cell.star_2_go.get(), cell.star_3_go.get()};
    for (int j = 1; j <= std::min(star, 3); ++j) {
      engine::GameObject* go = stars[j - 1];
      if (!go) continue;
      go->SetActive(true);
      auto* img = go->GetComponent<engine::Image>();
      // The star object has to be active to animate, so it is made transparent until its turn
      // comes.
      if (img) CommonExtensions::ChangeAlpha(img, 0.0f);
      StarMove m;
      m.img = img;
      m.tr = &go->transform();
      // The stars land one after another, starting at 0.7, 0.9 and 1.1 seconds.
      m.tmwait = 0.7f + 0.2f * static_cast<float>(j - 1);
      move_star_pool.push_back(m);
    }
    break;
  }
  // The purse already holds the row reward, so it is taken off until the coins fly in: 500 with
  // 120 pending shows 380.
  if (dataMgr) SetCoinsText(std::max(0, dataMgr->GetPlayerItemCount(PlayerItemType::coins) - GetChalRowReward()));
}

// Each star waits, then shrinks from double to normal size while fading in. Size and alpha have
// their own durations, and the size decides when the star leaves the pool.
void ChalLobby::RunStarMove(float dt) {
  size_t keep = 0;
  for (size_t i = 0; i < move_star_pool.size(); ++i) {
    StarMove& m = move_star_pool[i];
    if (m.curtmwait < m.tmwait) {
      // A waiting star is copied back into the pool; without that the resize at the end would drop
      // it.
      m.curtmwait += dt;
      move_star_pool[keep++] = m;
      continue;
    }
    m.curtmmove = std::min(m.tmmove, m.curtmmove + dt);
    m.curtmalpha = std::min(m.tmalpha, m.curtmalpha + dt);
    const float k = m.curtmmove / m.tmmove;
    if (engine::Transform* t = m.tr.get()) t->SetLocalScale(Vector3{2, 2, 1} + (Vector3{1, 1, 1} - Vector3{2, 2, 1}) * k);
    if (engine::Image* img = m.img.get()) CommonExtensions::ChangeAlpha(img, m.curtmalpha / m.tmalpha);
    if (m.curtmmove < m.tmmove) move_star_pool[keep++] = m;
  }
  move_star_pool.resize(keep);
}

// Gives 0 when no row reward is pending, so callers can subtract it without a test.
int32_t ChalLobby::GetChalRowReward() {
  if (!_world) return 0;
  auto& f = _world->GetFilter<ChallengeRowCompleteComponent>();
  return f.IsEmpty() ? 0 : f.Get<ChallengeRowCompleteComponent>(0).reward_coins;
}

void ChalLobby::RunRowReward() {
  // Waits for the stars to land and for the match to be over, so the window does not cover either.
  if (!move_star_pool.empty() || (matchMgr && matchMgr->IsGameStarted()) || !wndMgr || !locMgr) return;
  auto& f = _world->GetFilter<ChallengeRowCompleteComponent>();
  if (f.IsEmpty()) return;
  const int32_t reward = f.Get<ChallengeRowCompleteComponent>(0).reward_coins;
  if (auto* w = wndMgr->CreateWindow<ChalRowComplete>(WndType::window)) w->SetData(reward);
  // Clears the request in the frame it is used, so the next update does not open the window again.
  locMgr->ClearChalRowComplete();
}

void ChalLobby::RunSetReward() {
  if (!move_star_pool.empty() || (matchMgr && matchMgr->IsGameStarted()) || !wndMgr || !locMgr) return;
  auto& f = _world->GetFilter<ChallengeSetCompleteComponent>();
  if (f.IsEmpty()) return;
  // Copied out before ClearSetComplete ends the request.
  const ChallengeSetCompleteComponent r = f.Get<ChallengeSetCompleteComponent>(0);
  const int32_t chest = chal_loc ? chal_loc->GetChestNum(r.set_id) : -1;
  // The window gets the page number counting from 1.
  if (auto* w = wndMgr->CreateWindow<ChalSetComplete>(WndType::window)) w->SetData(r.reward_coins, chest, selected_index + 1);
  locMgr->ClearSetComplete();
}

void ChalLobby::CheckPlayerCoins() {
  if (dataMgr) SetCoinsText(dataMgr->GetPlayerItemCount(PlayerItemType::coins));
}

void ChalLobby::CheckSelectedRowComplete() {
  const int32_t set = GetSelecetedSetId();
  if (set < 0) return;
  CheckRowComplete(set);
  ShowSplitViewComplete();
}

// Blocks paging, leaving and level starts from now until RunMoveToNext has moved or found nothing
// to move to.
void ChalLobby::SetMoveToNext() {
  is_move_to_next_set = true;
  move_to_next_tmwait = 0.15f;
}

// Turns to an unfinished set after a short wait, which does not count down while coins fly. The
// first unfinished set is the fallback, and the page right after the present one is preferred.
// With sets 0 and 2 open and page 1 shown, it goes to 2.
void ChalLobby::RunMoveToNext(float dt) {
  if (!is_move_to_next_set || (wndMgr && wndMgr->IsCoinsToMainPanel())) return;
  int32_t target = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(structure.size()); ++i)
    if (dataMgr && !dataMgr->IsChallengeSetComplete(structure[i].set)) {
      target = i;
      break;
    }
  if (target < 0) {
    // With every set finished there is nowhere to go, and the block on input has to be lifted
    // here.
    is_move_to_next_set = false;
    return;
  }
  move_to_next_tmwait -= dt;
  if (move_to_next_tmwait > 0.0f) return;
  const int32_t next = selected_index + 1;
  if (next < static_cast<int32_t>(structure.size()) && !dataMgr->IsChallengeSetComplete(structure[next].set)) target = next;
  // Must come before the call below, which refuses to move while this flag is set.
  is_move_to_next_set = false;
  OnMoveToIndex(target, 0.35f);
}

// ---- first-visit tip --------------------------------------------------------------------------------

void ChalLobby::RunInitTips(float dt) {
  if (!wait_init_tips) return;
  tm_tips -= dt;
  if (tm_tips > 0.0f) return;
  // Input is released here whether or not a tip can be shown.
  wait_init_tips = false;
  if (!wndMgr || !dataMgr || wndMgr->IsWndExists<CustomTips>()) return;
  std::optional<CustomTipsData> d = CustomTipsData::GetTipsData(kChalLobbyTip);
  if (!d) return;
  // Marked as seen once the tip data is found; a missing entry leaves the tip to be tried again
  // when SetData next runs.
  dataMgr->SetCustomTipsActive(kChalLobbyTip);
  const int32_t set = GetSelecetedSetId();
  d->path_to_canvas_obj.clear();
  d->path_to_btn_obj.clear();
  d->path_to_arrow_obj.clear();
  // The first row's cells of the page shown, at most five: a shorter row lifts no missing cell.
  int32_t cells = 0;
  for (const UIInfo& c : ui_info_arr) cells += c.set_id == set && c.row == 1;
  for (int i = 0; i < std::min(cells, 5); ++i) {
    // The names must match those BuildPage gives: Body_ with the set id, and Item_1_ with the
    // in-row index from 0.
    const std::string p = engine::Format("Center/Body_{0}/GridRow/Row1/Item_{1}_{2}/Button", set, 1, i);
    d->path_to_canvas_obj.push_back(p);
    d->path_to_btn_obj.push_back(p);
  }
  if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips"))) w->SetTipsData(*d);
}

// ---- coin flight ------------------------------------------------------------------------------------

engine::Vector3 ChalLobby::DropPoint() const {
  if (_world) {
    auto& cams = _world->GetFilter<CameraComponent>();
    if (!cams.IsEmpty())
      if (engine::Camera* c = cams.Get<CameraComponent>(0).camera2d.get())
        return c->transform().position() + Vector3{0.0f, 200.0f - c->orthographicSize, 0.0f};
  }
  return {0.0f, -440.0f, 0.0f};
}

void ChalLobby::SetCoinsText(int32_t coins) {
  engine::Text* t = coins_text.get();
  if (!t) return;
  // Written in place: the counter changes on many frames of a flight.
  char buf[16];
  // The longest int32_t takes 11 characters with its sign, so 16 are enough.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, coins);
  if (ec == std::errc()) t->text.assign(buf, end);
}

void ChalLobby::ClearCoinsPool() {
  for (CoinsMoveInfo& c : coins_pool)
    if (engine::Transform* t = c.tr.get()) engine::Object::Destroy(&t->gameObject());
  coins_pool.clear();
}

// Sets up a requested flight once: the coin records, the label and sparks, and the counter's
// starting value. It is called from more than one place, and r.init keeps a running flight from
// being set up twice.
void ChalLobby::CheckCoinsFlight() {
  if (!_world || !dataMgr) return;
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  if (reqs.IsEmpty()) return;
  CoinsMainPanelComponent& r = reqs.Get<CoinsMainPanelComponent>(0);
  if (r.init) return;
  ClearCoinsPool();
  complete_coins_couint = 0;
  if (!coin_faces_.taken) coin_faces_.Take(wndMgr);
  const Vector3 drop = DropPoint();
  const Vector3 to = coins_btn_tarject ? coins_btn_tarject->position() : drop;
  const auto* tmpl = engine::Resources::Load<engine::GameObject>(kChalCoinTemplate);
  if (!tmpl) engine::Log::Error(engine::Format("ChalLobby: no template {0}", kChalCoinTemplate));
  // Records are made even without a template, so the counter and the end of the flight still work
  // with nothing to see.
  for (int i = 0; i < kFlyingCoins; ++i) {
    CoinsMoveInfo c;
    if (tmpl) {
      engine::GameObject* go = engine::Instantiate(*tmpl, &transform(), false);
      go->SetActive(false);
      c.tr = &go->transform();
      c.img = go->GetComponent<engine::Image>();
    }
    c.active = true;
    c.coins_index = engine::Random::Range(1, 16);
    const float s = engine::Random::Range(0.3f, 0.5f);
    c.start_scale = {s, s, 1.0f};
    // Angle and distance are drawn evenly, so the starting points lie within 150 units and gather
    // towards the middle.
    const float a = engine::Random::Range(0.0f, 6.2831853f), rad = engine::Random::Range(0.0f, 150.0f);
    c.start_pos = drop + Vector3{std::cos(a) * rad, std::sin(a) * rad, 0.0f};
    c.to_pos = to;
    // Coins leave 0.1 s apart; the sixth one waits 0.5 s.
    c.tmwait = 0.1f * static_cast<float>(i);
    coins_pool.push_back(c);
  }
  PrepareFlightFx();
  // The purse already includes the flying coins, so the counter begins that much lower, at 0 at
  // the least.
  r.coins_start = std::max(0, dataMgr->GetPlayerItemCount(PlayerItemType::coins) - r.coins);
  SetCoinsText(r.coins_start);
  r.init = true;
}

// The arrival sparks and the "+N" label are made with the first flight's coins and reused by every
// later one: the frames of a flight then make and destroy no objects of their own.
void ChalLobby::PrepareFlightFx() {
  if (!flight_text_) {
    if (auto* tmpl = engine::Resources::Load<engine::GameObject>(kChalCoinText)) {
      engine::GameObject* go = engine::Instantiate(*tmpl, &transform(), false);
      go->SetActive(false);
      flight_text_ = go;
      flight_text_label_ = LobbyComp<engine::Text>(&go->transform(), "Icon/Text");
    }
  }
  engine::Transform* at = coins_btn_tarject.get();
  auto* spark = at ? engine::Resources::Load<engine::GameObject>(kChalCoinSpark) : nullptr;
  if (!spark) return;
  fx_pool_.reserve(kFlyingCoins);
  // Tops the pool up to its full size, so later flights find it filled and make nothing.
  while (fx_pool_.size() < static_cast<size_t>(kFlyingCoins)) {
    engine::GameObject* go = engine::Instantiate(*spark, at, false);
    go->transform().SetLocalPosition(Vector3::zero);
    go->SetActive(false);
    fx_pool_.push_back(FlightFx{go, 0.0f});
  }
}

void ChalLobby::PlaySpark() {
  for (FlightFx& f : fx_pool_) {
    engine::GameObject* go = f.go.get();
    // A positive life means the spark is still playing; RunFlightFx frees it by letting life run
    // out.
    if (!go || f.life > 0.0f) continue;
    go->transform().SetLocalPosition(Vector3::zero);
    go->SetActive(true);
    f.life = 2.0f;
    return;
  }
  PlayParticle(kChalCoinSpark, coins_btn_tarject.get(), 2.0f);  // all twenty busy: a clone of its own
}

void ChalLobby::RunFlightFx(float dt) {
  for (FlightFx& f : fx_pool_) {
    if (f.life <= 0.0f) continue;
    f.life -= dt;
    if (f.life <= 0.0f)
      if (engine::GameObject* go = f.go.get()) go->SetActive(false);
  }
  if (flight_text_life_ > 0.0f) {
    flight_text_life_ -= dt;
    if (flight_text_life_ <= 0.0f)
      if (engine::GameObject* go = flight_text_.get()) go->SetActive(false);
  }
}

void ChalLobby::StepCoin(CoinsMoveInfo& c, float dt) { StepFlyingCoin(c, dt, coin_faces_, missing_coin_sprites_); }

void ChalLobby::PlayParticle(const char* path, engine::Transform* at, float life) {
  if (!at) return;
  engine::GameObject* tmpl = engine::Resources::Load<engine::GameObject>(path);
  if (!tmpl) return;
  engine::GameObject* go = engine::Instantiate(*tmpl, at, false);
  go->transform().SetLocalPosition(Vector3::zero);
  // This clone is outside the pool, and the engine destroys it after its lifetime.
  engine::Object::Destroy(go, life);
}

// Moves a prepared flight on by one frame: the label and first sound, then every coin, the counter
// and its pulse. It ends by clearing the request, early when r.complete is set.
void ChalLobby::RunCoinsFlight(float dt) {
  if (!_world || !dataMgr) return;
  auto& reqs = _world->GetFilter<CoinsMainPanelComponent>();
  if (reqs.IsEmpty()) return;
  CoinsMainPanelComponent& r = reqs.Get<CoinsMainPanelComponent>(0);
  if (!r.init) return;
  // A flight marked complete is cut short: the remaining coins go and the counter jumps to the
  // purse.
  if (r.complete) {
    ClearCoinsPool();
    CheckPlayerCoins();
    if (wndMgr) wndMgr->ClearCoinsToMainPanel();
    return;
  }
  r.curtmmove += dt;
  if (!r.issound && r.curtmmove > 0.1f) {
    r.issound = true;
    if (engine::GameObject* go = flight_text_.get()) {
      go->transform().SetPosition(DropPoint());
      if (engine::Text* txt = flight_text_label_.get()) {
        char buf[16] = {'+'};
        // Writes behind the plus sign, which stays in buf[0], so the text is assigned from the
        // start of the buffer.
        const auto [end, ec] = std::to_chars(buf + 1, buf + sizeof buf, r.coins);
        if (ec == std::errc()) txt->text.assign(buf, end);
      }
      go->SetActive(true);
      flight_text_life_ = 2.0f;
    }
    if (soundMgr) soundMgr->PlaySound(SoundName::coinsappear);
  }
  // Read every frame, so a purse that changes during the flight still gives the right end value.
  const int32_t target = dataMgr->GetPlayerItemCount(PlayerItemType::coins);
  const int32_t total = static_cast<int32_t>(coins_pool.size());
  bool busy = false;
  for (CoinsMoveInfo& c : coins_pool) {
    if (!c.active) continue;
    busy = true;
    if (c.curtmwait < c.tmwait) {
      c.curtmwait += dt;
      continue;
    }
    StepCoin(c, dt);
    if (c.curtmmove < c.tmmove) continue;
    if (engine::Transform* t = c.tr.get()) t->SetPosition(c.to_pos);
    ++complete_coins_couint;
    if (complete_coins_couint >= total) {
      // The last coin writes the purse itself, which keeps rounding out of the final figure.
      SetCoinsText(target);
    } else {
      // The counter moves by the share of coins landed: from 400 to 500, the fifth of twenty gives
      // a share of 0.25 and shows 425.
      const float k = static_cast<float>(complete_coins_couint) / static_cast<float>(total);
      SetCoinsText(static_cast<int32_t>(std::ceil(static_cast<float>(r.coins_start) + static_cast<float>(target - r.coins_start) * k)));
    }
    coins_bump_ = 0.0f;
    if (engine::Transform* t = c.tr.get()) engine::Object::Destroy(&t->gameObject());
    // Cleared because the object is being destroyed; ClearCoinsPool would otherwise try to destroy
    // it again.
    c.tr = nullptr;
    c.img = nullptr;
    c.active = false;
    PlaySpark();
    if (soundMgr) soundMgr->PlaySound(SoundName::coins3);
  }
  if (coins_bump_ >= 0.0f) {
    // The counter pulses to 1.15 and back on each arrival, 0.05 s each way.
    coins_bump_ += dt;
    // The max makes the last step end on scale 1 even when a long frame runs past 0.1 s.
    const float k = coins_bump_ < 0.05f ? coins_bump_ / 0.05f : std::max(0.0f, 1.0f - (coins_bump_ - 0.05f) / 0.05f);
    if (engine::Transform* b = coins_body_tr.get()) b->SetLocalScale(Vector3{1, 1, 1} + Vector3{0.15f, 0.15f, 0.0f} * k);
    if (coins_bump_ >= 0.1f) coins_bump_ = -1.0f;
  }
  // busy is also set by a coin that lands in this frame, so the flight closes one frame after the
  // last arrival.
  if (busy) return;
  coins_pool.clear();
  if (wndMgr) wndMgr->ClearCoinsToMainPanel();
}

// Drops a flight on request, then clears the request too, so that it does not cancel the next one.
void ChalLobby::RunCoinsClear() {
  if (!_world) return;
  auto& clear = _world->GetFilter<CoinsMainPanelClearComponent>();
  if (clear.IsEmpty()) return;
  ClearCoinsPool();
  if (wndMgr) {
    wndMgr->ClearCoinsToMainPanel();
    wndMgr->ClearCoinsToMainPanelRemover();
  }
}

// ---- frame ------------------------------------------------------------------------------------------

void ChalLobby::FadeConsole(float to) {
  engine::CanvasGroup* cg = canvasGroup.get();
  if (!cg) return;
  // A fade still running the other way would overwrite this one to its end.
  if (tweenMgr && fade_tween_id_ != 0) tweenMgr->Kill(fade_tween_id_);
  fade_tween_id_ = 0;
  if (!tweenMgr) {
    cg->alpha = to;
    return;
  }
  // The id is kept so that a fade the other way can stop this one first.
  if (auto* t = tweenMgr->CGAlpha(cg, cg->alpha, to, 0.2f)) fade_tween_id_ = t->id;
}

void ChalLobby::OnStartInteractive() {
  FadeConsole(1.0f);
  // Puts the pages straight into place for the present width before the console has faded in.
  CreateListMove(0.0f);
  // Back from a match the purse has changed (a start paid, a loss's coins): the counter follows,
  // holding back a row reward that is still to fly in; a pending flight sets its own start below.
  if (dataMgr) SetCoinsText(std::max(0, dataMgr->GetPlayerItemCount(PlayerItemType::coins) - GetChalRowReward()));
  CheckCoinsFlight();
}

void ChalLobby::OnEndInteractive() { FadeConsole(0.0f); }

// The order matters in places: touch runs before the page moves it starts, the stars before the
// two rewards that wait for them, and a flight is set up before it is stepped. RunMoveToNext comes
// last, so the coins have settled for this frame when it checks for a flight.
void ChalLobby::OnUpdate() {
  BaseConsole::OnUpdate();
  const float dt = engine::Time::deltaTime();
  RunTouch();
  // A resized or turned screen changes the page width: pages laid out for the old one would show
  // their neighbour at the edge of a wider view.
  if (!start_hover && PageCount() > 0 && std::fabs(PageWidth() - placed_width_) > 0.5f)
    CreateListMove(move_info_pool.empty() ? 0.0f : 0.2f);
  RunListMove(dt);
  RunArrowFades(dt);
  RunStarMove(dt);
  RunRowReward();
  RunSetReward();
  RunHoverRelease();
  if (interactiveState == InteractiveState::start) CheckCoinsFlight();
  RunCoinsFlight(dt);
  RunFlightFx(dt);
  RunSplitMove(dt);
  RunCoinsClear();
  RunInitTips(dt);
  RunMoveToNext(dt);
}

// The location's sprites are used when there is a location; otherwise the atlas handed to SetData
// is, and the result is null without either.
engine::Sprite* ChalLobby::GetSpriteChal(const std::string& name) {
  if (ChallengeLocation* loc = chal_loc.get()) return loc->GetSpriteChal(name);
  return ui_atlas ? ui_atlas->GetSprite(name) : nullptr;
}

int32_t ChalLobby::GetCost(int32_t cost, float factor) { return CostByFactor(cost, factor); }
