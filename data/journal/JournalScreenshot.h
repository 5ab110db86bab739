#pragma once
// Screen captures of the journal. A JournalScreenshot lives for one capture: added to a scene object
// with its path set, it reads the frame at the end of its first frame (through the renderer's
// read-back), writes it as a JPEG of quality 100 to `save_file_path` (folders made as needed, any file
// there replaced) and destroys its own object. Without a drawn frame, without a path, or when the file
// can't be written, the failure is logged, nothing is written, and the object goes all the same.
#include <string>

#include "engine/math/Rect.h"
#include "engine/scene/Behaviour.h"

class JournalScreenshot : public engine::Behaviour {
 public:
  static constexpr int kJpegQuality = 100;
  std::string save_file_path;

  void SetFilePath(const std::string& path) { save_file_path = path; }
  void Start() override;

  // The current frame as JPEG bytes; empty (logged) when no frame can be read.
  static std::string CaptureJpeg();

 private:
  engine::Routine Capture();
};

// The match's upload capture holder; it keeps its settings and does nothing when it starts.
class Screenshot : public engine::Behaviour {
 public:
  std::string levelName;
  bool isEditor = false;
  std::string pathScreenshot;
  engine::Rect rectScreenshot;
  engine::RoutineId corScreenshot = 0;

  void SetLevelName(const std::string& name) { levelName = name; }
  void SetIsEditor(bool flag) { isEditor = flag; }
};

// A request to upload a screenshot; nothing in this build creates one.
struct UploadScreenshotComponent {
  std::string screenname;
};
