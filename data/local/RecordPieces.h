#pragma once
// A record's JSON text written in pieces: the same bytes as engine::json::AppendText (its fields in
// table order, lists of records element by element), with a call to `offer(out)` after each top-level
// field and after each element of a top-level list of records, where the caller may take what `out`
// holds so far (and leave it empty) while the rest is still being written.
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/util/JsonText.h"

namespace RecordPieces {

template <class V>
struct IsRecordList : std::false_type {};
template <class E, class A>
struct IsRecordList<std::vector<E, A>> : std::bool_constant<engine::HasFields<E>> {};

template <class T, class Offer>
  requires engine::HasFields<T>
void AppendJsonText(const T& rec, std::string& out, Offer&& offer) {
  namespace text = engine::json::text;
  const auto& fields = engine::kFieldTable<T>;
  const std::string* key = text::KeyTexts(fields);
  bool first = true;
  out.push_back('{');
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if (!first) out.push_back(',');
              first = false;
              out += *key++;
              const auto& value = rec.*(f.ptr);
              using V = std::remove_cvref_t<decltype(value)>;
              if constexpr (IsRecordList<V>::value) {
                out.push_back('[');
                for (size_t i = 0; i < value.size(); ++i) {
                  if (i != 0) out.push_back(',');
                  engine::json::AppendText(out, value[i]);
                  offer(out);
                }
                out.push_back(']');
              } else {
                engine::json::AppendText(out, value);
              }
              offer(out);
            }(),
            ...);
      },
      fields);
  out.push_back('}');
}

}  // namespace RecordPieces
