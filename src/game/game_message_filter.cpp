// The game window's application-wide message filter.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "app/globals.h"
#include "core/message_filters.h"
#include "countdown/close_countdown_window.h"
#include "launcher/launcher_window.h"
#include "game/game_window.h"
#include "platform/debug_output.h"
#include "adapters/app_message_hook.h"
#include "adapters/restore_key_grab.h"
#include "adapters/web_browser.h"

using lv::filters::GameAction;

namespace {

// One of the program's windows is shown, leaving aside one about to be hidden (the tray icon's
// own embedded window and balloons do not count).
bool AnyWindowShown(const QWidget* leaving) {
  for (QWidget* form : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)}) {
    if (form && form != leaving && form->isVisible()) return true;
  }
  return QApplication::activeModalWidget() != nullptr;
}

}  // namespace

void GameWindow::InstallMessageFilter() {
  lv::SetApplicationMessageHook(this, [this](QObject* receiver, QEvent* event) {
    return AEMessage(receiver, event);
  });
  if (!restore_key_grab_) {
    // F9 as if it had reached a window: the same decision as every other key-down.
    restore_key_grab_ = new lv::RestoreKeyGrab(Qt::Key_F9, [this] {
      lv::filters::Message f9;
      f9.kind = lv::filters::MessageKind::kKeyDown;
      f9.key = lv::filters::Key::kF9;
      ApplyMessageDecision(lv::filters::DecideGameMessage(f9, {FGameLoaded, isVisible()}));
    }, this);
  }
}

bool GameWindow::AEMessage(QObject* receiver, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && receiver->isWidgetType() &&
      static_cast<QWidget*>(receiver)->isWindow()) {
    // Once the windows have settled: a return to the launcher hides one and shows another.
    QTimer::singleShot(0, this, [this] { UpdateRestoreKeyGrab(nullptr); });
  }
  const lv::filters::Message message = lv::TranslateEvent(receiver, event, WebBrowser1);
  if (message.kind == lv::filters::MessageKind::kOther) return false;
  const auto decision = lv::filters::DecideGameMessage(message, {FGameLoaded, isVisible()});
  ApplyMessageDecision(decision);
  return decision.handled;
}

void GameWindow::UpdateRestoreKeyGrab(const QWidget* leaving) {
  if (restore_key_grab_) restore_key_grab_->SetHeld(lv::filters::KeepRestoreKey(FGameLoaded, AnyWindowShown(leaving)));
}

void GameWindow::ApplyMessageDecision(const lv::filters::GameFilterDecision& decision) {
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
}
