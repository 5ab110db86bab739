/*
 * Shows the pending coin count on the first Init and pays it out on close.
 */
#include "windows/Gift.h"

#include "data/manager/DataMgr.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/windows/WindowMgr.h"
#include "windows/WndParts.h"

using namespace Velk::Utilites;
using namespace wndparts;

void Gift::Init(bool fistTime) {
  if (!fistTime) return;
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  SetSprite(CompAt<engine::Image>(*this, "Profit/Grid/Item (1)/Icon"),
            GetSprite(WindowMgr::GetUIPlayerItemSpriteName(PlayerItemType::coins)));
  SetText(CompAt<engine::Text>(*this, "Profit/Grid/Item (1)/Text"),
          engine::Format("{0}", dataMgr ? dataMgr->GetGiftCount() : 0));
}

void Gift::OnClose() {
  // The flag goes up before the credit, so a second OnClose pays nothing. Without a data manager
  // just the base close runs.
  if (!credited_ && dataMgr) {
    credited_ = true;
    dataMgr->SetGift();
    dataMgr->SaveData();
  }
  BaseWindow::OnClose();
}
