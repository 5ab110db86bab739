// The editor's layer filter, rebuilt deck, planned deck draws, the hand row and the whole-level
// snapshots of editor undo and redo.
#include <algorithm>
#include <memory>

#include "field/GameFieldInfo.h"
#include "framework/log/CDebug.h"

using Velk::Utilites::CDebug;

// Lists the distinct depths in use on the field, hidden layers included: cards at 0, 0, 1, 3 give
// 0, 1, 3. The sort is needed because repeats are found by looking only at the last entry. It also
// reorders cardarr for everyone else.
std::vector<int32_t> GameFieldInfo::GetDepthNumArr() {
  cardarr.Sort(SortCardDepthUp);
  std::vector<int32_t> depths;
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    const Cell* c = cardarr.arr[i].get();
    if (c->place != StartCardPlace::field) continue;
    if (depths.empty() || depths.back() != c->depth) depths.push_back(c->depth);
  }
  return depths;
}

// Turns a position in that list into a depth: with depths 0, 1, 3, number 2 gives 3. Out of range
// gives -1, which SetSelectedDepth treats as no filter.
int32_t GameFieldInfo::GetDepthNumberToVal(int32_t n) {
  const std::vector<int32_t> depths = GetDepthNumArr();
  return n >= 0 && n < static_cast<int32_t>(depths.size()) ? depths[static_cast<size_t>(n)] : -1;
}

void GameFieldInfo::SetSelectedDepth(int32_t layer) {
  CDebug::LogFormat("fieldinfo: SetSelectedDepth depth = {0}", layer);
  selected_depth = layer;

  // The hidden cards come back above the rest, in their old order, and settle onto it.
  CheckAllCardDepth();
  const int32_t top = GetTotalTopDepth();
  // A common raise keeps the hidden cards in order: with top 4, cards at 3 and 5 become 8 and 10.
  // The list is cleared only after this loop, and the second CheckAllCardDepth then closes the
  // gaps.
  for (int32_t i = 0; i < disabled_depth_card_arr.Count(); ++i) disabled_depth_card_arr.arr[i]->depth += top + 1;
  disabled_depth_card_arr.Clear();
  CheckAllCardDepth();

  ClearCardSelected();

  // Only the latest filter state is worth showing.
  ClearViewTable<CardDisabledDepthView>();
  for (int32_t i = 0; i < cardarr.Count(); ++i) {
    Cell* c = cardarr.arr[i].get();
    if (c->place != StartCardPlace::field) continue;
    // Layer 2 hides the cards at depth 3 and above; a negative layer hides nothing. Shown cards
    // get a view as well, so that those hidden by the previous filter reappear.
    const bool hide = layer >= 0 && c->depth > layer;
    CardDisabledDepthView* v = AddView<CardDisabledDepthView>(c->card_id);
    v->is_desabled = hide;
    if (hide) disabled_depth_card_arr.AddItem(c);
  }
  CheckAllCardsUp();
}

// Replaces the whole deck: old deck cards go first, along with their views and list entries, then
// deck_count new ones are made under fresh ids. A count of zero just empties the deck.
void GameFieldInfo::CreateDeck(int32_t deck_count) {
  CDebug::Log("create deck");
  for (int32_t i = cardarr.Count() - 1; i >= 0; --i) {
    Cell* c = cardarr.arr[i].get();
    if (c->place != StartCardPlace::add_deck) continue;
    ClearViews(c->card_id);
    ForgetCard(c);
    cardarr.RemoveItem(i);
  }
  // Card objects made for deck cards that no longer exist.
  auto& views = GetViewTable<CardView>();
  for (int32_t i = views.Count() - 1; i >= 0; --i)
    if (views.arr[i]->init_place == StartCardPlace::add_deck) RemoveView(views.arr[i].get());

  for (int32_t slot = 0; slot < deck_count; ++slot) {
    const engine::Vector2 pos = GetDeckCardPos(slot);
    last_card_id += 1;
    Cell* c = AddCard(last_card_id, pos.x, pos.y, 0.0f);
    c->place = StartCardPlace::add_deck;
    // The first slot lies on top and each later one is a step lower: with max_deck_card 20, slot 0
    // gets 21 and slot 5 gets 16. Depths stay above zero while deck_count is at most max_deck_card
    // + 1.
    c->depth = max_deck_card - slot + 1;
    PrepareViews(c);
  }
  cardarr.SetChanged(true);
  field_changed = true;
}

void GameFieldInfo::SetUseDeckCountFrom(int32_t n) {
  use_deck_count_from = n;
  CreateEditorUpdateInfoView();
}

void GameFieldInfo::SetUseDeckCountTo(int32_t n) {
  use_deck_count_to = n;
  CreateEditorUpdateInfoView();
}

void GameFieldInfo::SetCorrectCardPos(int32_t card_id, float x, float y) {
  Cell* c = GetCard(card_id);
  if (!c) return;
  c->x = x;
  c->y = y;
  c->InitCornerPoints(card_width_half, card_heigth_half);
  // Holds the y of the latest successful call; an unknown id leaves it unchanged.
  correct_bottom_y = y;
}

// Snapshots are independent copies: the field, the level record it was built from and every other
// snapshot never share arrays, so a later edit (tutorial steps included) cannot reach back into one.
void GameFieldInfo::AddEditorUndo() {
  // Without a change there is nothing to store, which lets operations call this both before and
  // after their work without piling up equal snapshots.
  if (!field_changed) return;
  // A new edit after an undo discards the snapshots that could have been redone: with 5 stored and
  // index 2, the first 3 are kept and the new one goes in at index 3.
  const size_t keep = data_change_save_array.empty() ? 0 : static_cast<size_t>(selected_change_save_index) + 1;
  if (keep < data_change_save_array.size()) data_change_save_array.resize(keep);
  data_change_save_array.push_back(std::make_shared<GameWrapData>(GetData()));
  field_changed = false;
  selected_change_save_index = static_cast<int32_t>(data_change_save_array.size()) - 1;
}

namespace {
void RebuildFromSnapshot(GameFieldInfo& f, int32_t index, FieldMode mode) {
  f.selected_change_save_index = index;
  // The field is built from a fresh copy, because later edits to the live field must not change
  // the stored snapshot.
  auto copy = std::make_shared<GameWrapData>(*f.data_change_save_array[static_cast<size_t>(index)]);
  f.CreateField(copy, mode);
  // The rebuilt field starts with no layer filter.
  f.selected_depth = -1;
}
}  // namespace

void GameFieldInfo::EditorUndo() {
  CDebug::LogFormat("editor undo-redo: undo selected_change_save_index={0} data_change_save_array.Count={1}",
                    selected_change_save_index, static_cast<int32_t>(data_change_save_array.size()));
  // Snapshots hold the state after each edit, so undo loads the one before the current index, and
  // index 0 has nothing older. With 3 stored and index 2, it loads index 1.
  if (selected_change_save_index <= 0 || selected_change_save_index > static_cast<int32_t>(data_change_save_array.size()))
    return;
  RebuildFromSnapshot(*this, selected_change_save_index - 1, FieldMode::undo);
}

void GameFieldInfo::EditorRedo() {
  CDebug::LogFormat("editor undo-redo: redo selected_change_save_index={0} data_change_save_array.Count={1}",
                    selected_change_save_index, static_cast<int32_t>(data_change_save_array.size()));
  // Redo needs a later snapshot, so at the newest index it does nothing.
  if (selected_change_save_index < 0 ||
      selected_change_save_index + 1 >= static_cast<int32_t>(data_change_save_array.size()))
    return;
  RebuildFromSnapshot(*this, selected_change_save_index + 1, FieldMode::redo);
}
