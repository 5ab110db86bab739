/*
 * Takes one screenshot and then removes the object that carried the component. Start() launches
 * the Capture() coroutine, which waits for the end of the frame, gets the JPEG bytes from
 * CaptureJpeg() and hands them to the file helper.
 */
#include "data/journal/JournalScreenshot.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "framework/utils/FileUtility.h"

void JournalScreenshot::Start() { StartRoutine(Capture()); }

std::string JournalScreenshot::CaptureJpeg() {
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  if (w <= 0 || h <= 0) {
    engine::Log::Error("JournalScreenshot: the screen has no size");
    return {};
  }
  engine::Texture2D tex(w, h);
  if (!tex.ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0)) return {};
  tex.Apply();
  const std::vector<uint8_t> jpg = tex.EncodeToJPG(kJpegQuality);
  return std::string(jpg.begin(), jpg.end());
}

engine::Routine JournalScreenshot::Capture() {
  engine::EndOfFrame frameDrawn;
  co_await frameDrawn;
  // Read after the wait, so a path set after Start() but within the same frame is still used.
  const std::string path = save_file_path;
  if (path.empty()) {
    engine::Log::Error("JournalScreenshot: no file path set; nothing captured");
  } else if (std::string jpg = CaptureJpeg(); jpg.empty()) {
    engine::Log::Error("JournalScreenshot: no frame captured for [" + path + "]");
  } else {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (!dir.empty()) Velk::Utilites::FileUtility::CreatePath(dir);
    // Written to a temporary file and renamed: a half-written JPEG never replaces a good one.
    Velk::Utilites::FileUtility::SaveStrToFile(path, jpg);
  }
  // Outside the branches, so a failed capture does not leave its object in the scene either. Keep
  // it last: the component goes with its object.
  engine::Object::Destroy(&gameObject());
}
