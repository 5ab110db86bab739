#pragma once
// The records' side of the engine's JSON layer (field tables, overwrite reading; see engine/util/Json.h).
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/util/Json.h"
#include "engine/util/JsonText.h"
#include "engine/util/TypeName.h"

namespace RecordJson {

using Json = engine::json::Json;

// The plain class name, for error logs ("WrapData").
template <class T>
std::string TypeNameOf() {
  return engine::TypeNameOf<T>();
}

template <class T>
void WriteFields(const T& rec, Json& out) {
  engine::json::WriteValue(out, rec);
}

// The same text as Dump of WriteFields, streamed.
template <class T>
void AppendFieldsText(const T& rec, std::string& out) {
  engine::json::AppendText(out, rec);
}

template <class T>
void ReadFields(T& rec, const Json& in) {
  engine::json::Read(rec, in);
}

// Parses a text that must hold one JSON object; false with the reason otherwise.
inline bool ParseObject(std::string_view text, Json& out, std::string* error = nullptr) {
  engine::json::Result r = engine::json::Parse(text, out);
  if (!r) {
    if (error) *error = r.error;
    return false;
  }
  if (!out.is_object()) {
    if (error) *error = "JSON text is not an object";
    return false;
  }
  return true;
}

// Overwrite-reads `text` into any record with a field table; false (record untouched) when the text is
// not a JSON object.
template <class T>
bool FromText(std::string_view text, T& rec, std::string* error = nullptr) {
  Json j;
  if (!ParseObject(text, j, error)) return false;
  engine::json::Read(rec, j);
  return true;
}

}  // namespace RecordJson
