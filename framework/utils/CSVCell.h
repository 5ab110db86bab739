#pragma once
// Cell conversion by column kind, driven by the row class's field table.
//
// A column is lenient when its field carries the CSVLenient flag: a bad cell then ends in the
// converter's default (0, empty). Int, float and double columns without the flag are strict: a bad
// cell logs "can't get csv data from {0} msg={1}, val={2}" and leaves the field as it was.
// Enumerations, bools and 3D vectors convert the same way in either kind.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/Vector.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

inline constexpr uint32_t CSVLenient = 1;

namespace CSVCell {

// The converter's message for a strict cell that fails; empty when it converts.
std::string StrictIntError(const std::string& cell, int32_t& out);
std::string StrictFloatError(const std::string& cell, float& out);
std::string StrictDoubleError(const std::string& cell, double& out);
void LogStrictError(const std::string& header, const std::string& msg, const std::string& cell);
bool LenientBool(const std::string& cell);
int32_t LenientInt(const std::string& cell);
float LenientFloat(const std::string& cell);
double LenientDouble(const std::string& cell);
engine::Vector3 Vector3Of(const std::string& cell);

template <class M>
void Convert(M& field, uint32_t flags, const std::string& cell, const std::string& header) {
  const bool lenient = (flags & CSVLenient) != 0;
  if constexpr (std::is_enum_v<M>) {
    static_assert(engine::NamedEnum<M>, "an enumeration column needs an ENGINE_ENUM name table");
    if (!engine::EnumParse(cell, field)) field = engine::EnumLowest<M>();
  } else if constexpr (std::is_same_v<M, bool>) {
    field = LenientBool(cell);
  } else if constexpr (std::is_same_v<M, engine::Vector3>) {
    field = Vector3Of(cell);
  } else if constexpr (std::is_same_v<M, int32_t>) {
    if (lenient) {
      field = LenientInt(cell);
    } else {
      int32_t v = 0;
      std::string msg = StrictIntError(cell, v);
      if (msg.empty()) field = v;
      else LogStrictError(header, msg, cell);
    }
  } else if constexpr (std::is_same_v<M, float>) {
    if (lenient) {
      field = LenientFloat(cell);
    } else {
      float v = 0;
      std::string msg = StrictFloatError(cell, v);
      if (msg.empty()) field = v;
      else LogStrictError(header, msg, cell);
    }
  } else if constexpr (std::is_same_v<M, double>) {
    if (lenient) {
      field = LenientDouble(cell);
    } else {
      double v = 0;
      std::string msg = StrictDoubleError(cell, v);
      if (msg.empty()) field = v;
      else LogStrictError(header, msg, cell);
    }
  } else if constexpr (std::is_same_v<M, std::string>) {
    field = cell;
  } else {
    static_assert(!sizeof(M), "no CSV conversion for this field type");
  }
}

template <class T>
using Setter = void (*)(T&, const std::string&, const std::string&);

template <class T, size_t I>
void SetCellAt(T& row, const std::string& cell, const std::string& header) {
  const auto& f = std::get<I>(engine::kFieldTable<T>);
  Convert(f.Get(row), f.flags, cell, header);
}

template <class T, size_t... I>
constexpr std::array<Setter<T>, sizeof...(I)> MakeSetters(std::index_sequence<I...>) {
  return {&SetCellAt<T, I>...};
}

template <class T>
void SetterAt(size_t index, Setter<T>& out) {
  static constexpr auto setters = MakeSetters<T>(std::make_index_sequence<engine::FieldCount<T>>{});
  out = index < setters.size() ? setters[index] : nullptr;
}

}  // namespace CSVCell
