#include "adapters/tray_icon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace lv {

namespace {

// The application's icon; a build without artwork still needs something to dock, otherwise the
// icon would silently never appear.
QIcon ApplicationIcon(const QIcon& fallback) {
  QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) return icon;
  if (!fallback.isNull()) return fallback;
  QPixmap plain(48, 48);
  plain.fill(QColor(0x20, 0x20, 0x20));
  QPainter painter(&plain);
  painter.fillRect(8, 8, 32, 32, QColor(0xE0, 0xA0, 0x20));
  return QIcon(plain);
}

// The toolkit docks the icon with a StatusNotifier host when, at the icon's making, the session
// bus has a watcher that reports a registered host, and in the X display's embedded tray
// otherwise; the same question, asked at the same moment, tells which one it took.
lv::game::TrayHost HostOfThisSession() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return lv::game::TrayHost::kEmbedded;
  QDBusMessage get = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QStringLiteral("org.kde.StatusNotifierWatcher")
      << QStringLiteral("IsStatusNotifierHostRegistered");
  // Without a watcher the bus answers at once; a watcher that hangs costs a second, not more.
  const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return lv::game::TrayHost::kEmbedded;
  const bool registered = reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
  return registered ? lv::game::TrayHost::kStatusNotifier : lv::game::TrayHost::kEmbedded;
}

lv::game::TrayClick ToTrayClick(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: return lv::game::TrayClick::kSingle;
    case QSystemTrayIcon::DoubleClick: return lv::game::TrayClick::kDouble;
    case QSystemTrayIcon::MiddleClick: return lv::game::TrayClick::kMiddle;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::Unknown: break;
  }
  return lv::game::TrayClick::kContextMenu;
}

QSystemTrayIcon::MessageIcon ToMessageIcon(TrayIcon::MessageIcon icon) {
  switch (icon) {
    case TrayIcon::MessageIcon::kInfo: return QSystemTrayIcon::Information;
    case TrayIcon::MessageIcon::kWarning: return QSystemTrayIcon::Warning;
    case TrayIcon::MessageIcon::kError: return QSystemTrayIcon::Critical;
    case TrayIcon::MessageIcon::kNone: break;
  }
  return QSystemTrayIcon::NoIcon;
}

}  // namespace

TrayIcon::TrayIcon(const QIcon& fallback_icon, QObject* owner)
    : QObject(owner),
      host_(HostOfThisSession()),
      icon_(new QSystemTrayIcon(this)),
      fallbackIcon_(fallback_icon) {
  icon_->setToolTip(QApplication::applicationDisplayName());
  connect(icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (lv::game::ClickRestoresGame(host_, ToTrayClick(reason))) emit openRequested();
          });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::SetVisible(bool visible) {
  // The application's icon may be set after this object was made; take it when first shown.
  if (visible && icon_->icon().isNull()) icon_->setIcon(ApplicationIcon(fallbackIcon_));
  icon_->setVisible(visible);
}

bool TrayIcon::Visible() const { return icon_->isVisible(); }

void TrayIcon::SetMenu(QMenu* menu) { icon_->setContextMenu(menu); }

void TrayIcon::ShowMessage(const QString& title, const QString& text) {
  const bool shown = icon_->isVisible();
  // Told before the tray shows it: the first balloon's window takes a while to make, and the
  // moment of the request is the one that the pacing of balloons counts from.
  ++messageRequests_;
  lastMessage_ = {title, text, messageIcon_, shown};
  emit messageRequested(title, text, static_cast<int>(messageIcon_), shown);
  if (shown) icon_->showMessage(title, text, ToMessageIcon(messageIcon_), kBalloonTimeoutMs);
}

}  // namespace lv
