#include "core/game/game_input_rules.h"

namespace lv::game {

GameFilterDecision DecideGameInput(const InputEvent& event, const GameFilterState& state) {
  GameFilterDecision decision;
  switch (event.kind) {
    case InputKind::kKeyDown:
      switch (event.key) {
        case Key::kReturn: decision.handled = false; break;
        case Key::kEscape:
          if (state.full_screen) {
            decision.handled = true;
            decision.action = GameAction::kFullScreenEscape;
          }
          break;
        case Key::kF11:
          decision.handled = true;
          // A held F11 would flip the screen back and forth.
          if (!event.auto_repeat) decision.action = GameAction::kFullScreenKey;
          break;
        case Key::kF5:
          decision.handled = true;
          decision.action = GameAction::kRefreshGame;
          break;
        case Key::kF9:
          if (state.game_loaded) {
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
