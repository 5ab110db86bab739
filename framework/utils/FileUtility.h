#pragma once
// UTF-8 text files, directories and backup names. Stateless; safe on worker threads.
#include <cstdint>
#include <string>

namespace Velk::Utilites {

class FileUtility {
 public:
  // Whole file as UTF-8 (a BOM is skipped). A missing file logs "File doesn't exist: [path]"
  // and gives "". A read error is logged, stored in *error when given, and gives "".
  static std::string ReadAllStrFromFile(const std::string& path, std::string* error = nullptr);
  // The 0-based line without its line end; "" when absent.
  static std::string ReadLineStrFromFile(const std::string& path, int32_t linenum);

  // Writes a temporary file next to the target and renames it over, so the target is either
  // the old or the new content. Returns "" on success, else the logged error text.
  static std::string SaveStrToFile(const std::string& path, const std::string& str);
  static std::string SaveStrToFileBom(const std::string& path, const std::string& str);

  // False when the directory exists or cannot be made; true when created.
  static bool CreatePath(const std::string& dir);
  static bool IsFileExists(const std::string& path);

  // "dir/name.bak" for "dir/name.ext": the extension is replaced.
  static std::string GetBackupPath(const std::string& path);
  static std::string GetBackupFileExt() { return ".bak"; }

 private:
  static std::string SaveCore(const std::string& path, const std::string& str, bool bom);
};

}  // namespace Velk::Utilites
