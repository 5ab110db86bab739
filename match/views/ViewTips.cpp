// Tutorial steps on the field: card highlights and their raise, the dark back, balloon, arrow,
// console button highlights and the step timers.
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/records/MatchRecords.h"
#include "match/views/ViewChildProcessing.h"

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Copies a template under the interface root. Null means the template or the root is not there,
// and each caller in these tutorial steps then logs an error and leaves its record uninitialised.
Transform* ViewChildProcessing::CreateCanvasGO(const engine::GameObject* tmpl) {
  if (tmpl == nullptr || canvastr == nullptr) return nullptr;
  engine::GameObject* go = engine::Instantiate(*tmpl, canvastr, false);
  return go ? &go->transform() : nullptr;
}

// However many close records have gathered, the window manager gets a single clear call for them.
// Without a window manager the records are still dropped.
void ViewChildProcessing::CloseBtnTips() {
  auto& table = fieldinfo->GetViewTable<CloseTipsBtnView>();
  if (!table.Changed()) return;
  if (table.Count() > 0 && wndMgr != nullptr) wndMgr->ClearBtnTipsCmp();
  table.Clear();  // dropped without their callbacks: they own nothing
}

// Creates the highlight of each new record, then runs its wait. A record whose template is missing
// keeps init false, so its creation is tried again on the next pass and its wait does not start.
void ViewChildProcessing::ViewCardTips() {
  auto& table = fieldinfo->GetViewTable<CardTipsView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardTipsView* rec = table.arr[i].get();
    if (!rec->init) {
      if (MoveDeckHandView* draw = fieldinfo->GetView<MoveDeckHandView>(rec->card_id)) {
        // With tmwait 0.2 and a 0.3 s draw that has run for 0.1 s, this gives 0.2 + 0.2 + 0.1 =
        // 0.5. The check below lets the draw lengthen the wait but never shorten it.
        float a = rec->tmwait + (draw->tmmove - draw->curtmmove) + 0.1f;  // appear once the draw has landed
        if (a > 0.001f && a > rec->tmwait) rec->tmwait = a;
      }
      Transform* tr = CreateFieldGO(rec->is_arrow ? res.tips_selectobj : res.tips_select_noarrow_obj);
      if (tr == nullptr) {
        engine::Log::Error("Tips: card highlight template missing");
        continue;
      }
      Bind& b = BindRec(rec, &tr->gameObject(), true);
      SetPos(tr, {rec->init_x, rec->init_y});
      SetAngle(tr, rec->init_angle);
      auto sr = [&](const char* path) -> engine::SpriteRenderer* {
        Transform* c = tr->Find(path);
        return c ? c->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
      };
      b.rend[0] = sr("Body");
      if (rec->is_arrow) b.rend[1] = sr("Arrow/Body");
      int32_t d = rec->depth;
      SetObjDepth(rec, d);
      tr->gameObject().SetActive(rec->is_up);
      rec->SetUp(rec->is_up);
      // Comes after the is_up activation because it has to override it: a highlight with a wait
      // starts hidden even when it is up. Waits of 0.01 s or less count as none, here and in the
      // check below.
      if (rec->tmwait > 0.01f) tr->gameObject().SetActive(false);
      rec->init = true;
    }
    rec->curtmwait += dtTime;
    // The end of the wait shows a highlight only if is_up is still set. The test is repeated on
    // every later pass, so a waited highlight that gets switched off while is_up stays set is
    // switched on again.
    if (rec->tmwait > 0.01f && rec->curtmwait >= rec->tmwait)
      if (Transform* tr = GetTr(rec); tr && !tr->gameObject().activeSelf() && rec->is_up) tr->gameObject().SetActive(true);
  }
}

// Works only when the table has changed, and lowers the flag at the end even if a template was
// missing. Such a record is therefore tried again only after the next change of the table.
void ViewChildProcessing::ViewBackTips() {
  auto& table = fieldinfo->GetViewTable<BackTipsView>();
  if (!table.Changed()) return;
  for (int32_t i = 0; i < table.Count(); ++i) {
    BackTipsView* rec = table.arr[i].get();
    if (rec->init) continue;
    Transform* tr = CreateCanvasGO(res.tips_backobj);
    if (tr == nullptr) {
      engine::Log::Error("Tips: back template missing");
      continue;
    }
    BindRec(rec, &tr->gameObject(), true);
    if (Transform* console = editor_console.get()) console->SetAsLastSibling();
    // A step previewed in the editor: the back stands over the console too, and would take the
    // designer's clicks on it (Save among them); there it only shows the step.
    if (auto* match = WorldModelLocator::GetModelInstance<Velk::Utilites::MatchMgr>();
        match && match->IsEditor() && match->GetEditorState() == Velk::Utilites::GameEditorState::edit)
      if (auto* img = tr->gameObject().GetComponent<engine::Image>()) img->raycastTarget = false;
    rec->init = true;
  }
  table.SetChanged(false);
}

// pos is both input and output: the editor shift is written back into the caller's record. With
// pos.x 100 and a shift of 30, the body and the record both end at 130, and a second call with the
// same record would give 160. The callers' init flags keep it to one call per record.
void ViewChildProcessing::PlaceTipsBody(Transform* root, int32_t anchor, Vector2& pos) {
  Transform* body = root ? root->Find("body") : nullptr;
  auto* rt = body ? dynamic_cast<engine::RectTransform*>(body) : nullptr;
  if (rt == nullptr) return;
  float x = pos.x + editor_shift_x;
  pos.x = x;
  // The anchor is set before the position, because anchoredPosition is measured from the anchor.
  Velk::Utilites::WindowMgr::SetAnchor(*rt, static_cast<WndElAnchor>(anchor));
  rt->anchoredPosition = {x, pos.y};
}

// body/Text shows the localized string and body/TextKey the raw key. A template may lack either
// child; that text is then skipped.
void ViewChildProcessing::SetTipsTexts(Transform* root, const std::string& key) {
  if (root == nullptr) return;
  if (Transform* t = root->Find("body/Text"))
    if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->text = Velk::Utilites::LocalizationUtility::Get(key);
  if (Transform* t = root->Find("body/TextKey"))
    if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->text = key;
}

void ViewChildProcessing::ViewBaloonTips() {
  auto& table = fieldinfo->GetViewTable<BaloonTipsView>();
  if (!table.Changed()) {
    // Balloons already placed are checked again on every pass without a table change, since the
    // hand row and the console's buttons can move or appear under them at any time.
    KeepBalloonsClear();
    return;
  }
  for (int32_t i = 0; i < table.Count(); ++i) {
    BaloonTipsView* rec = table.arr[i].get();
    if (rec->init) continue;
    Transform* tr = CreateCanvasGO(res.tips_baloonobj);
    if (tr == nullptr) {
      engine::Log::Error("Tips: balloon template missing");
      continue;
    }
    BindRec(rec, &tr->gameObject(), true);
    tr->SetAsLastSibling();
    SetTipsTexts(tr, rec->lockey);
    // The safe area is applied before the body is placed, because NoteBalloonPlace below measures
    // the body's corners and needs the root in its final shape.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(tr))
      Velk::Utilites::WindowMgr::ApplySafeArea(*rt, engine::Screen::safeArea());
    PlaceTipsBody(tr, rec->anchor, rec->pos);
    // Needs the binding made by BindRec and the height set by PlaceTipsBody. It stores that height
    // as the level's own choice, and every later clearing starts from it, so shifts do not add up
    // from pass to pass.
    NoteBalloonPlace(rec, tr);
    RaiseBalloon(tr);
    rec->init = true;
  }
  table.SetChanged(false);
}

// Built like the balloon, but an arrow is not moved off cards or buttons, so nothing is measured
// and its place is not noted.
void ViewChildProcessing::ViewArrowTips() {
  auto& table = fieldinfo->GetViewTable<ArrowTipsView>();
  if (!table.Changed()) return;
  for (int32_t i = 0; i < table.Count(); ++i) {
    ArrowTipsView* rec = table.arr[i].get();
    if (rec->init) continue;
    Transform* tr = CreateCanvasGO(res.tips_arrowobj);
    if (tr == nullptr) {
      engine::Log::Error("Tips: arrow template missing");
      continue;
    }
    BindRec(rec, &tr->gameObject(), true);
    PlaceTipsBody(tr, rec->anchor, rec->pos);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(tr))
      Velk::Utilites::WindowMgr::ApplySafeArea(*rt, engine::Screen::safeArea());
    rec->init = true;
  }
  table.SetChanged(false);
}

// The changed flag is not lowered here, unlike in the views above, because records still waiting
// must go on counting on later passes. The loop runs backwards so that removing a record does not
// shift those still to be visited.
void ViewChildProcessing::ViewBtnTips() {
  auto& table = fieldinfo->GetViewTable<TipsBtnView>();
  if (!table.Changed()) return;
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    TipsBtnView* rec = table.arr[i].get();
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    if (wndMgr != nullptr && rec->gcb != TipsGCBtnType::none) wndMgr->AddBtnTipsCmp(rec->gcb);
    Remove(rec);
  }
}

// Moves an existing balloon to a new text and place in three stages: set up once, stay hidden for
// tmwait, then fade in over tmshow. If the balloon is gone, the record still runs out its times
// and is removed.
void ViewChildProcessing::RunBaloonTipsMove() {
  auto& table = fieldinfo->GetViewTable<BaloonTipsMoveView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    BaloonTipsMoveView* rec = table.arr[i].get();
    BaloonTipsView* balloon = fieldinfo->GetView<BaloonTipsView>(rec->card_id);
    Transform* btr = GetTr(balloon);
    if (!rec->init) {
      if (btr != nullptr) {
        SetTipsTexts(btr, rec->lockey);
        PlaceTipsBody(btr, rec->anchor, rec->pos);
        // Replaces the stored height with the new step's. Otherwise KeepBalloonsClear would pull
        // the balloon back to where the previous step had it.
        NoteBalloonPlace(balloon, btr);
        if (rec->tmwait > 0.01f) btr->gameObject().SetActive(false);
      }
      rec->init = true;
    }
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    if (rec->tmwait > 0.01f && btr) btr->gameObject().SetActive(true);
    auto* cg = btr ? btr->gameObject().GetComponent<engine::CanvasGroup>() : nullptr;
    rec->curtmshow += dtTime;
    // With tmshow 0.25 and 0.1 s passed, alpha is 0.4. A tmshow of zero fails this test at once,
    // so the division is not reached and the balloon appears fully opaque.
    if (rec->curtmshow < rec->tmshow) {
      if (cg) cg->alpha = rec->curtmshow / rec->tmshow;
      continue;
    }
    if (cg) cg->alpha = 1.0f;
    Remove(rec);
  }
}

// The arrow's counterpart of the balloon move, without a fade: it appears at once when the wait
// ends. The angle turns only the body child, so the root keeps its safe-area layout.
void ViewChildProcessing::RunArrowTipsMove() {
  auto& table = fieldinfo->GetViewTable<ArrowTipsMoveView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    ArrowTipsMoveView* rec = table.arr[i].get();
    Transform* atr = GetTr(fieldinfo->GetView<ArrowTipsView>(rec->card_id));
    if (!rec->init) {
      if (atr != nullptr) {
        PlaceTipsBody(atr, rec->anchor, rec->pos);
        if (Transform* body = atr->Find("body")) SetAngle(body, rec->angle);
        if (rec->tmwait > 0.01f) atr->gameObject().SetActive(false);
      }
      rec->init = true;
    }
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    if (rec->tmwait > 0.01f && atr) atr->gameObject().SetActive(true);
    Remove(rec);
  }
}

// Raise or lower a card, its modifiers and its highlight by `delta` above the card's own base.
void ViewChildProcessing::ShiftTipsDepth(int32_t card_id, int32_t delta) {
  // For a card at depth 5 and a delta of 100, d becomes 105. If the card has no object on the
  // field, delta itself serves as the highlight's depth.
  int32_t d = delta;
  if (BaseCardView* cv = GetCardView(card_id); cv && GetTr(cv)) {
    d = cv->depth + delta;
    SetObjDepth(cv, d);
    SetCardModDepth(card_id, d);
  }
  if (CardTipsView* tip = fieldinfo->GetView<CardTipsView>(card_id); tip && GetTr(tip)) SetObjDepth(tip, d);
}

// An applied raise stays in the table with init set; RunCardTipsBackDepth reads that mark to tell
// whether there is anything to lower. While the card is still being drawn to the hand, the raise
// is put off.
void ViewChildProcessing::RunCardTipsDepth() {
  auto& table = fieldinfo->GetViewTable<CardTipsDepthMove>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardTipsDepthMove* rec = table.arr[i].get();
    if (rec->init || fieldinfo->GetView<MoveDeckHandView>(rec->card_id) != nullptr) continue;
    ShiftTipsDepth(rec->card_id, rec->depth);
    rec->init = true;
  }
}

void ViewChildProcessing::RunCardTipsBackDepth() {
  auto& table = fieldinfo->GetViewTable<CardTipsDepthBackMove>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    CardTipsDepthBackMove* rec = table.arr[i].get();
    CardTipsDepthMove* raise = fieldinfo->GetView<CardTipsDepthMove>(rec->card_id);
    // A lowering with no matching raise stays in the table and is looked at again on the next
    // pass.
    if (raise == nullptr) continue;
    // A raise still waiting for its card's draw was never applied: lowering it would sink the card.
    if (raise->init) ShiftTipsDepth(rec->card_id, rec->depth);
    // The raise goes even if it was never applied, so that it cannot lift the card after the step
    // has ended.
    fieldinfo->RemoveView(raise);
    Remove(rec);
  }
}

void ViewChildProcessing::RunBackTipsAlpha() {
  auto& table = fieldinfo->GetViewTable<BackTipsAlphaMove>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    BackTipsAlphaMove* rec = table.arr[i].get();
    // The back is looked up under the fixed id -1, and anew for each record, because an earlier
    // record in the same pass may have removed it.
    BackTipsView* back = fieldinfo->GetView<BackTipsView>(-1);
    Transform* btr = GetTr(back);
    if (!rec->init) {
      if (btr == nullptr) {
        Remove(rec);
        continue;
      }
      rec->init = true;
    }
    auto* image = btr ? btr->gameObject().GetComponent<engine::Image>() : nullptr;
    rec->curtmmove += dtTime;
    if (rec->curtmmove < rec->tmmove) {
      if (image == nullptr) {
        Remove(rec);
        continue;
      }
      engine::Color c = image->color;
      // A straight blend: from 0 to 0.6 over 0.3 s, after 0.1 s alpha is 0.2.
      c.a = rec->from + (rec->to - rec->from) * (rec->curtmmove / rec->tmmove);
      image->color = c;
      continue;
    }
    if (rec->clear_back && back) fieldinfo->RemoveView(back);
    Remove(rec);
  }
}

// The console is told once, with the full wait; the record then counts the same time by itself and
// also expires when there is no console.
void ViewChildProcessing::RunTipsAct() {
  auto& table = fieldinfo->GetViewTable<TipsActWaitView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    TipsActWaitView* rec = table.arr[i].get();
    if (!rec->init) {
      if (game_console) game_console->ShowTipsBtnAct(rec->tmwait, rec->tips_btn);
      rec->init = true;
    }
    rec->curtmwait += dtTime;
    if (rec->curtmwait >= rec->tmwait) Remove(rec);
  }
}

// Draws nothing: the record simply stays in its table until tmwait has passed.
void ViewChildProcessing::RunTipsNoClick() {
  auto& table = fieldinfo->GetViewTable<TipsNoClickWaitView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    TipsNoClickWaitView* rec = table.arr[i].get();
    rec->curtmwait += dtTime;
    if (rec->curtmwait >= rec->tmwait) Remove(rec);
  }
}

void ViewChildProcessing::RunShowNextTips() {
  auto& table = fieldinfo->GetViewTable<ShowNextTipsView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    // ShowNextTips below can change this table during the loop. If it shrinks from three records
    // to one after i = 2, index 1 is skipped here and the loop goes on with 0.
    if (i >= table.Count()) continue;
    ShowNextTipsView* rec = table.arr[i].get();
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    // The expired record is removed before the next step is shown, so the step starts without it;
    // rec must not be used after this line.
    Remove(rec);
    fieldinfo->ShowNextTips();
  }
}

// Time counts only while the options are closed and the window manager reports the start as
// interactive. Otherwise the timers pause and keep the time they have gathered.
void ViewChildProcessing::RunTipsCardTimer() {
  auto& table = fieldinfo->GetViewTable<TipsTimerView>();
  if (table.Count() == 0) return;
  if (game_console && game_console->IsOptionsOpen()) return;
  if (wndMgr != nullptr && !wndMgr->IsStartInteractive()) return;
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    TipsTimerView* rec = table.arr[i].get();
    rec->curtmwait += dtTime;
    if (rec->curtmwait < rec->tmwait) continue;
    // Only the first expired timer acts in a pass. The return leaves the loop at once, so neither
    // rec nor the table is touched after the call, and the record is not removed here.
    fieldinfo->CreateCardTipsClick();
    return;
  }
}
