/*
 * Turns a JSON array into typed rows through one template, which both public readers call with
 * their row type and required keys. The checks go from the whole text down to the single row, and
 * the first failure ends the reading with its reason.
 */
#include "data/backend/ServerReplies.h"

#include "engine/util/Format.h"
#include "engine/util/Json.h"

namespace Velk::Utilites {

namespace {

template <class Row>
ServerReplyResult ReadRows(std::string_view text, std::initializer_list<const char*> required,
                           std::vector<Row>& out) {
  namespace json = engine::json;
  ServerReplyResult r;
  if (text.empty()) {
    r.error = "reply is empty";
    return r;
  }
  json::Json j;
  if (json::Result p = json::Parse(text, j); !p) {
    r.error = p.error;
    return r;
  }
  if (!j.is_array()) {
    r.error = "reply is not an array";
    return r;
  }
  if (j.size() > kMaxServerReplyRows) {
    r.error = engine::Format("reply has {0} rows, more than {1}", j.size(), kMaxServerReplyRows);
    return r;
  }
  std::vector<Row> rows;
  rows.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const json::Json& e = j[i];
    if (!e.is_object()) {
      r.error = engine::Format("row {0} is not an object", i);
      return r;
    }
    // A null counts as missing. Rows are numbered from 0: a third row without its place gives "row
    // 2 has no spot".
    for (const char* key : required) {
      auto it = e.find(key);
      if (it == e.end() || it->is_null()) {
        r.error = engine::Format("row {0} has no {1}", i, key);
        return r;
      }
    }
    Row row;
    // Declared before Read() so that it is in force during it; the row passes only if both report
    // no error.
    json::StrictRead strict;
    if (json::Result rr = json::Read(row, e); !rr || !strict.ok()) {
      r.error = engine::Format("row {0}: {1}", i, rr ? strict.error() : rr.error);
      return r;
    }
    rows.push_back(std::move(row));
  }
  // The caller's rows are replaced only here. An empty array also arrives here and empties them.
  out = std::move(rows);
  r.ok = true;
  return r;
}

}  // namespace

ServerReplyResult ReadServerTops(std::string_view text, std::vector<WrapServerTop>& out) {
  return ReadRows(text, {"leaderboard", "spot"}, out);
}

ServerReplyResult ReadStageRows(std::string_view text, std::vector<StageRow>& out) {
  return ReadRows(text, {"contest_id", "stage"}, out);
}

}  // namespace Velk::Utilites
