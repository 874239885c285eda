// The notification-area icon with its balloon, as the game window and the control commands use
// it: title, text and icon kind are properties that stay set until changed, and showing the
// balloon uses whatever they hold at that moment.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include "core/tray_fallback.h"

class QMenu;
class QSystemTrayIcon;

namespace lv {

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // The balloon's icon kind; the values are those of the control command that sets it.
  enum class BalloonFlags { kNone = 0, kInfo = 1, kWarning = 2, kError = 3 };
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

  void SetBalloonTitle(const QString& title) { balloonTitle_ = title; }
  const QString& BalloonTitle() const { return balloonTitle_; }
  void SetBalloonHint(const QString& text) { balloonHint_ = text; }
  const QString& BalloonHint() const { return balloonHint_; }
  void SetBalloonFlags(BalloonFlags flags) { balloonFlags_ = flags; }
  BalloonFlags BalloonFlagsValue() const { return balloonFlags_; }

  // Shows the balloon with the current title, text and icon kind. A hidden icon has nothing to
  // show it on: the request is recorded but no balloon appears.
  void ShowBalloonHint();

  // What the last ShowBalloonHint asked for; the system's balloon itself cannot be read back.
  struct Balloon {
    QString title;
    QString text;
    BalloonFlags flags = BalloonFlags::kNone;
    bool shown = false;  // the icon was visible, so the balloon was handed to the system
  };
  int BalloonRequests() const { return balloonRequests_; }
  const Balloon& LastBalloon() const { return lastBalloon_; }

  QSystemTrayIcon* SystemIcon() const { return icon_; }

 signals:
  // The host's own way to say "open": a click on a StatusNotifier host, a double click on the
  // embedded tray.
  void openRequested();
  void balloonRequested(const QString& title, const QString& text, int flags, bool shown);

 private:
  lv::game::TrayHost host_;
  QSystemTrayIcon* icon_;
  QIcon fallbackIcon_;
  QString balloonTitle_;
  QString balloonHint_;
  BalloonFlags balloonFlags_ = BalloonFlags::kNone;
  int balloonRequests_ = 0;
  Balloon lastBalloon_;
};

}  // namespace lv
