/*
 * Keeps one process-wide record of the locked folder: an open descriptor on its lock file and the
 * folder's normalised path, both guarded by a mutex. The flock lives as long as that descriptor,
 * so Acquire stores it and Release or a move to another folder closes it. Acquire keeps the mutex
 * while it blocks, so Holds and Release on other threads wait with it.
 */
#include "data/local/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace DataFolderLock {

namespace {

struct Held {
  std::mutex m;
  int fd = -1;
  std::string dir;
};
Held& State() {
  static Held h;
  return h;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Makes spellings of one folder compare equal, links resolved. The folder need not exist yet:
// weakly_canonical resolves the part that does and tidies the rest.
std::string Normal(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
  if (ec) return dir;
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();  // "a/" is "a"
  return p.string();
}

// The process id the holder wrote into the lock file, or "" when it can't be read.
std::string HolderOf(int fd) {
  char buf[32] = {};
  // Nothing is read when the holder has locked the file but not yet written its id; the message
  // then names no process.
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string s(buf, static_cast<size_t>(n));
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  for (char c : s)
    if (c < '0' || c > '9') return {};
  return s;
}

}  // namespace

std::string LockPathOf(const std::string& dir) { return dir + "/game.lock"; }

std::string Acquire(const std::string& dir, Wait wait) {
  Held& h = State();
  std::lock_guard<std::mutex> lock(h.m);
  const std::string norm = Normal(dir);
  // A second open of the same file would conflict with this process's own flock, and with
  // Wait::yes block forever.
  if (h.fd >= 0 && h.dir == norm) return {};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "can't make the data folder " + dir + ": " + ec.message();
  const std::string path = LockPathOf(dir);
  // Never through a link; opening an existing lock file changes nothing in it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    return "can't open the lock file " + path + ": " + ErrnoText(err);
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "the lock file " + path + " is not a regular file";
  }
  for (;;) {
    if (::flock(fd, LOCK_EX | (wait == Wait::yes ? 0 : LOCK_NB)) == 0) break;
    const int err = errno;
    if (err == EINTR) continue;
    if (err == EWOULDBLOCK) {
      const std::string pid = HolderOf(fd);
      ::close(fd);
      return "the data folder " + dir + " is in use by another game" + (pid.empty() ? "" : " (process " + pid + ")") +
             "; quit that one first, or give this one another --data-dir";
    }
    ::close(fd);
    return "can't lock " + path + ": " + ErrnoText(err);
  }
  // The holder's id, for the message another start shows; only the holder writes the file.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, or "99\n" written over "12345\n" would leave "99\n45\n". A failure here costs
  // only the id in the message, not the lock.
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t wrote = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)wrote;
  }
  // Closed only now, so a failed Acquire leaves the earlier folder locked.
  if (h.fd >= 0) ::close(h.fd);  // another folder before: one lock per process
  h.fd = fd;
  h.dir = norm;
  return {};
}

bool Holds(const std::string& dir) {
  Held& h = State();
  std::lock_guard<std::mutex> lock(h.m);
  return h.fd >= 0 && h.dir == Normal(dir);
}

void Release() {
  Held& h = State();
  std::lock_guard<std::mutex> lock(h.m);
  // In a forked child this closes only its copy; the parent's descriptor keeps the lock.
  if (h.fd >= 0) ::close(h.fd);
  h.fd = -1;
  h.dir.clear();
}

}  // namespace DataFolderLock
