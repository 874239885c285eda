/*
 * Shows desktop notifications through the session bus in two chained asynchronous calls. Notify
 * asks the service for its capabilities, the answer decides how the body is escaped, and
 * SendNotify then sends the message. The id that comes back is kept in lastId_ and passed with the
 * next message, which is how one notification replaces another.
 */
#include "adapters/desktop_notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <string_view>

#include "core/game/tray_rules.h"

namespace lv {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage Call(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* owner) : QObject(owner) {}

bool DesktopNotifier::ServiceAvailable() const {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusConnectionInterface* daemon = bus.interface();
  if (!daemon) return false;
  // A failed query yields a default value, false here and an empty list below, so it counts as no
  // service.
  if (daemon->isServiceRegistered(kService).value()) return true;
  return daemon->activatableServiceNames().value().contains(kService);
}

void DesktopNotifier::Notify(const QString& title, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Whether bodies are read as markup decides the escaping: ask first, send on the answer.
  auto* watcher =
      new QDBusPendingCallWatcher(bus.asyncCall(Call(QStringLiteral("GetCapabilities"))), this);
  // Title and text are captured by value because Notify has returned by the time the answer
  // arrives. With this as context, the handler does not run once the notifier is destroyed.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, title, text] {
    watcher->deleteLater();
    const QDBusPendingReply<QStringList> reply = *watcher;
    // If the query fails, the body is treated as plain text and still sent.
    const bool markup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
    const std::u16string body =
        game::NotificationBody(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())),
                               markup);
    SendNotify(title, QString::fromStdU16String(body));
  });
}

void DesktopNotifier::SendNotify(const QString& title, const QString& body) {
  QDBusMessage call = Call(QStringLiteral("Notify"));
  // The order and types of the arguments form the D-Bus signature, so lastId_ must stay unsigned;
  // 0 asks for a new notification.
  call << QApplication::applicationDisplayName() << lastId_ << QString() << title << body
       << QStringList() << QVariantMap() << kTimeoutMs;
  ++sent_;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    watcher->deleteLater();
    const QDBusPendingReply<unsigned> reply = *watcher;
    const unsigned id = reply.isError() ? 0U : reply.value();
    // A failure keeps the earlier id: after 7 and then an error, lastId_ stays 7 while notified
    // reports 0.
    if (id != 0) lastId_ = id;
    emit notified(id);
  });
}

}  // namespace lv
