#pragma once
// Readers of server replies that are JSON arrays of rows (leaderboard places, contest stages). A reply
// is taken whole or not at all: one bad row (no object, a required key missing, a value of the wrong
// kind) or more rows than any real reply holds refuses it, so a broken reply never overwrites what the
// player already has. Never throws; the reason of a refusal is returned for the caller to log.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "data/backend/ServerData.h"

namespace Velk::Utilites {

// Far above any leaderboard or contest list the server sends; a longer reply is refused unread.
inline constexpr size_t kMaxServerReplyRows = 1000;

struct ServerReplyResult {
  bool ok = false;
  std::string error;  // why the reply was refused
  explicit operator bool() const { return ok; }
};

// Leaderboard places: every row needs `leaderboard` (text) and `spot` (unsigned); `id` is optional.
ServerReplyResult ReadServerTops(std::string_view text, std::vector<WrapServerTop>& out);
// Contest stages: every row needs `contest_id` and `stage`; the other fields are optional.
ServerReplyResult ReadStageRows(std::string_view text, std::vector<StageRow>& out);

}  // namespace Velk::Utilites
