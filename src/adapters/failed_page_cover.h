// A cover over a browser whose page cannot be shown: its renderer ended (out of memory after
// hours, a graphics driver fault) or the publisher was not reached (maintenance, a network that
// comes up after login). It says so in the client's own look and language instead of a flat
// colour or the engine's error page, loads the page again by itself on the logic's schedules,
// and offers the player a button once those have run out. Both windows put one over their page.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "core/page/page_recovery.h"

class QLabel;
class QPushButton;
class QTimer;
class QWebEngineLoadingInfo;

namespace lv {

class WebBrowser;

class FailedPageCover : public QWidget {
  Q_OBJECT

 public:
  // Covers `browser` (as its child, over its view) and watches its page and its window.
  explicit FailedPageCover(WebBrowser* browser);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Trouble { kNone, kRendererEnded, kNotReached };

  void OnRendererEnded(int status, int exit_code);
  void OnLoadingChanged(const QWebEngineLoadingInfo& info);
  void OnPlayerReload();
  void OnButton();
  void ReloadMyself();
  void ArmRetry(std::optional<page::Clock::time_point> due);
  void Show(Trouble trouble, const QString& message, const QString& detail, const QString& button);
  void Clear();
  void UpdateCountdown();
  void MakeControls();

  WebBrowser* browser_;
  page::CrashReloadSchedule crash_;
  page::NetworkRetrySchedule retry_;
  Trouble trouble_ = Trouble::kNone;
  // Set while the cover itself reloads, so that the reload is not taken for the player's.
  bool reloadingMyself_ = false;
  QTimer* crashTimer_;
  QTimer* retryTimer_;
  QTimer* countdownTimer_;
  // Made when first shown: nothing of the cover costs the start-up.
  QLabel* message_ = nullptr;
  QLabel* detail_ = nullptr;
  QLabel* countdown_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace lv
