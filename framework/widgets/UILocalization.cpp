/*
 * Fills a text from its localisation key and, in a second component, sets a canvas's sorting
 * order. The label remembers the language it was last localised in, so OnEnable redraws it only
 * after a change.
 */
#include "framework/widgets/UILocalization.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "framework/localization/LocalizationUtility.h"

using Velk::Utilites::LocalizationUtility;

void UILocalization::SetText(const std::string& value) {
  // An empty translation leaves the text that is already there.
  if (value.empty()) return;
  if (!text) text = gameObject().GetComponent<engine::Text>();
  if (engine::Text* t = text.get()) t->text = value;
}

void UILocalization::OnLocalize() {
  if (!key.empty()) SetText(LocalizationUtility::Get(key));
  selected_lang = LocalizationUtility::GetSelectedLang();
}

void UILocalization::OnEnable() {
  // selected_lang is empty until the first OnLocalize, which Start makes.
  if (!selected_lang.empty() && selected_lang != LocalizationUtility::GetSelectedLang()) OnLocalize();
}

void CanvasSorter::Awake() { canvas = gameObject().GetComponent<engine::Canvas>(); }

void CanvasSorter::OnEnable() {
  engine::Canvas* c = canvas.get();
  if (c == nullptr) {
    engine::Log::Error(engine::Format("CanvasSorter: can't find canvas for [{0}]", gameObject().name));
    return;
  }
  c->overrideSorting = true;
  c->sortingOrder = sortOrder;
}

void CanvasSorter::SetSortOrder(int32_t order) {
  sortOrder = order;
  // While inactive the order is just stored; the next OnEnable applies it.
  if (isActiveAndEnabled()) OnEnable();
}
