#pragma once
// List pool of view records: removal runs the record's OnRemove and clears its flags.
#include <type_traits>

#include "framework/pools/lPoolInfo.h"
#include "framework/views/BaseView.h"

template <class T>
class lPoolInfoView : public lPoolInfo<T>, public IlPoolView {
  static_assert(std::is_base_of_v<BaseView, T>, "lPoolInfoView holds BaseView records");
  using Base = lPoolInfo<T>;

 public:
  lPoolInfoView() = default;

  // Declared here so they serve both interfaces.
  int32_t Count() const final { return Base::Count(); }
  bool Changed() const override { return Base::Changed(); }
  void SetChanged(bool value) override { Base::SetChanged(value); }
  void Resize(int32_t n) override { Base::Resize(n); }
  void Clear() override { Base::Clear(); }

  // The view stays live at its index; taking it out is the caller's step.
  void Remove(int32_t index) override {
    T* v = Base::GetItem(index);
    if (!v) return;
    RemoveView(v);
  }

  void ClearView(int32_t index) override {
    T* v = Base::GetItem(index);
    if (!v) return;
    v->OnClearView();
  }

  void RemoveById(int32_t id) override {
    for (int32_t i = this->_count - 1; i >= 0; --i) {
      T* v = this->arr[i].get();
      if (v->card_id != id) continue;
      RemoveView(v);
      Base::RemoveItem(i);
    }
  }

  void ClearViewById(int32_t id) override {
    for (int32_t i = this->_count - 1; i >= 0; --i) {
      T* v = this->arr[i].get();
      if (v->card_id == id) v->OnClearView();
    }
  }

  void RemoveViews() override {
    for (int32_t i = 0; i < this->_count; ++i) RemoveView(this->arr[i].get());
  }

  void ClearViews() override {
    for (int32_t i = 0; i < this->_count; ++i) this->arr[i]->OnClearView();
  }

  // Every record's clear, then every record's removal, then the table empties: ClearViews,
  // RemoveViews and Clear in one call. The pool makes every record as a T, so the hooks are called
  // as T's own and empty ones cost nothing. Without `keep_slot_order` the records stay in their
  // slots instead of the order Clear gives the spares (for a reader that sets every field it reads).
  void ClearAndRemoveViews(bool keep_slot_order) {
    if (this->_count == 0) return;
    for (int32_t i = 0; i < this->_count; ++i) this->arr[i]->T::OnClearView();
    for (int32_t i = 0; i < this->_count; ++i) {
      T* v = this->arr[i].get();
      v->T::OnRemove();
      v->active = false;
      v->init = false;
    }
    if (keep_slot_order)
      Base::Clear();
    else
      this->_count = 0;
  }

 private:
  static void RemoveView(T* v) {
    v->OnRemove();
    v->active = false;
    v->init = false;
  }
};
