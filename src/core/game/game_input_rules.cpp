#include "core/game/game_input_rules.h"

namespace lv::game {

GameFilterDecision DecideGameInput(const InputEvent& event, const GameFilterState& state) {
  GameFilterDecision decision;
  // Keys meant for another window (the launcher, the exit question) are left to it.
  const bool keys_for_window = state.window_active && !state.modal_open;
  switch (event.kind) {
    case InputKind::kKeyDown:
      switch (event.key) {
        case Key::kReturn: decision.handled = false; break;
        case Key::kEscape:
          if (keys_for_window && state.full_screen) {
            decision.handled = true;
            decision.action = GameAction::kFullScreenEscape;
          }
          break;
        case Key::kF11:
          if (!keys_for_window) break;
          decision.handled = true;
          // A held F11 would flip the screen back and forth.
          if (!event.auto_repeat) decision.action = GameAction::kFullScreenKey;
          break;
        case Key::kF5:
          if (!keys_for_window) break;
          decision.handled = true;
          decision.action = GameAction::kRefreshGame;
          break;
        case Key::kF9:
          if (state.game_loaded && !state.modal_open) {
            decision.handled = true;
            decision.action =
                state.game_window_visible ? GameAction::kHideToTray : GameAction::kRestoreFromTray;
          }
          break;
        default: break;
      }
      break;
    case InputKind::kWindowCommand: decision.write_debug_line = true; break;
    default:
      // Key releases and right clicks pass untouched.
      break;
  }
  return decision;
}

}  // namespace lv::game
