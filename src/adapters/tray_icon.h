// The notification-area icon with its balloon, as the game window and the control commands use
// it: title, text and icon kind are properties that stay set until changed, and showing the
// balloon uses whatever they hold at that moment.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace lv {

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // The balloon's icon kind; the values are those of the control command that sets it.
  enum class BalloonFlags { None = 0, Info = 1, Warning = 2, Error = 3 };
  static constexpr int kBalloonTimeoutMs = 10000;

  // Hidden, with the application's name as its tip text. It docks the application's icon, or
  // fallback_icon while the application has none.
  explicit TrayIcon(const QIcon& fallback_icon = {}, QObject* owner = nullptr);
  ~TrayIcon() override;

  void SetVisible(bool visible);
  bool Visible() const;

  void SetBalloonTitle(const QString& title) { balloon_title_ = title; }
  const QString& BalloonTitle() const { return balloon_title_; }
  void SetBalloonHint(const QString& text) { balloon_hint_ = text; }
  const QString& BalloonHint() const { return balloon_hint_; }
  void SetBalloonFlags(BalloonFlags flags) { balloon_flags_ = flags; }
  BalloonFlags BalloonFlagsValue() const { return balloon_flags_; }

  // Shows the balloon with the current title, text and icon kind. A hidden icon has nothing to
  // show it on: the request is recorded but no balloon appears.
  void ShowBalloonHint();

  // What the last ShowBalloonHint asked for; the system's balloon itself cannot be read back.
  struct Balloon {
    QString title;
    QString text;
    BalloonFlags flags = BalloonFlags::None;
    bool shown = false;  // the icon was visible, so the balloon was handed to the system
  };
  int BalloonRequests() const { return balloon_requests_; }
  const Balloon& LastBalloon() const { return last_balloon_; }

  QSystemTrayIcon* SystemIcon() const { return icon_; }

 signals:
  void doubleClicked();
  void balloonRequested(const QString& title, const QString& text, int flags, bool shown);

 private:
  QSystemTrayIcon* icon_;
  QIcon fallbackIcon_;
  QString balloon_title_;
  QString balloon_hint_;
  BalloonFlags balloon_flags_ = BalloonFlags::None;
  int balloon_requests_ = 0;
  Balloon last_balloon_;
};

}  // namespace lv
