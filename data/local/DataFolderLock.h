#pragma once
// One game per data folder. Two games saving into one folder each replace the other's files, and the
// last to save wins: progress the other made lives on only in the backup. The game therefore holds an
// exclusive advisory lock (flock) on a lock file in its data folder for its whole life; the kernel
// drops it on any exit, crash or kill, so a stale lock never outlives its process.
#include <string>

namespace DataFolderLock {

// The lock file in `dir`.
std::string LockPathOf(const std::string& dir);

enum class Wait { no, yes };

// Takes the lock of `dir` for this process (creating the folder and the lock file when missing) and
// holds it until the process ends. "" on success, else one line saying why; a folder held by another
// process is reported with that process's id and nothing in the folder is changed. With Wait::yes it
// blocks until the holder is gone. Taking the lock of the folder already held again is a no-op.
std::string Acquire(const std::string& dir, Wait wait = Wait::no);

// True when this process holds the lock of `dir`.
bool Holds(const std::string& dir);

// Gives up the lock (tests that play several games in one process, and forked children).
void Release();

}  // namespace DataFolderLock
