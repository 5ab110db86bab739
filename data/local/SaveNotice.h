#pragma once
// What the player is told about the files of the game: a save that failed (once per cause, as a short
// notice; the next save tries again) and the texts of the box shown when the saved game can't be read.
#include <string>
#include <string_view>

struct LocalSaveResult;

namespace SaveNotice {

// Every finished save comes through here (main thread). A failure whose cause was not shown before in
// this run shows a notice; the same cause again is only logged.
void OnSaveFinished(const LocalSaveResult& result);
// The cause of a save error without its paths ("No space left on device", "Permission denied").
std::string CauseOf(const std::string& error);
// Notices shown so far in this run.
int ShownCount();
void ResetForTests();

// The text of `key` in the player's language; `english` while the table is not loaded or lacks the key.
std::string Localized(std::string_view key, std::string_view english);

// The exit status of a game stopped because its saved game can't be read.
inline constexpr int kExitSaveUnreadable = 4;

// Keys of the localisation table these texts use.
inline constexpr std::string_view kSaveFailedKey = "save_failed_notice";
inline constexpr std::string_view kUnreadableTitleKey = "save_unreadable_title";
inline constexpr std::string_view kUnreadableTextKey = "save_unreadable_text";
inline constexpr std::string_view kRetryKey = "save_unreadable_retry";
inline constexpr std::string_view kQuitKey = "save_unreadable_quit";

}  // namespace SaveNotice
