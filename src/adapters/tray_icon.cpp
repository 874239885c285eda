#include "adapters/tray_icon.h"

#include <QApplication>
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

QSystemTrayIcon::MessageIcon ToMessageIcon(TrayIcon::BalloonFlags flags) {
  switch (flags) {
    case TrayIcon::BalloonFlags::kInfo: return QSystemTrayIcon::Information;
    case TrayIcon::BalloonFlags::kWarning: return QSystemTrayIcon::Warning;
    case TrayIcon::BalloonFlags::kError: return QSystemTrayIcon::Critical;
    case TrayIcon::BalloonFlags::kNone: break;
  }
  return QSystemTrayIcon::NoIcon;
}

}  // namespace

TrayIcon::TrayIcon(const QIcon& fallback_icon, QObject* owner)
    : QObject(owner), icon_(new QSystemTrayIcon(this)), fallbackIcon_(fallback_icon) {
  icon_->setToolTip(QApplication::applicationDisplayName());
  connect(icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) emit doubleClicked();
          });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::SetVisible(bool visible) {
  // The application's icon may be set after this object was made; take it when first shown.
  if (visible && icon_->icon().isNull()) icon_->setIcon(ApplicationIcon(fallbackIcon_));
  icon_->setVisible(visible);
}

bool TrayIcon::Visible() const { return icon_->isVisible(); }

void TrayIcon::ShowBalloonHint() {
  const bool shown = icon_->isVisible();
  if (shown)
    icon_->showMessage(balloonTitle_, balloonHint_, ToMessageIcon(balloonFlags_),
                       kBalloonTimeoutMs);
  ++balloonRequests_;
  lastBalloon_ = {balloonTitle_, balloonHint_, balloonFlags_, shown};
  emit balloonRequested(balloonTitle_, balloonHint_, static_cast<int>(balloonFlags_), shown);
}

}  // namespace lv
