// The notification-area icon with its messages (balloons), as the game window and the control
// commands use it: the message icon stays set until changed, and each message shows with
// whatever icon it holds at that moment.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include "core/game/tray_rules.h"

class QMenu;
class QSystemTrayIcon;

namespace lv {

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // The message's icon kind; the values are those of the control command that sets it.
  enum class MessageIcon { kNone = 0, kInfo = 1, kWarning = 2, kError = 3 };
  static constexpr int kBalloonTimeoutMs = 10000;

  // Hidden, with the application's name as its tip text. It docks the application's icon, or
  // fallback_icon while the application has none.
  explicit TrayIcon(const QIcon& fallback_icon = {}, QObject* owner = nullptr);
  ~TrayIcon() override;

  void SetVisible(bool visible);
  bool Visible() const;

  // The menu that a right click (or the host's own menu gesture) opens; not owned.
  void SetMenu(QMenu* menu);
  // The kind of host that the icon went to, as the toolkit chose it when the icon was made.
  lv::game::TrayHost Host() const { return host_; }

  void SetMessageIcon(MessageIcon icon) { messageIcon_ = icon; }
  MessageIcon CurrentMessageIcon() const { return messageIcon_; }

  // Shows a message with the current icon kind. A hidden icon has nothing to show it on: the
  // request is recorded but no balloon appears.
  void ShowMessage(const QString& title, const QString& text);

  // What the last ShowMessage asked for; the system's balloon itself cannot be read back.
  struct Message {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::kNone;
    bool shown = false;  // the icon was visible, so the message was handed to the system
  };
  int MessageRequests() const { return messageRequests_; }
  const Message& LastMessage() const { return lastMessage_; }

  QSystemTrayIcon* SystemIcon() const { return icon_; }

 signals:
  // The host's own way to say "open": a click on a StatusNotifier host, a double click on the
  // embedded tray.
  void openRequested();
  void messageRequested(const QString& title, const QString& text, int icon, bool shown);

 private:
  lv::game::TrayHost host_;
  QSystemTrayIcon* icon_;
  QIcon fallbackIcon_;
  MessageIcon messageIcon_ = MessageIcon::kNone;
  int messageRequests_ = 0;
  Message lastMessage_;
};

}  // namespace lv
