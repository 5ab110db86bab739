/*
 * Plain data records for the tutorial steps, with no logic of their own. Those built on MoveView
 * inherit depth, is_up and alpha plus their setters; the others derive straight from BaseView and
 * carry only timers, targets or both. MoveView's OnRemove clears just active and init, and no
 * record here overrides it, so the remaining fields keep their last values until someone writes
 * them again.
 */
#pragma once
// Tutorial step records: back, balloon, arrow, card highlights, console buttons and waits.
#include <cstdint>
#include <string>

#include "engine/math/Vector2.h"
#include "field/views/MoveView.h"

class CardTipsView : public MoveView {
 public:
  float init_x = 0.0f, init_y = 0.0f, init_angle = 0.0f;
  bool is_arrow = false;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class BackTipsView : public MoveView {};
class BackTipsAlphaMove : public MoveView {
 public:
  float from = 0.0f, to = 0.0f, tmmove = 0.0f, curtmmove = 0.0f;
  bool clear_back = false;
};
class BaloonTipsView : public MoveView {
 public:
  int32_t anchor = 0;  // WndElAnchor
  engine::Vector2 pos;
  std::string lockey;
  bool is_drag = false;
};
class BaloonTipsMoveView : public BaseView {
 public:
  int32_t anchor = 0;
  engine::Vector2 pos;
  std::string lockey;
  float tmwait = 0.0f, curtmwait = 0.0f, tmshow = 0.0f, curtmshow = 0.0f;
};
class ArrowTipsView : public MoveView {
 public:
  int32_t anchor = 0;
  engine::Vector2 pos;
  bool is_drag = false;
};
class ArrowTipsMoveView : public BaseView {
 public:
  int32_t anchor = 0;
  engine::Vector2 pos;
  float angle = 0.0f, tmwait = 0.0f, curtmwait = 0.0f;
};
class TipsBtnView : public MoveView {
 public:
  // Separate from the inherited is_up: SetUp writes is_up and leaves this field unchanged.
  bool isup = false;
  int32_t index = 0;
  TipsGCBtnType gcb = TipsGCBtnType::none;
  int32_t stage = 0;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class CloseTipsBtnView : public MoveView {
 public:
  int32_t index = 0;
};
class CardTipsDepthMove : public BaseView {
 public:
  // This record isn't a MoveView, so the depth here is its own field and MoveView::SetDepth never
  // reaches it.
  int32_t depth = 0;
};
class CardTipsDepthBackMove : public BaseView {
 public:
  int32_t depth = 0;
};
class TipsActWaitView : public BaseView {
 public:
  TipsGCBtnType tips_btn = TipsGCBtnType::none;
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class TipsNoClickWaitView : public BaseView {
 public:
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class ShowNextTipsView : public BaseView {
 public:
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class TipsTimerView : public BaseView {
 public:
  float tmwait = 0.0f, curtmwait = 0.0f;
};
class TipsCellsView : public MoveView {
 public:
  // As in TipsBtnView, isup is a second flag beside the inherited is_up.
  bool isup = false, istips = false;
  int32_t olddepth = 0;
  float curTime = 0.0f, showTime = 0.0f, curWaitTime = 0.0f, waitTime = 0.0f;
  bool is_particles_up = false;
};
