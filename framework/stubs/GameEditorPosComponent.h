#pragma once
// STUB (framework core): the editor's one-shot request to re-place the field and the console.
// The event system only reads its two flags and removes finished requests. Replace with the
// editor's own declaration when it exists (same name, same fields).
struct GameEditorPosComponent {
  bool is_field_pos = false;
  bool is_game_console_pos = false;
  bool is_show_tips = false;
  bool is_hide_tips = false;
  float editor_delta_field_x = -100.0f;
  float editor_delta_game_console_x = -100.0f;
};
