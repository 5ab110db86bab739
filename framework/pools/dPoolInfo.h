/*
 * Lays a grid over a flat list pool and, in the view variant, runs the records' removal and clear
 * hooks by cell. Resize fixes the dimensions, fills the list and builds a table of row starts;
 * cell access then checks the bounds and adds x to the start of row y. The grid shares ownership
 * of its objects and hands out raw pointers. The change flag moves only through SetChanged, so
 * whoever edits cells must set it.
 */
#pragma once
// Two-dimensional grid over an lPoolInfo: the item at (x, y) is object x + y * X.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "framework/pools/lPoolInfo.h"
#include "framework/pools/sPoolInfo.h"
#include "framework/views/BaseView.h"

template <class T>
class dPoolInfo : public IdPool {
 public:
  lPoolInfo<T> _dataarray;
  sPoolInfo<int32_t> _columnindexes{10};

  dPoolInfo() = default;
  dPoolInfo(int32_t x, int32_t y) { Resize(x, y); }

  int32_t X() const override { return x_; }
  int32_t Y() const override { return y_; }
  bool Changed() const override { return changed_; }
  void SetChanged(bool value) override { changed_ = value; }

  // Negative sizes count as 0. Objects are reused but do not keep their cells, because the list's
  // Clear brings the spares to the front: a new 2 by 2 grid has slots 0 to 3 live and 4 and 5
  // spare, and after another Resize(2, 2) the cells hold the former 4, 5, 3 and 2. Fetch pointers
  // again and refill the records afterwards.
  void Resize(int32_t x, int32_t y) override {
    x_ = x > 0 ? x : 0;
    y_ = y > 0 ? y : 0;
    _dataarray.Resize(x_ * y_);
    _columnindexes.Clear();
    // Row starts: with x_ = 4 and y_ = 3 they are 0, 4 and 8, so cell (1, 2) is slot 9.
    for (int32_t c = 0; c < y_; ++c) _columnindexes.AddItem(c * x_);
  }

  bool Inside(int32_t x, int32_t y) const { return x >= 0 && x < x_ && y >= 0 && y < y_; }

  T* GetItem(int32_t x, int32_t y) const {
    if (!Inside(x, y)) {
      engine::Log::Error("dPoolInfo index error x=" + std::to_string(x) + ", y=" +
                         std::to_string(y) + ", T=" + pooldetail::TypeName<T>());
      return nullptr;
    }
    return _dataarray.arr[_columnindexes.arr[y] + x].get();
  }
  T* operator()(int32_t x, int32_t y) const { return GetItem(x, y); }

  void SetItem(int32_t x, int32_t y, std::shared_ptr<T> value) {
    if (!Inside(x, y)) {
      engine::Log::Error("dPoolInfo SetItem error x=" + std::to_string(x) + ", y=" +
                         std::to_string(y) + ", T=" + pooldetail::TypeName<T>());
      return;
    }
    // Writes the slot directly, so the list's version does not move. A null value is stored as it
    // is, and GetItem then returns null for that cell.
    _dataarray.arr[_columnindexes.arr[y] + x] = std::move(value);
  }

  // Swaps two cells; outside the grid nothing changes and both outputs are null.
  void MoveItems(int32_t fromx, int32_t fromy, int32_t tox, int32_t toy, T*& nfrom, T*& nto) {
    nfrom = nullptr;
    nto = nullptr;
    if (!Inside(fromx, fromy) || !Inside(tox, toy)) return;
    auto& a = _dataarray.arr[_columnindexes.arr[fromy] + fromx];
    auto& b = _dataarray.arr[_columnindexes.arr[toy] + tox];
    std::swap(a, b);
    // Read after the swap: nfrom is the object now at the from cell, which came from the to cell.
    nfrom = a.get();
    nto = b.get();
  }

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
  bool changed_ = false;
};

template <class T>
class dPoolInfoView : public dPoolInfo<T>, public IdPoolView {
  // The hooks and the active and init flags used below come from BaseView.
  static_assert(std::is_base_of_v<BaseView, T>, "dPoolInfoView holds BaseView records");
  using Base = dPoolInfo<T>;

 public:
  dPoolInfoView() = default;
  dPoolInfoView(int32_t x, int32_t y) : Base(x, y) {}

  int32_t X() const override { return Base::X(); }
  int32_t Y() const override { return Base::Y(); }
  bool Changed() const override { return Base::Changed(); }
  void SetChanged(bool value) override { Base::SetChanged(value); }
  void Resize(int32_t x, int32_t y) override { Base::Resize(x, y); }

  // The record stays in its cell. OnRemove runs first and so still sees the flags as they were.
  void Remove(int32_t x, int32_t y) override {
    T* v = Checked(x, y);
    if (!v) return;
    v->OnRemove();
    v->active = false;
    v->init = false;
  }

  void ClearView(int32_t x, int32_t y) override {
    T* v = Checked(x, y);
    if (v) v->OnClearView();
  }

  void RemoveViews() override {
    for (int32_t x = 0; x < Base::X(); ++x)
      for (int32_t y = 0; y < Base::Y(); ++y) Remove(x, y);
  }

  void ClearViews() override {
    for (int32_t x = 0; x < Base::X(); ++x)
      for (int32_t y = 0; y < Base::Y(); ++y) ClearView(x, y);
  }

 private:
  // Checks x before y, so a cell wrong in both is logged for X alone. Null also comes back for a
  // cell that holds no object.
  T* Checked(int32_t x, int32_t y) const {
    if (x < 0 || x >= Base::X()) {
      engine::Log::Error("dPoolInfoView out of index for type:" + pooldetail::TypeName<T>() +
                         " X:" + std::to_string(x) + ", ");
      return nullptr;
    }
    if (y < 0 || y >= Base::Y()) {
      engine::Log::Error("dPoolInfoView out of index for type:" + pooldetail::TypeName<T>() +
                         " Y:" + std::to_string(y));
      return nullptr;
    }
    return Base::GetItem(x, y);
  }
};
