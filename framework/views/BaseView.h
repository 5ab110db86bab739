#pragma once
// Base of the records the field model appends for the presentation to play.
// Records live in view pools and are reused, never freed while their pool lives.
#include <cstdint>

class BaseView {
 public:
  bool active = false;
  bool init = false;
  int32_t card_id = 0;

  virtual ~BaseView() = default;

  // Owner's hook before a reused record is filled for a new use.
  virtual void OnInit() {}
  // Called by the view pools when the record leaves its table.
  virtual void OnRemove() {}
  // Called by the view pools when what the record shows is to be cleared.
  virtual void OnClearView() {}
};
