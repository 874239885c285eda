#include "game/game_tray.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <string_view>

#include "adapters/desktop_notifier.h"
#include "adapters/program_settings.h"
#include "adapters/qt_text.h"
#include "adapters/restore_key_grab.h"
#include "adapters/tray_icon.h"
#include "adapters/window_start_state.h"
#include "core/protocol/control_protocol.h"
#include "skins/skins.h"

namespace lv::game {

GameTray::GameTray(QWidget* window)
    : QObject(window),
      window_(window),
      trayIcon_(new lv::TrayIcon(QIcon(lv::skins::Load(QStringLiteral("app/icon"))), this)),
      menu_(new QMenu(window)),
      muteAction_(new QAction(QStringLiteral("静音"), menu_)),
      muteWhileHiddenAction_(new QAction(QStringLiteral("隐藏时静音"), menu_)),
      notifier_(new lv::DesktopNotifier(this)) {
  setObjectName(QStringLiteral("gameTray"));
  trayIcon_->setObjectName(QStringLiteral("trayIcon"));
  notifier_->setObjectName(QStringLiteral("notifier"));
  connect(trayIcon_, &lv::TrayIcon::openRequested, this, [this] { RestoreFromTray(); });
  CreateMenu();
  // The choice of the last run.
  soundChoice_ = lv::LoadGameSoundChoice();
  muteAction_->setChecked(soundChoice_.muted);
  muteWhileHiddenAction_->setChecked(soundChoice_.mute_while_hidden);
  window_->installEventFilter(this);
}

void GameTray::CreateMenu() {
  menu_->setObjectName(QStringLiteral("trayMenu"));
  QAction* show = menu_->addAction(QStringLiteral("显示游戏"));
  show->setObjectName(QStringLiteral("showGameAction"));
  connect(show, &QAction::triggered, this, [this] { RestoreFromTray(); });
  menu_->addSeparator();
  for (QAction* sound : {muteAction_, muteWhileHiddenAction_}) {
    sound->setCheckable(true);
    menu_->addAction(sound);
    connect(sound, &QAction::triggered, this, [this] { onSoundEntryChanged(); });
  }
  muteAction_->setObjectName(QStringLiteral("muteAction"));
  muteWhileHiddenAction_->setObjectName(QStringLiteral("muteWhileHiddenAction"));
  menu_->addSeparator();
  QAction* exit = menu_->addAction(QStringLiteral("退出游戏"));
  exit->setObjectName(QStringLiteral("exitGameAction"));
  // Queued: the exit flow's question runs its own loop, which must not run inside the menu's.
  connect(
      exit, &QAction::triggered, this, [this] { emit exitRequested(); }, Qt::QueuedConnection);
  // Set before the icon first shows: a StatusNotifier host reads the menu when the icon comes.
  trayIcon_->SetMenu(menu_);
}

void GameTray::onSoundEntryChanged() {
  soundChoice_ = {muteAction_->isChecked(), muteWhileHiddenAction_->isChecked()};
  lv::SaveGameSoundChoice(soundChoice_);
  emit pageMutedChanged(PageMuted());
}

bool GameTray::PageMuted() const { return GamePageMuted(soundChoice_, !window_->isVisible()); }

bool GameTray::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    emit pageMutedChanged(PageMuted());
  return QObject::eventFilter(watched, event);
}

GameTray::~GameTray() = default;

void GameTray::SetIconVisible(bool visible) { trayIcon_->SetVisible(visible); }

void GameTray::HideToTray() {
  if (!ShouldHideToTray(window_->isVisible())) return;
  const HideDecision decision =
      DecideHide(DesktopNow(), trayIcon_->Visible() ? GameIcon::kShown : GameIcon::kHidden);
  if (decision.way == HideWay::kHideToTray) {
    // The grab goes out before the unmap on the same display connection, so an F9 pressed as
    // soon as the window is gone already finds it.
    UpdateRestoreKeyGrab(window_);
    window_->hide();
  } else {
    // Nothing to bring a hidden window back from (no tray, and F9 may reach no one): the
    // taskbar keeps it.
    window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
  }
  ShowBalloon(decision.balloon, ToQString(kHiddenBalloonTitle),
              ToQString(HiddenBalloonText(decision.way)));
}

void GameTray::RestoreFromTray() {
  const Qt::WindowStates state = window_->windowState();
  const TrayRestore restore =
      DecideRestoreFromTray(window_->isVisible(), state.testFlag(Qt::WindowMinimized));
  if (restore.show) {
    // After a minimize that the taskbar undid, X would still map the window minimized.
    if (!window_->windowState().testFlag(Qt::WindowMinimized)) lv::ClearIconicStart(window_);
    window_->show();
  }
  if (restore.set_maximized_state)
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void GameTray::SetMessageIcon(lv::protocol::BalloonIcon icon) {
  trayIcon_->SetMessageIcon(static_cast<lv::TrayIcon::MessageIcon>(icon));
}

void GameTray::ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon) {
  if (const auto icon = lv::protocol::BalloonIconFromKind(balloon.kind)) SetMessageIcon(*icon);
  // Back at the launcher the game's icon is hidden: no balloon, not even a notification.
  if (!trayIcon_->Visible()) return;
  ShowBalloon(DecideBalloonWay(DesktopNow(), GameIcon::kShown), ToQString(balloon.title),
              ToQString(balloon.text));
}

DesktopOffer GameTray::DesktopNow() const {
  DesktopOffer offer;
  offer.tray_available = QSystemTrayIcon::isSystemTrayAvailable();
  // Only asked when it matters: the question is a round trip to the bus.
  offer.notification_service = !offer.tray_available && notifier_->ServiceAvailable();
  return offer;
}

void GameTray::ShowBalloon(BalloonWay way, const QString& title, const QString& text) {
  switch (way) {
    case BalloonWay::kTray: trayIcon_->ShowMessage(title, text); break;
    case BalloonWay::kNotification: notifier_->Notify(title, text); break;
    case BalloonWay::kNone: break;
  }
}

void GameTray::HoldRestoreKey(std::function<void()> restore_key) {
  if (restoreKeyGrab_ != nullptr) return;
  restoreKeyGrab_ = new lv::RestoreKeyGrab(Qt::Key_F9, std::move(restore_key), this);
}

bool GameTray::AnyWindowShown(const QWidget* leaving) const {
  // The tray icon's own embedded window and its balloons are no windows of the program.
  if (window_ != leaving && window_->isVisible()) return true;
  for (const QPointer<QWidget>& window : otherWindows_) {
    if (window && window != leaving && window->isVisible()) return true;
  }
  return QApplication::activeModalWidget() != nullptr;
}

void GameTray::UpdateRestoreKeyGrab(const QWidget* leaving) {
  if (restoreKeyGrab_ != nullptr)
    restoreKeyGrab_->SetHeld(lv::game::KeepRestoreKey(gameRunning_, AnyWindowShown(leaving)));
}

}  // namespace lv::game
