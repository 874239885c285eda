// Desktop notifications over the session bus, for balloons on desktops without a notification
// area. Every call to the notification service is asynchronous: a slow or hung service never
// holds up the user-interface thread.
#pragma once

#include <QObject>
#include <QString>

namespace lv {

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTimeoutMs = 10000;  // as long as a tray balloon stays

  explicit DesktopNotifier(QObject* owner = nullptr);

  // A notification service runs on the session bus (or the bus would start one).
  bool ServiceAvailable() const;

  // Sends title and plain text; the text is escaped first if the service reads markup in
  // bodies. Each notification replaces the previous one, as a new balloon replaces the old.
  void Notify(const QString& title, const QString& text);

  int NotificationsSent() const { return sent_; }

 signals:
  // The service answered a Notify (id 0 if it failed).
  void notified(unsigned id);

 private:
  void SendNotify(const QString& title, const QString& body);

  unsigned lastId_ = 0;
  int sent_ = 0;
};

}  // namespace lv
