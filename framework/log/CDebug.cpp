/*
 * Filters trace messages by level, puts the level number in front and sends them to the engine
 * log, with colour markup when a colour is given and the editor flag is on.
 */
#include "framework/log/CDebug.h"

#include <array>

#include "engine/core/Log.h"

namespace Velk::Utilites {

namespace {
// Indexed by the numeric LogColor, so the 23 entries must keep that enum's order.
const std::array<std::string, 23>& ColorDic() {
  static const std::array<std::string, 23> dic = {
      "#8F8F8FFF", "#00ffffff", "#000000ff", "#0000ffff", "#a52a2aff", "#00ffffff",
      "#0000a0ff", "#ff00ffff", "#008000ff", "#808080ff", "#add8e6ff", "#00ff00ff",
      "#ff00ffff", "#800000ff", "#000080ff", "#808000ff", "#ffa500ff", "#800080ff",
      "#ff0000ff", "#c0c0c0ff", "#008080ff", "#ffffffff", "#ffff00ff"};
  return dic;
}
}  // namespace

const std::string& CDebug::ColorText(LogColor color) {
  const auto& dic = ColorDic();
  auto i = static_cast<size_t>(color);
  return i < dic.size() ? dic[i] : dic[0];
}

void CDebug::Log(LogColor color, LogLevel level, std::string_view msg) {
  const LogLevel threshold = verbose.load() ? LogLevel::level0 : loglevel.load();
  // A threshold of level3 silences level3 messages too, just like nolog. At level1, a level0 trace
  // is dropped and a level2 one passes.
  if (threshold > LogLevel::level2) return;
  if (level < threshold) return;
  std::string line = "[" + std::to_string(static_cast<int32_t>(level)) + "]";
  line.append(msg);
  if (color != LogColor::none && inEditor.load()) {
    engine::Log::Info("<color=" + ColorText(color) + ">" + line + "</color>");
  } else {
    engine::Log::Info(line);
  }
}

}  // namespace Velk::Utilites
