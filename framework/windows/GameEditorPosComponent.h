#pragma once
// The editor's one-shot request to re-place the field and the console. Declared here, below the
// editor, because the window system moves the console for it and the event system removes finished
// requests.
struct GameEditorPosComponent {
  // How far the editor moves the field (world units) and the in-game console (canvas units) left,
  // to make room for its console.
  static constexpr float delta_field_x = 100.0f;
  static constexpr float delta_console_x = 100.0f;

  bool is_field_pos = false;
  bool is_game_console_pos = false;
  bool is_show_tips = false;
  bool is_hide_tips = false;
  float editor_delta_field_x = -delta_field_x;
  float editor_delta_game_console_x = -delta_console_x;
};
