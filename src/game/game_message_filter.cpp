// The game window's application-wide message filter.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "adapters/app_message_hook.h"
#include "adapters/restore_key_grab.h"
#include "adapters/web_browser.h"
#include "core/message_filters.h"
#include "game/game_window.h"
#include "platform/debug_output.h"

using lv::filters::GameAction;

void GameWindow::InstallMessageFilter() {
  lv::SetApplicationMessageHook(
      this, [this](QObject* receiver, QEvent* event) { return FilterMessage(receiver, event); });
  if (!restoreKeyGrab_) {
    // F9 as if it had reached a window: the same decision as every other key-down.
    restoreKeyGrab_ = new lv::RestoreKeyGrab(
        Qt::Key_F9,
        [this] {
          lv::filters::Message f9;
          f9.kind = lv::filters::MessageKind::kKeyDown;
          f9.key = lv::filters::Key::kF9;
          ApplyMessageDecision(lv::filters::DecideGameMessage(f9, {gameLoaded_, isVisible()}));
        },
        this);
  }
}

bool GameWindow::FilterMessage(QObject* receiver, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
      receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
    // Once the windows have settled: a return to the launcher hides one and shows another.
    QTimer::singleShot(0, this, [this] { UpdateRestoreKeyGrab(nullptr); });
  }
  const lv::filters::Message message = lv::TranslateEvent(receiver, event, browser_);
  if (message.kind == lv::filters::MessageKind::kOther) return false;
  const auto decision = lv::filters::DecideGameMessage(message, {gameLoaded_, isVisible()});
  ApplyMessageDecision(decision);
  return decision.handled;
}

bool GameWindow::AnyWindowShown(const QWidget* leaving) const {
  // The tray icon's own embedded window and its balloons are no windows of the program.
  if (this != leaving && isVisible()) return true;
  for (const QPointer<QWidget>& window : otherWindows_) {
    if (window && window != leaving && window->isVisible()) return true;
  }
  return QApplication::activeModalWidget() != nullptr;
}

void GameWindow::UpdateRestoreKeyGrab(const QWidget* leaving) {
  if (restoreKeyGrab_)
    restoreKeyGrab_->SetHeld(lv::filters::KeepRestoreKey(gameLoaded_, AnyWindowShown(leaving)));
}

void GameWindow::ApplyMessageDecision(const lv::filters::GameFilterDecision& decision) {
  if (decision.write_debug_line) lv::DebugOutput(lv::filters::kSystemCommandDebugLine);
  switch (decision.action) {
    case GameAction::kRefreshGame: RefreshGame(); break;
    case GameAction::kHideToTray: HideToTray(); break;
    case GameAction::kRestoreFromTray: RestoreFromTray(); break;
    case GameAction::kNone: break;
  }
}
