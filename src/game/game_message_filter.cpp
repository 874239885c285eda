// The game window's application-wide message filter.
#include <QEvent>

#include "core/message_filters.h"
#include "game/game_window.h"
#include "platform/debug_output.h"
#include "platform/qt/app_message_hook.h"
#include "platform/qt/web_browser.h"

using lv::filters::GameAction;

void TForm2::InstallMessageFilter() {
  lv::SetApplicationMessageHook(this, [this](QObject* receiver, QEvent* event) {
    return AEMessage(receiver, event);
  });
}

bool TForm2::AEMessage(QObject* receiver, QEvent* event) {
  const lv::filters::Message message = lv::TranslateEvent(receiver, event, WebBrowser1);
  if (message.kind == lv::filters::MessageKind::kOther) return false;
  const auto decision = lv::filters::DecideGameMessage(message, {FGameLoaded, isVisible()});
  if (decision.write_debug_line) lv::DebugOutput(lv::filters::kSystemCommandDebugLine);
  switch (decision.action) {
    case GameAction::kRefreshGame:
      RefreshGame();
      break;
    case GameAction::kHideToTray:
      HideToTray();
      break;
    case GameAction::kRestoreFromTray:
      RestoreFromTray();
      break;
    case GameAction::kNone:
      break;
  }
  return decision.handled;
}
