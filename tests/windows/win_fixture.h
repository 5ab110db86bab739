#pragma once
// The map world of the window tests: a player past the first levels on a quiet map, windows opened by
// class and waited for, template buttons pressed the way a click does.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/SpriteAtlas.h"
#include "engine/res/Resources.h"
#include "engine/ui/Text.h"
#include "framework/widgets/BaseButton.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"

namespace matchtest {

class WinWorldTest : public MatchWorldTest {
 protected:
  // The map of a player at level `level`, with no window open.
  void QuietMap(int32_t level = 6) {
    data->SetPlayerLevelIndex(level - 1);
    WriteLevel(level, RowLevel(3, 2));
    // The interface atlases, as the start-up's loading step binds them.
    wnd->uiAtlas = engine::Resources::Load<engine::SpriteAtlas>("Windows/Atlas/AtlasUI");
    wnd->uiAtlasCompress = engine::Resources::Load<engine::SpriteAtlas>("Windows/Atlas/AtlasUICompress");
    wnd->locAtlas = engine::Resources::Load<engine::SpriteAtlas>("Windows/Atlas/AtlasLocIcons");
    ASSERT_TRUE(OpenMap());
    events->AddSender(nullptr, EventMsgType::StartLocationInteractive);
    ASSERT_TRUE(Until([&] { return !wnd->IsAnyActWndExists() && wnd->GetActiveWndType() == WndType::none; }));
  }
  template <class W>
  W* Open(WndType type = WndType::window) {
    wnd->CreateWindow<W>(type);
    EXPECT_TRUE(Until([&] {
      W* w = wnd->GetWindowObj<W>();
      return w && w->acttype == WndActType::show && w->interactiveState == InteractiveState::start;
    }));
    return wnd->GetWindowObj<W>();
  }
  static bool Active(BaseWindow* w, const std::string& path) {
    engine::Transform* t = w->GetWidget(path);
    return t && t->gameObject().activeSelf();
  }
  static std::string Label(BaseWindow* w, const std::string& path) {
    engine::Transform* t = w->GetWidget(path);
    auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  static void Press(BaseWindow* w, const std::string& path) {
    engine::Transform* t = w->GetWidget(path);
    ASSERT_NE(t, nullptr) << path;
    auto* b = t->gameObject().GetComponent<BaseButton>();
    ASSERT_NE(b, nullptr) << path;
    b->OnClick();
  }
};

}  // namespace matchtest
