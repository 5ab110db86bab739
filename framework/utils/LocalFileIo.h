#pragma once
// The file operations of the local files (settings, progress, replays): bounded reads that never follow
// a symbolic link, atomic replacing writes through an unpredictable temporary file, and set-aside copies
// under names that never replace an earlier one. Stateless apart from the test hook; safe on worker
// threads.
#include <cstdint>
#include <functional>
#include <string>

namespace LocalFileIo {

enum class ReadStatus : int32_t { ok, missing, symlink, notfile, toolarge, error };

struct ReadResult {
  ReadStatus status = ReadStatus::error;
  int err = 0;         // errno of a failed read
  uint64_t size = 0;   // the file's size when known
  std::string error;   // the reason (path, size and error; never the content)
  bool ok() const { return status == ReadStatus::ok; }
  // A read that failed for a reason that may pass by itself (an I/O error, access denied).
  bool transient() const { return status == ReadStatus::error; }
};

// The whole file into `out` (a leading UTF-8 byte-order mark dropped). A symbolic link (unless
// `followLinks`), a directory or a file larger than `maxBytes` is refused before anything is read.
ReadResult ReadFile(const std::string& path, uint64_t maxBytes, std::string& out, bool followLinks = false);

// Replaces `path` with `bytes`: a temporary file with a random name in the same folder
// (O_CREAT|O_EXCL|O_NOFOLLOW), written, fsynced, renamed over the target, and the folder fsynced. The
// target itself is never opened, so a link planted there is replaced, not followed. "" on success,
// else the reason; on failure the target is as it was.
std::string WriteFileAtomic(const std::string& path, const std::string& bytes);

// The two halves of WriteFileAtomic, for a caller that has more to do between them (the backup
// rotation): a written and fsynced temporary file beside `path` ("" on failure with `error`), and its
// rename over `path` with the folder fsync ("" on success; the temporary file is removed on failure).
std::string WriteTempBeside(const std::string& path, const std::string& bytes, std::string& error);
// Removes a temporary file of WriteTempBeside that will not be committed.
void DiscardTemp(const std::string& tmp);

// When the folder fsync that makes a commit's renames durable runs. `later`: on the background thread,
// after the commit returns. The file's data is synced before its rename either way, so a power cut at
// any moment leaves the old file or the new one whole; what `later` gives up is only that the new name
// is durable when the commit returns (a power cut in the next millisecond or so may bring back the
// previous file, whole). A caller that uses it calls AwaitFolderSyncs before its next rename in the
// folder, so renames never overtake the sync of earlier ones.
enum class FolderSync : int32_t { now, later };
// `held` (a HoldOpen descriptor, or -1) is taken over and closed on the background thread (after the
// folder sync when that runs later).
std::string CommitTemp(const std::string& tmp, const std::string& path, FolderSync sync = FolderSync::now,
                       int held = -1);
// Waits until every folder sync handed to the background thread so far has ended. Also run
// at normal process exit (bounded), so a quitting game leaves its last save's name durable.
void AwaitFolderSyncs();
// Waits until the background thread has no task left and is parked, holding no lock. A process that
// forks and runs on in the child without exec calls it first: a lock the thread held at the fork (the
// allocator's among them, which the sanitizers' allocator does not reset in the child) stays locked
// there for ever.
void AwaitIdleBeforeFork();

// Freeing a file's blocks can cost more than a whole save. A file held open while a rename replaces
// it keeps its blocks until the last close, so the rename stays cheap and the close, where the blocks
// are freed, runs on a background thread. HoldOpen gives -1 when `path` is no regular file (then
// nothing needs closing); CloseInBackground takes the descriptor over.
int HoldOpen(const std::string& path);
void CloseInBackground(int fd);

// Renames `from` to `to` unless `to` exists. 0 on success, else the errno (EEXIST when taken).
int RenameNoReplace(const std::string& from, const std::string& to);

// Moves `path` (a file, or a link itself) aside to "<path>.kept-<UTC time>-<n>", the first n that is
// free, so an earlier copy is never replaced. The new path, or "" with `error` set.
std::string SetAside(const std::string& path, std::string& error);

// The state of a path without following a final symbolic link.
enum class PathKind : int32_t { missing, file, symlink, other };
PathKind KindOf(const std::string& path);

// Removes temporary files that a killed save of `path` left in its folder (this build's random names
// and the older "<name>.<pid>.<n>.tmp" ones). Returns how many were removed.
int RemoveLeftoverTemps(const std::string& path);

// True when `name` (a file name without folder) is a temporary file of the data file `target`.
bool IsTempNameOf(const std::string& name, const std::string& target);

// Test hook: called before each read with the path; a non-zero errno makes the read fail with it.
void SetReadFaultForTests(std::function<int(const std::string& path)> fault);
// Test hook: called before each temporary file is written with the target path; a non-zero errno makes
// the write fail with it.
void SetWriteFaultForTests(std::function<int(const std::string& path)> fault);
// Test hook: called on the background thread before each later folder sync, with the folder.
void SetFolderSyncHookForTests(std::function<void(const std::string& dir)> hook);

// Writes all of `data` to `fd`, again after an interrupted write; on failure `err` holds errno.
bool WriteAll(int fd, const char* data, size_t size, int& err);

}  // namespace LocalFileIo
