// A StatusNotifier host of the kind that Plasma, the SteamOS desktop and GNOME's AppIndicator
// extension run, reduced to what a test needs: the watcher on the session bus (its properties
// listed in its introspection, which the toolkit reads), a registered host, and a few commands
// read from standard input that do what a player's clicks on the panel do.
//
// Prints "ready" once the watcher's name is owned, then "item SERVICE PATH" for each icon that
// registers. Commands, one a line, each answered on standard output:
//   activate           a click on the icon (the item's Activate)    -> "activated" or "error ..."
//   menu               the icon's menu, read as the panel reads it  -> "entry ID LABEL"...
//   "menu-end" click ID           a click on that menu entry                   -> "clicked" or
//   "error ..."
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>
#include <unistd.h>

namespace {

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

void Say(const QString& line) { Out() << line << Qt::endl; }

}  // namespace

class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  explicit Watcher(QDBusConnection bus) : bus_(std::move(bus)) {}

  QStringList Items() const { return items_; }
  bool HostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }

  QString item_service;
  QString item_path;

 public slots:
  // The item names its service, or only its object path (then the caller's service is meant).
  void RegisterStatusNotifierItem(const QString& service_or_path, const QDBusMessage& message) {
    if (service_or_path.startsWith('/')) {
      item_service = message.service();
      item_path = service_or_path;
    } else {
      item_service = service_or_path;
      item_path = QStringLiteral("/StatusNotifierItem");
    }
    items_ << item_service + item_path;
    Say(QStringLiteral("item %1 %2").arg(item_service, item_path));
    emit StatusNotifierItemRegistered(item_service + item_path);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  QDBusConnection bus_;
  QStringList items_;
};

namespace {

QDBusMessage CallItem(const Watcher& watcher, const QString& interface, const QString& method,
                      const QVariantList& args) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(watcher.item_service, watcher.item_path, interface, method);
  call.setArguments(args);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
}

// One node of the menu's layout: (id, properties, children), children as variants of nodes.
void ReadLayout(const QDBusArgument& node, int depth) {
  int id = 0;
  QVariantMap properties;
  node.beginStructure();
  node >> id >> properties;
  node.beginArray();
  QList<QDBusArgument> children;
  while (!node.atEnd()) {
    QDBusVariant child;
    node >> child;
    children << child.variant().value<QDBusArgument>();
  }
  node.endArray();
  node.endStructure();
  if (depth > 0 &&
      properties.value(QStringLiteral("type")).toString() != QStringLiteral("separator"))
    Say(QStringLiteral("entry %1 %2")
            .arg(id)
            .arg(properties.value(QStringLiteral("label")).toString()));
  for (const QDBusArgument& child : children) ReadLayout(child, depth + 1);
}

void Run(const Watcher& watcher, const QString& line) {
  if (watcher.item_service.isEmpty()) {
    Say(QStringLiteral("error no item"));
    return;
  }
  const QStringList words = line.split(' ', Qt::SkipEmptyParts);
  if (words.value(0) == QStringLiteral("activate")) {
    const QDBusMessage reply = CallItem(watcher, QStringLiteral("org.kde.StatusNotifierItem"),
                                        QStringLiteral("Activate"), {0, 0});
    Say(reply.type() == QDBusMessage::ReplyMessage
            ? QStringLiteral("activated")
            : QStringLiteral("error ") + reply.errorMessage());
    return;
  }
  // The menu's object path, from the item's own property.
  const QDBusMessage menu_reply =
      CallItem(watcher, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
               {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
  const QString menu_path = menu_reply.arguments()
                                .value(0)
                                .value<QDBusVariant>()
                                .variant()
                                .value<QDBusObjectPath>()
                                .path();
  if (menu_path.isEmpty() || menu_path == QStringLiteral("/")) {
    Say(QStringLiteral("error no menu ") + menu_reply.errorMessage());
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      watcher.item_service, menu_path, QStringLiteral("com.canonical.dbusmenu"), QString());
  if (words.value(0) == QStringLiteral("menu")) {
    // Panels announce the menu's opening first; the toolkit fills it then.
    call = QDBusMessage::createMethodCall(watcher.item_service, menu_path,
                                          QStringLiteral("com.canonical.dbusmenu"),
                                          QStringLiteral("AboutToShow"));
    call << 0;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    call = QDBusMessage::createMethodCall(watcher.item_service, menu_path,
                                          QStringLiteral("com.canonical.dbusmenu"),
                                          QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList{QStringLiteral("label"), QStringLiteral("type")};
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
      Say(QStringLiteral("error ") + reply.errorMessage());
      return;
    }
    ReadLayout(reply.arguments().at(1).value<QDBusArgument>(), 0);
    Say(QStringLiteral("menu-end"));
    return;
  }
  if (words.value(0) == QStringLiteral("click") && words.size() == 2) {
    call = QDBusMessage::createMethodCall(watcher.item_service, menu_path,
                                          QStringLiteral("com.canonical.dbusmenu"),
                                          QStringLiteral("Event"));
    call << words[1].toInt() << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
         << 0u;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    Say(reply.type() == QDBusMessage::ReplyMessage
            ? QStringLiteral("clicked")
            : QStringLiteral("error ") + reply.errorMessage());
    return;
  }
  Say(QStringLiteral("error unknown command ") + line);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  Watcher watcher(bus);
  if (!bus.isConnected() ||
      !bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                              QDBusConnection::ExportAllProperties) ||
      !bus.registerService(QStringLiteral("org.kde.StatusNotifierHost-%1")
                               .arg(QCoreApplication::applicationPid())) ||
      !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
    Say(QStringLiteral("error the session bus refused the watcher"));
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[512];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      QCoreApplication::quit();  // the test has gone
      return;
    }
    static QByteArray pending;
    pending.append(buffer, static_cast<qsizetype>(got));
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const QString line = QString::fromUtf8(pending.left(end)).trimmed();
      pending.remove(0, end + 1);
      if (!line.isEmpty()) Run(watcher, line);
    }
  });
  Say(QStringLiteral("ready"));
  return QCoreApplication::exec();
}

#include "status_notifier_host.moc"
