// The game window's way out: the close button's confirmation and teardown, and the exit timer
// that would lead to the close-countdown window.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "app/globals.h"
#include "core/exit_flow.h"
#include "countdown/close_countdown_window.h"
#include "game/game_window.h"
#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"

QTimer* GameWindow::CreateTimer1() {
  auto* timer = new QTimer(this);
  timer->setInterval(500);
  connect(timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
  return timer;
}

void GameWindow::Timer1Timer() {
  if (lv::game::ExitTimerTick(ExitTicks)) {
    Timer1->stop();
    Form3->show();
  }
}

void GameWindow::GraphicButton1Click(SkinnedButton*) {
  lv::game::ExitSteps steps;
  steps.confirm = [this] {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("呜呜呜。。。"),
                    QStringLiteral("亲，确定要退出游戏吗？"), QMessageBox::Yes | QMessageBox::No,
                    this);
    return box.exec() == QMessageBox::Yes;
  };
  steps.stop_browser = [this] { WebBrowser1->Stop(); };
  // Not the main window: closing only hides it.
  steps.close_window = [this] { close(); };
  steps.navigate_blank = [this] { WebBrowser1->Navigate(QStringLiteral("about:blank")); };
  steps.hide_tray_icon = [this] { TrayIcon1->SetVisible(false); };
  steps.stop_server = [this] { StopServer(); };
  // Nothing may react any more while the process ends: no timer, page or window signal.
  steps.mark_destroying = [] {
    for (QWidget* widget : QApplication::allWidgets()) widget->blockSignals(true);
  };
  steps.end_process = [] { std::exit(0); };
  lv::game::RunExitFlow(steps);
}
