/*
 * Reads whole files under a size limit and replaces files by writing a temporary one beside the
 * target, syncing it and renaming it over. A save runs WriteTempBeside, then either CommitTemp or
 * DiscardTemp; CommitTemp first waits for earlier folder syncs, then renames and syncs the folder
 * itself or hands that to the background thread. Shared state is the list of temporary files in
 * flight, the background queue and the test hooks, each behind a mutex. The in-flight list ties
 * saves to RemoveLeftoverTemps, which skips the names on it.
 */
#include "framework/utils/LocalFileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace LocalFileIo {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
// WriteTempBeside builds names with this tag and IsTempNameOf recognises them by it, so a changed
// tag would leave files with the old one unrecognised.
constexpr char kTempTag[] = ".tmp-";

// Temporary files this process is writing right now: a load's clean-up of leftovers from killed saves
// must not remove the one a save on another thread is about to rename into place.
std::mutex& InFlightMutex() {
  static std::mutex m;
  return m;
}
// Touch it with InFlightMutex held. Entries are full paths such as "data/.save.tmp-<hex>";
// RemoveLeftoverTemps joins folder and name the same way, because the match is a plain string
// comparison.
std::vector<std::string>& InFlight() {
  static std::vector<std::string> names;
  return names;
}
void MarkInFlight(const std::string& tmp, bool on) {
  std::lock_guard<std::mutex> lock(InFlightMutex());
  auto& v = InFlight();
  if (on) {
    v.push_back(tmp);
    return;
  }
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == tmp) {
      // Order does not matter in the list, so the last entry fills the gap. A name that is not
      // listed changes nothing.
      v[i] = v.back();
      v.pop_back();
      return;
    }
}
bool IsInFlight(const std::string& tmp) {
  std::lock_guard<std::mutex> lock(InFlightMutex());
  for (const auto& n : InFlight())
    if (n == tmp) return true;
  return false;
}

std::mutex& FaultMutex() {
  static std::mutex m;
  return m;
}
// Guarded by FaultMutex, as is WriteFault. An empty function means no fault is injected.
std::function<int(const std::string&)>& Fault() {
  static std::function<int(const std::string&)> f;
  return f;
}

std::function<int(const std::string&)>& WriteFault() {
  static std::function<int(const std::string&)> f;
  return f;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// "a/b" gives "a", "b" gives "." and "/b" gives "/", so the result can always be opened as a
// folder name and is not empty.
std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file system that refuses a folder fsync still renamed the file whole; the save goes on, logged.
void SyncDir(const std::string& dir) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    // Copied at once, since building and logging the message may change errno.
    const int err = errno;
    engine::Log::Warning("can't open the folder [" + dir + "] to sync it: " + ErrnoText(err));
    return;
  }
  if (::fsync(dfd) != 0) {
    const int err = errno;
    engine::Log::Warning("the folder [" + dir + "] was not synced: " + ErrnoText(err));
  }
  ::close(dfd);
}

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const std::string&)>& FolderSyncHook() {
  static std::function<void(const std::string&)> f;
  return f;
}

// One thread, started on first use and never joined, works the tasks handed to it in order: a task
// syncs a folder and then closes a replaced file's descriptor (where its blocks are freed). The sync
// goes first because the next save waits for it, and not for the close: an inode eviction can take
// milliseconds (measured: closing first made back-to-back saves slower).
struct Background {
  struct Task {
    int dirfd = -1;  // fsynced and closed
    int held = -1;   // then closed
    std::string dir;
  };
  std::mutex m;
  std::condition_variable cv;
  std::condition_variable idle;
  std::deque<Task> tasks;
  // Both counters are guarded by m and count folder syncs alone; tasks that just close a
  // descriptor are left out, so waiters are not held up by them.
  uint64_t posted = 0;  // folder syncs handed over
  uint64_t synced = 0;  // folder syncs ended

  // The members are initialised before this body runs, so Loop finds the mutex, queue and counters
  // ready.
  Background() { std::thread([this] { Loop(); }).detach(); }
  // Never destroyed: its thread may outlive static destruction. A child forked after a save has the
  // parent's queue but not its thread, so it starts afresh (the parent still runs what it handed over).
  static std::atomic<Background*>& Current() {
    static std::atomic<Background*> b{nullptr};
    return b;
  }
  static std::mutex& CreateMutex() {
    static std::mutex m;
    return m;
  }
  static Background& Get() {
    // The usual path takes no lock; the acquire pairs with the release store below, so a thread
    // that sees the pointer also sees the finished object. The second load under the lock stops
    // two first callers from each creating a thread.
    if (Background* b = Current().load(std::memory_order_acquire)) return *b;
    std::lock_guard<std::mutex> lock(CreateMutex());
    Background* b = Current().load(std::memory_order_acquire);
    if (!b) {
      // The handlers are registered once per process. A forked child inherits both them and this
      // flag, so creating its own Background does not register them again.
      static const bool once = [] {
        ::pthread_atfork(nullptr, nullptr, [] {
          Current().store(nullptr, std::memory_order_release);
          new (&CreateMutex()) std::mutex();  // a lock another thread held at the fork is gone with it
        });
        // A normal exit waits a while for a last save's folder sync; a stuck disk does not hold it for ever.
        std::atexit([] {
          // Reads Current rather than calling Get, so a program that never used the thread does
          // not start one while exiting.
          if (Background* last = Current().load(std::memory_order_acquire)) last->AwaitFor(std::chrono::seconds(5));
        });
        return true;
      }();
      (void)once;
      b = new Background();
      Current().store(b, std::memory_order_release);
    }
    return *b;
  }
  void Post(Task t) {
    {
      std::lock_guard<std::mutex> lock(m);
      // Counted under the same lock as the push, so an Await that follows this call includes the
      // task.
      if (t.dirfd >= 0) ++posted;
      tasks.push_back(std::move(t));
    }
    cv.notify_one();
  }
  template <class D>
  void AwaitFor(D limit) {
    std::unique_lock<std::mutex> lock(m);
    // Same snapshot as in Await, but the wait may end at the limit with syncs still unfinished,
    // and the caller is not told.
    const uint64_t target = posted;
    idle.wait_for(lock, limit, [&] { return synced >= target; });
  }
  void Await() {
    std::unique_lock<std::mutex> lock(m);
    // The target is fixed on entry. With posted 5 and synced 3 the wait ends at 5, even if posted
    // has reached 7 meanwhile; this holds because tasks run in the order they were posted.
    const uint64_t target = posted;
    idle.wait(lock, [&] { return synced >= target; });
  }
  void Sync(Task& t) {
    std::function<void(const std::string&)> hook;
    {
      std::lock_guard<std::mutex> lock(HookMutex());
      // Copied so that the hook runs without HookMutex: it may block, or replace itself, without
      // stalling SetFolderSyncHookForTests.
      hook = FolderSyncHook();
    }
    if (hook) hook(t.dir);
    if (::fsync(t.dirfd) != 0) {
      const int err = errno;
      engine::Log::Warning("the folder [" + t.dir + "] was not synced: " + ErrnoText(err));
    }
    ::close(t.dirfd);
    // Freed before the sync is reported: a waiter that forks once the syncs have ended must not catch
    // this thread inside the allocator (a sanitizer's allocator lock held at a fork stays held in the child).
    std::string().swap(t.dir);
    {
      std::lock_guard<std::mutex> lock(m);
      // Counts a failed sync too. Otherwise one fsync error would leave Await waiting for ever.
      ++synced;
    }
    idle.notify_all();
  }
  void Loop() {
    for (;;) {
      Task t;
      {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return !tasks.empty(); });
        // The task is taken out under the lock and worked after it is released, so Post does not
        // wait for the disk.
        t = std::move(tasks.front());
        tasks.pop_front();
      }
      if (t.dirfd >= 0) Sync(t);
      if (t.held >= 0) ::close(t.held);
    }
  }
};

// Gives 16 hex digits from 8 bytes, the high half of each byte first: 0x3F becomes "3f".
std::string RandomHex() {
  unsigned char bytes[8];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      // Interrupted by a signal before any byte arrived: ask again. Another error leaves got short
      // and leads to the fallback.
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) {  // no random source: still unique within this process, and O_EXCL holds
    static std::atomic<uint64_t> fallback{0};
    // The counter makes two calls within the same second differ, and the process id separates
    // processes.
    uint64_t v = (static_cast<uint64_t>(::getpid()) << 32) ^ fallback.fetch_add(1) ^
                 static_cast<uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull;
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(v);
      // Rotates by one byte, so the eight rounds use each byte of v once, lowest first.
      v = (v >> 8) | (v << 56);
    }
  }
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) {
    s += hex[b >> 4];
    s += hex[b & 15];
  }
  return s;
}

// Time 0 gives "19700101T000000Z": 16 characters of fixed width, with no colon or slash, so it
// fits a file name and sorts by time.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool AllDigits(std::string_view s) {
  // Without this an empty part, as in "save..1.tmp", would pass as a number.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// One write may take fewer bytes than asked: with 10 bytes of which 4 are taken, data moves on by
// 4 and 6 remain. A size of 0 succeeds without a call, and err is left alone on success.
bool WriteAll(int fd, const char* data, size_t size, int& err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// An empty function removes the hook. Both fault hooks run with FaultMutex held, so a hook must
// not set a hook, or read or write a file through these functions: the mutex is not recursive.
void SetWriteFaultForTests(std::function<int(const std::string& path)> fault) {
  std::lock_guard<std::mutex> lock(FaultMutex());
  WriteFault() = std::move(fault);
}

void SetReadFaultForTests(std::function<int(const std::string& path)> fault) {
  std::lock_guard<std::mutex> lock(FaultMutex());
  Fault() = std::move(fault);
}

PathKind KindOf(const std::string& path) {
  struct stat st{};
  // ENOTDIR means that a parent is not a folder, so nothing can exist there. Other failures, such
  // as denied access, give `other`, so a path that can't be examined is not taken for a free one.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
  if (S_ISLNK(st.st_mode)) return PathKind::symlink;
  if (S_ISREG(st.st_mode)) return PathKind::file;
  return PathKind::other;
}

// Checks the path first, then opens it and checks the descriptor again, because the entry may be
// swapped between the two. The content then comes in chunks under the limit.
ReadResult ReadFile(const std::string& path, uint64_t maxBytes, std::string& out, bool followLinks) {
  out.clear();
  ReadResult r;
  // Clears `out` as well, so a read that fails half way does not hand over partial content.
  auto fail = [&](ReadStatus status, int err, const std::string& why) {
    r.status = status;
    r.err = err;
    r.error = "[" + path + "] " + why;
    out.clear();
    return r;
  };
  struct stat st{};
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
    // A missing file is an ordinary outcome: err stays 0 and error stays empty.
    if (errno == ENOENT || errno == ENOTDIR) {
      r.status = ReadStatus::missing;
      return r;
    }
    const int err = errno;
    return fail(ReadStatus::error, err, "can't be read: " + ErrnoText(err));
  }
  // Reached just when links are not followed, since stat reports the link's target instead.
  if (S_ISLNK(st.st_mode)) return fail(ReadStatus::symlink, ELOOP, "is a symbolic link; refused");
  if (!S_ISREG(st.st_mode)) return fail(ReadStatus::notfile, EISDIR, "is not a regular file");
  int injected = 0;
  {
    std::lock_guard<std::mutex> lock(FaultMutex());
    if (Fault()) injected = Fault()(path);
  }
  if (injected != 0) return fail(ReadStatus::error, injected, "can't be read: " + ErrnoText(injected));
  // O_NOFOLLOW catches a link put in place after the check above, as ELOOP. O_NONBLOCK keeps the
  // open from hanging on a pipe with no writer, which the fstat below then refuses.
  const int fd = ::open(path.c_str(), O_RDONLY | (followLinks ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP) return fail(ReadStatus::symlink, err, "is a symbolic link; refused");
    return fail(ReadStatus::error, err, "can't be read: " + ErrnoText(err));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ReadStatus::notfile, EISDIR, "is not a regular file");
  }
  r.size = static_cast<uint64_t>(st.st_size);
  if (r.size > maxBytes) {
    ::close(fd);
    return fail(ReadStatus::toolarge, EFBIG,
                "is " + std::to_string(r.size) + " bytes, over the limit of " + std::to_string(maxBytes));
  }
  // The limit check above bounds this allocation.
  out.reserve(static_cast<size_t>(r.size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(ReadStatus::error, err, "can't be read: " + ErrnoText(err));
    }
    if (n == 0) break;
    out.append(chunk, static_cast<size_t>(n));
    if (out.size() > maxBytes) {  // grew while being read
      ::close(fd);
      return fail(ReadStatus::toolarge, EFBIG, "is over the limit of " + std::to_string(maxBytes) + " bytes");
    }
  }
  ::close(fd);
  // Set before the byte-order mark is dropped, so it is the size on disk: a mark plus 5 bytes
  // gives size 8 and 5 bytes in `out`.
  r.size = out.size();
  if (out.compare(0, 3, kBom) == 0) out.erase(0, 3);
  r.status = ReadStatus::ok;
  return r;
}

// On success the file stays marked in flight, so the caller must end it with CommitTemp or
// DiscardTemp. It lies in the target's folder because a rename cannot cross file systems.
std::string WriteTempBeside(const std::string& path, const std::string& bytes, std::string& error) {
  int injected = 0;
  {
    std::lock_guard<std::mutex> lock(FaultMutex());
    if (WriteFault()) injected = WriteFault()(path);
  }
  if (injected != 0) {
    error = "write file path: [" + path + "], error: [" + ErrnoText(injected) + "]";
    return {};
  }
  const std::string dir = DirOf(path);
  const std::string name = NameOf(path);
  std::string tmp;
  int fd = -1;
  int err = 0;
  // A taken name is worth another try with new random digits; any other open error would repeat,
  // so the loop ends there.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = dir + "/." + name + kTempTag + RandomHex();
    // Marked before the file exists, so a clean-up on another thread cannot find it unmarked.
    MarkInFlight(tmp, true);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      MarkInFlight(tmp, false);
      err = errno;
      if (err != EEXIST) break;
    }
  }
  // Removes the file just when it was opened; with fd at -1 there is nothing to undo but the
  // message to fill in. The error number is passed by value, so close and unlink can't change it.
  auto fail = [&](int e) {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      MarkInFlight(tmp, false);
    }
    error = "write file path: [" + path + "], error: [" + ErrnoText(e) + "]";
    return std::string();
  };
  if (fd < 0) return fail(err);
  if (!WriteAll(fd, bytes.data(), bytes.size(), err)) return fail(err);
  // The file is private to its owner while being written and gets its final mode here. The fsync
  // must come before the rename, or a power cut could leave the new name on unwritten content.
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) return fail(errno);
  const int closing = fd;
  // A descriptor is spent once close is called, even if close reports an error, so it must not be
  // closed a second time. That is why this failure is handled apart from fail.
  fd = -1;
  // Some file systems report a failed write as late as the close, so an error here still counts as
  // a failed save.
  if (::close(closing) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    MarkInFlight(tmp, false);
    error = "write file path: [" + path + "], error: [" + ErrnoText(err) + "]";
    return {};
  }
  return tmp;
}

void DiscardTemp(const std::string& tmp) {
  ::unlink(tmp.c_str());
  MarkInFlight(tmp, false);
}

// Takes over both the temporary file and `held`: whichever way it ends, the file is renamed or
// unlinked and the descriptor is handed on for closing.
std::string CommitTemp(const std::string& tmp, const std::string& path, FolderSync sync, int held) {
  AwaitFolderSyncs();  // a rename never overtakes the folder sync of an earlier one
  const int renamed = ::rename(tmp.c_str(), path.c_str());
  const int err = errno;
  if (renamed != 0) ::unlink(tmp.c_str());
  // Unmarked after the rename; done earlier, a clean-up could delete the file just before it is
  // moved into place.
  MarkInFlight(tmp, false);
  if (renamed != 0) {
    CloseInBackground(held);
    return "write file path: [" + path + "], error: [" + ErrnoText(err) + "]";
  }
  const std::string dir = DirOf(path);
  if (sync == FolderSync::now) {
    SyncDir(dir);  // makes the rename itself durable
    CloseInBackground(held);
    return "";
  }
  // The folder is opened here, so a folder removed before the sync runs is no error of its own.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened, so a folder that can't be opened costs a warning and not the
  // save.
  if (dfd < 0) {
    const int e = errno;
    engine::Log::Warning("can't open the folder [" + dir + "] to sync it: " + ErrnoText(e));
  }
  // The thread now owns both descriptors. With dfd at -1 the task just closes `held`.
  if (dfd >= 0 || held >= 0) Background::Get().Post({dfd, held, dir});
  return "";
}

// Starts the thread if there is none yet; both counters are then 0 and the wait ends at once. It
// does not wait for held files to be closed.
void AwaitFolderSyncs() { Background::Get().Await(); }

void SetFolderSyncHookForTests(std::function<void(const std::string& dir)> hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  FolderSyncHook() = std::move(hook);
}

std::string WriteFileAtomic(const std::string& path, const std::string& bytes) {
  std::string error;
  const std::string tmp = WriteTempBeside(path, bytes, error);
  // An empty name is the failure signal, and `error` then holds the reason.
  if (tmp.empty()) return error;
  return CommitTemp(tmp, path);
}

// Opened without following links or blocking, as in ReadFile. The -1 can go straight to
// CloseInBackground or CommitTemp, which ignore it.
int HoldOpen(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseInBackground(int fd) {
  // With no folder descriptor the task is not counted in posted, so AwaitFolderSyncs does not wait
  // for it.
  if (fd >= 0) Background::Get().Post({-1, fd, {}});
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  // The kernel checks and renames in one step, so no other process can take the name in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  // EINVAL means the file system does not know the flag and ENOSYS that the kernel lacks the call.
  // Other errors, EEXIST among them, are the real answer.
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system without the flag: a hard link fails when the name is taken.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  // Reached where hard links fail as well. Anything but a clear `missing` counts as taken.
  if (KindOf(to) != PathKind::missing) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The stamp is fixed once and the number rises while names are taken: if "...-1" exists, "...-2"
// is tried. Any error other than EEXIST ends the loop, since a higher number would not cure it.
std::string SetAside(const std::string& path, std::string& error) {
  const std::string base = path + ".kept-" + UtcStamp() + "-";
  for (uint64_t n = 1;; ++n) {
    const std::string target = base + std::to_string(n);
    const int err = RenameNoReplace(path, target);
    if (err == 0) {
      // Makes the new name durable before it is reported to the caller.
      SyncDir(DirOf(path));
      return target;
    }
    if (err != EEXIST) {
      error = "can't keep [" + path + "] aside: " + ErrnoText(err);
      return {};
    }
  }
}

bool IsTempNameOf(const std::string& name, const std::string& target) {
  const std::string own = "." + target + kTempTag;
  // For target "save", ".save.tmp-3f" matches, while ".save.tmp-" with nothing after the tag does
  // not.
  if (name.size() > own.size() && name.compare(0, own.size(), own) == 0) return true;
  // Older builds: "<target>.<pid>.<n>.tmp".
  const std::string old = target + ".";
  // Requires at least one character between prefix and ".tmp", which also keeps the length
  // subtraction below from wrapping round.
  if (name.size() <= old.size() + 4 || name.compare(0, old.size(), old) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  const std::string_view mid(name.data() + old.size(), name.size() - old.size() - 4);
  const size_t dot = mid.find('.');
  // "save.123.4.tmp" leaves "123.4" and matches. "save.123.tmp" has no dot in the middle and
  // "save.1.2.3.tmp" has one too many, so neither is taken for a temporary file.
  return dot != std::string_view::npos && AllDigits(mid.substr(0, dot)) && AllDigits(mid.substr(dot + 1));
}

int RemoveLeftoverTemps(const std::string& path) {
  const std::string dir = DirOf(path);
  const std::string target = NameOf(path);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return 0;
  // Names are collected first and removed after the folder is closed, so the listing is not
  // changed while it is being read.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d))
    if (IsTempNameOf(e->d_name, target)) names.emplace_back(e->d_name);
  ::closedir(d);
  int removed = 0;
  for (const std::string& n : names) {
    const std::string p = dir + "/" + n;
    // A live save marks its file before creating it. If that save ends between the listing and
    // this check, the name is no longer marked but is also gone, so KindOf gives `missing` and
    // nothing is removed.
    if (IsInFlight(p)) continue;
    const PathKind k = KindOf(p);
    // Unlinking a symbolic link removes the link and not its target. A folder with a matching name
    // is left alone, and a failed unlink is not counted.
    if ((k == PathKind::file || k == PathKind::symlink) && ::unlink(p.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace LocalFileIo
