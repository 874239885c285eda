// The game window's way out: the close button's confirmation and teardown, and the exit timer
// that would lead to the close-countdown window.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"
#include "core/exit_flow.h"
#include "game/game_window.h"

QTimer* GameWindow::CreateExitTimer() {
  auto* timer = new QTimer(this);
  timer->setInterval(500);
  connect(timer, &QTimer::timeout, this, [this] { onExitTimer(); });
  return timer;
}

void GameWindow::onExitTimer() {
  if (lv::game::ExitTimerTick(exitTicks_)) {
    exitTimer_->stop();
    emit exitCountdownDue();
  }
}

void GameWindow::onCloseClicked(SkinnedButton*) {
  lv::game::ExitSteps steps;
  steps.confirm = [this] {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("呜呜呜。。。"),
                    QStringLiteral("亲，确定要退出游戏吗？"), QMessageBox::Yes | QMessageBox::No,
                    this);
    return box.exec() == QMessageBox::Yes;
  };
  steps.stop_browser = [this] { browser_->Stop(); };
  // Not the main window: closing only hides it.
  steps.close_window = [this] { close(); };
  steps.navigate_blank = [this] { browser_->Navigate(QStringLiteral("about:blank")); };
  steps.hide_tray_icon = [this] { trayIcon_->SetVisible(false); };
  steps.stop_server = [this] { StopServer(); };
  // Nothing may react any more while the process ends: no timer, page or window signal.
  steps.mark_destroying = [] {
    for (QWidget* widget : QApplication::allWidgets()) widget->blockSignals(true);
  };
  // Start-up tears the program down once the loop has ended, which writes the pages' stores.
  steps.end_process = [] { QCoreApplication::exit(0); };
  lv::game::RunExitFlow(steps);
}
