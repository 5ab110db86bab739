#pragma once
// Base of every record written to or read from a JSON text (player file, settings, replays, the file
// envelope, server records).
//
// A record lists its stored fields once (FIELDS_FRIEND inside the class for private keys); the JSON
// text is one compact object with those keys in declaration order. FromJson overwrites only the keys
// the text holds: missing keys keep their values, unknown keys are ignored.
//
// BaseDataT<T> is the generic base (BaseData<T> of the design): CreateCopy gives an independent copy
// (arrays copied element by element). The default copies every stored key; records whose copy
// differs override it.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/records/RecordJson.h"

class BaseData {
 public:
  BaseData() = default;
  BaseData(const BaseData&) = default;
  BaseData& operator=(const BaseData&) = default;
  virtual ~BaseData() = default;

  // BeforeJson, then the record's compact JSON text.
  virtual std::string ToJson();
  // BeforeJson, then the text appended to `out` (a buffer kept between saves keeps its capacity).
  void AppendJson(std::string& out);
  // Fills this record from `json`, then AfterJson. A text that is not a JSON object leaves the record
  // untouched and returns false with the parser's message in `error`.
  virtual bool FromJson(std::string_view json, std::string* error = nullptr);
  virtual void BeforeJson() {}
  virtual void AfterJson() {}

  static int32_t GetInt(bool value) { return value ? 1 : 0; }
  static bool GetBool(int32_t value) { return value != 0; }

  // Name of the concrete record type, for error logs.
  virtual std::string TypeName() const = 0;

  // The record as a JSON value / filled from one (nested records, FromJson, and the DOM text that the
  // streamed text of ToJson must equal byte for byte).
  virtual void WriteJsonValue(RecordJson::Json& out) const = 0;
  virtual void ReadJsonValue(const RecordJson::Json& in) = 0;
  // The record's compact JSON text streamed onto `out`, without BeforeJson.
  virtual void AppendJsonText(std::string& out) const = 0;
};

// Implements the JSON hooks of BaseData for a record `Self` with its own field table.
template <class Self, class Base = BaseData>
class JsonRecord : public Base {
 public:
  std::string TypeName() const override { return RecordJson::TypeNameOf<Self>(); }
  void WriteJsonValue(RecordJson::Json& out) const override {
    RecordJson::WriteFields(static_cast<const Self&>(*this), out);
  }
  void ReadJsonValue(const RecordJson::Json& in) override { RecordJson::ReadFields(static_cast<Self&>(*this), in); }
  void AppendJsonText(std::string& out) const override {
    RecordJson::AppendFieldsText(static_cast<const Self&>(*this), out);
  }
};

template <class T>
class BaseDataT : public JsonRecord<T> {
 public:
  virtual T CreateCopy() const { return static_cast<const T&>(*this); }
};

// Flag and property helpers for records that keep private keys. The setter's argument has a name no
// key uses: a key named like it would be shadowed and the setter would store nothing.
#define RECORD_INT(prop, key) \
  int32_t prop() const { return key; } \
  void set_##prop(int32_t value_) { key = value_; }
#define RECORD_UINT(prop, key) \
  uint32_t prop() const { return key; } \
  void set_##prop(uint32_t value_) { key = value_; }
#define RECORD_DOUBLE(prop, key) \
  double prop() const { return key; } \
  void set_##prop(double value_) { key = value_; }
#define RECORD_TEXT(prop, key) \
  const std::string& prop() const { return key; } \
  void set_##prop(const std::string& value_) { key = value_; }
#define RECORD_FLAG(prop, key) \
  bool prop() const { return GetBool(key); } \
  void set_##prop(bool value_) { key = GetInt(value_); }
#define RECORD_ENUM(prop, key, E) \
  E prop() const { return static_cast<E>(key); } \
  void set_##prop(E value_) { key = static_cast<int32_t>(value_); }

// Each records header ends with the explicit instantiation declarations of its records' JSON code and
// a .cpp beside it instantiates them, so the field-table code is compiled once per record instead of
// in every file that uses the record.
#define RECORD_EXTERN_JSON(T) extern template class JsonRecord<T>;
#define RECORD_EXTERN(T) \
  RECORD_EXTERN_JSON(T) \
  extern template class BaseDataT<T>;
#define RECORD_INSTANTIATE_JSON(T) template class JsonRecord<T>;
#define RECORD_INSTANTIATE(T) \
  RECORD_INSTANTIATE_JSON(T) \
  template class BaseDataT<T>;
