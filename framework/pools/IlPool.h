/*
 * Separates what plain tables offer (size, change flag, emptying) from what tables of view records
 * add, which is removing or clearing records one at a time or all together. Lists are addressed by
 * one index, or by id in the view interface; grids take an x and y pair. The view interfaces
 * repeat the plain methods instead of deriving from them, so a class that implements both has two
 * separate bases and one override must serve both.
 */
#pragma once
// Interfaces through which the field model keeps and empties its tables, one pool per record type.
#include <cstdint>

class IlPool {
 public:
  virtual ~IlPool() = default;
  virtual int32_t Count() const = 0;
  virtual void Resize(int32_t n) = 0;
  virtual bool Changed() const = 0;
  virtual void SetChanged(bool value) = 0;
  virtual void Clear() = 0;
};

class IlPoolView {
 public:
  virtual ~IlPoolView() = default;
  virtual int32_t Count() const = 0;
  virtual bool Changed() const = 0;
  virtual void SetChanged(bool value) = 0;
  virtual void Resize(int32_t n) = 0;
  virtual void Clear() = 0;
  virtual void Remove(int32_t index) = 0;
  virtual void ClearView(int32_t index) = 0;
  virtual void RemoveById(int32_t id) = 0;
  virtual void ClearViewById(int32_t id) = 0;
  virtual void RemoveViews() = 0;
  virtual void ClearViews() = 0;
};

class IdPool {
 public:
  virtual ~IdPool() = default;
  virtual int32_t Y() const = 0;
  virtual int32_t X() const = 0;
  virtual void Resize(int32_t x, int32_t y) = 0;
  virtual bool Changed() const = 0;
  virtual void SetChanged(bool value) = 0;
};

class IdPoolView {
 public:
  virtual ~IdPoolView() = default;
  virtual int32_t Y() const = 0;
  virtual int32_t X() const = 0;
  virtual bool Changed() const = 0;
  virtual void SetChanged(bool value) = 0;
  virtual void Resize(int32_t x, int32_t y) = 0;
  virtual void Remove(int32_t x, int32_t y) = 0;
  virtual void ClearView(int32_t x, int32_t y) = 0;
  virtual void RemoveViews() = 0;
  virtual void ClearViews() = 0;
};
