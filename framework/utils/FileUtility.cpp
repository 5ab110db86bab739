/*
 * Reads whole text files and replaces them in one step. A save writes a temporary file beside the
 * target, syncs it and renames it over the target, so a failed write leaves the old file in place.
 * Both save methods go through SaveCore, and reading strips the byte order mark that one of them
 * adds. Read and write failures are logged rather than thrown.
 */
#include "framework/utils/FileUtility.h"
#include "framework/utils/LocalFileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace Velk::Utilites {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

using LocalFileIo::WriteAll;

// A name no other writer (thread or process) uses at the same time.
std::string TempPathFor(const std::string& path) {
  // The process id keeps processes apart and the counter keeps threads apart: "a.txt" in process
  // 12 first gives "a.txt.12.0.tmp". Staying in the target's directory lets the rename replace the
  // target directly.
  static std::atomic<uint32_t> counter{0};
  return path + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

// An empty result can mean a missing file, an empty file or a failed read. Only a failed read sets
// error, and nothing clears it, so pass in an empty string to tell them apart.
std::string FileUtility::ReadAllStrFromFile(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    engine::Log::Info("File doesn't exist: [" + path + "]");
    return "";
  }
  auto fail = [&](int err) {
    std::string text = "read file path: [" + path + "], error: [" + ErrnoText(err) + "]";
    engine::Log::Error(text);
    if (error) *error = text;
    return std::string();
  };
  if (fs::is_directory(path, ec)) return fail(EISDIR);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return fail(errno);
  std::string s;
  char chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) s.append(chunk, n);
  // Taken before fclose, which may overwrite errno.
  int err = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (err) return fail(err);
  if (s.compare(0, 3, kBom) == 0) s.erase(0, 3);
  return s;
}

// Lines count from 0, and each call reads the whole file. With the lines "a" and "b" in it, 0
// gives "a", 1 gives "b" and 2 gives "", the same as a blank line.
std::string FileUtility::ReadLineStrFromFile(const std::string& path, int32_t linenum) {
  std::string all = ReadAllStrFromFile(path);
  if (linenum < 0) return "";
  size_t start = 0;
  for (int32_t i = 0; i < linenum; ++i) {
    size_t nl = all.find('\n', start);
    if (nl == std::string::npos) return "";
    start = nl + 1;
  }
  if (start >= all.size()) return "";
  size_t end = all.find('\n', start);
  std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string FileUtility::SaveStrToFile(const std::string& path, const std::string& str) {
  return SaveCore(path, str, false);
}

std::string FileUtility::SaveStrToFileBom(const std::string& path, const std::string& str) {
  return SaveCore(path, str, true);
}

std::string FileUtility::SaveCore(const std::string& path, const std::string& str, bool bom) {
  std::string tmp = TempPathFor(path);
  int err = 0;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  if (!ok) err = errno;
  if (ok && bom) ok = WriteAll(fd, kBom, 3, err);
  if (ok) ok = WriteAll(fd, str.data(), str.size(), err);
  // The data has to be on disk before the rename; otherwise a crash could leave the target name on
  // incomplete content.
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  // The descriptor is closed even after a failure, but the first error is the one reported.
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    if (fd >= 0) ::unlink(tmp.c_str());
    std::string text = "write file path: [" + path + "], error: [" + ErrnoText(err) + "]";
    engine::Log::Error(text);
    return text;
  }
  // Make the rename itself durable.
  fs::path dir = fs::path(path).parent_path();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return "";
}

// False covers both a directory that already exists and one that could not be created; only the
// second case is logged.
bool FileUtility::CreatePath(const std::string& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return false;
  fs::create_directories(dir, ec);
  if (ec) {
    engine::Log::Error("can't create dir [" + dir + "] =>error: " + ec.message());
    return false;
  }
  engine::Log::Info("Players directory [" + dir + "] created");
  return true;
}

bool FileUtility::IsFileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Swaps the last extension for the backup one, so "save.json" and "save.txt" in one directory
// share a backup path.
std::string FileUtility::GetBackupPath(const std::string& path) {
  fs::path p(path);
  std::string name = p.stem().string() + GetBackupFileExt();
  fs::path dir = p.parent_path();
  // A bare file name stays in the current directory rather than landing at "/".
  return dir.empty() ? name : dir.string() + "/" + name;
}

}  // namespace Velk::Utilites
