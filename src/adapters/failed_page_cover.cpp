/*
 * Turns the browser's load and renderer signals into events for two schedules, crash_ for an ended
 * renderer and retry_ for a network failure, and the times they answer with into single-shot
 * timers. When a timer fires, its schedule is asked whether the reload is due, and ReloadMyself
 * carries it out; the result comes back as another of the same signals. trouble_ holds what is on
 * show, and a page that loads clears it. A reload by the player passes through OnPlayerReload,
 * which ends the automatic waits.
 */
#include "adapters/failed_page_cover.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>

#include "adapters/qt_text.h"
#include "adapters/web_browser.h"
#include "core/page/page_trouble_text.h"
#include "core/peer_text.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace lv {
namespace {

// The loading page's dark brown and the skin's lantern amber.
constexpr auto kCoverStyle = R"(
lv--FailedPageCover { background: #0e0905; }
QLabel#message { color: #f3e7c9; font-size: 16px; }
QLabel#detail, QLabel#countdown { color: #a89880; font-size: 13px; }
QPushButton { color: #f3e7c9; background: #3a2410; border: 1px solid #c8842c; border-radius: 4px;
              padding: 6px 22px; font-size: 14px; }
QPushButton:hover { background: #4d3016; }
QPushButton:pressed { background: #2a1a0b; }
)";

// Rounds up, so that a timer set with the result does not aim before `due`: 1.2 ms left gives 2. A
// time already past gives 0, which fires at the next turn of the event loop.
int MillisecondsUntil(page::Clock::time_point due) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - page::Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// The browser must already have its view and page, since their signals are connected here.
FailedPageCover::FailedPageCover(WebBrowser* browser)
    : QWidget(browser),
      browser_(browser),
      crashTimer_(new QTimer(this)),
      retryTimer_(new QTimer(this)),
      countdownTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("failedPageCover"));
  // Without this attribute a QWidget subclass does not paint the background its style sheet gives
  // it.
  setAttribute(Qt::WA_StyledBackground);
  hide();
  crashTimer_->setSingleShot(true);
  retryTimer_->setSingleShot(true);
  countdownTimer_->setInterval(1000);
  // A timer may fire a little early; then it waits out the rest.
  crashTimer_->setTimerType(Qt::PreciseTimer);
  retryTimer_->setTimerType(Qt::PreciseTimer);
  // The schedule decides, not the timer: a timeout before the due time only arms the timer again.
  // The extra millisecond keeps a remainder of 0 from firing again at once; 3 ms left waits 4.
  // With no reload due any more, the timer stays stopped.
  connect(crashTimer_, &QTimer::timeout, this, [this] {
    if (crash_.TakeDueReload(page::Clock::now())) {
      ReloadMyself();
    } else if (const auto due = crash_.ReloadDueAt()) {
      crashTimer_->start(MillisecondsUntil(*due) + 1);
    }
  });
  connect(retryTimer_, &QTimer::timeout, this, [this] {
    if (retry_.TakeDueRetry(page::Clock::now())) {
      ReloadMyself();
    } else if (const auto due = retry_.RetryDueAt()) {
      retryTimer_->start(MillisecondsUntil(*due) + 1);
    }
  });
  connect(countdownTimer_, &QTimer::timeout, this, [this] { UpdateCountdown(); });

  QWebEnginePage* page = browser->view()->page();
  connect(page, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int exit_code) {
            OnRendererEnded(static_cast<int>(status), exit_code);
          });
  connect(page, &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
  connect(browser, &WebBrowser::reloading, this, [this] { OnPlayerReload(); });
  browser->installEventFilter(this);
  // The filter goes to the window that holds the browser at this moment, so the browser must be
  // placed in it before the cover is made.
  if (QWidget* window = browser->window(); window != browser) window->installEventFilter(this);
}

// Only listens: returning false lets each event go on to its own target.
bool FailedPageCover::eventFilter(QObject* watched, QEvent* event) {
  // The cover is in no layout of the browser, so it has to follow the browser's size by hand.
  if (watched == browser_ && event->type() == QEvent::Resize) {
    setGeometry(browser_->rect());
  } else if (watched == browser_->window() && watched != browser_) {
    // Nothing is retried while the window is hidden; the wait goes on once it shows.
    if (event->type() == QEvent::Hide) {
      retry_.OnHidden(page::Clock::now());
      retryTimer_->stop();
    } else if (event->type() == QEvent::Show) {
      ArmRetry(retry_.OnShown(page::Clock::now()));
    }
  }
  return false;
}

void FailedPageCover::OnRendererEnded(int status, int exit_code) {
  const page::RendererEnd end = page::RendererEndFromStatus(status);
  DebugOutput(u"Page renderer ended\uFF1A" + codepage::FromUtf8(page::RendererEndName(end)) +
              u", exit code " + codepage::FromUtf8(std::to_string(exit_code)) + u", " +
              peer_text::EscapeForLine(browser_->CurrentAddress().toStdU16String()));
  const page::CrashDecision decision = crash_.OnRendererEnded(end, page::Clock::now());
  switch (decision.action) {
    case page::CrashAction::kNone: return;
    case page::CrashAction::kReloadSoon:
      // The empty button text hides the button, as the reload comes by itself.
      Show(Trouble::kRendererEnded, ToQString(page::RendererEndedMessage(decision.action)), {}, {});
      crashTimer_->start(MillisecondsUntil(decision.reload_at));
      return;
    case page::CrashAction::kWaitForPlayer:
      // A reload still waiting from an earlier end must not fire once the choice is the player's.
      crashTimer_->stop();
      Show(Trouble::kRendererEnded, ToQString(page::RendererEndedMessage(decision.action)), {},
           QStringLiteral("重新载入"));
      return;
  }
}

void FailedPageCover::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
  const auto now = page::Clock::now();
  if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
    crash_.OnPageLoaded(now);
    retry_.OnPageLoaded();
    retryTimer_->stop();
    Clear();
    return;
  }
  // A load that has started or was stopped changes nothing, so the cover stays up during a reload
  // until its result is known.
  if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) return;
  switch (page::ClassifyLoadFailure(static_cast<int>(info.errorDomain()), info.errorCode())) {
    case page::LoadFailure::kNone:
    case page::LoadFailure::kAborted: return;
    case page::LoadFailure::kPublisherPage:
      // The publisher answered: its own page is shown as it sent it.
      retry_.OnPageLoaded();
      retryTimer_->stop();
      Clear();
      return;
    case page::LoadFailure::kNetwork: {
      const std::u16string reason =
          page::NetworkFailureReason(static_cast<int>(info.errorDomain()), info.errorCode(),
                                     info.errorString().toStdU16String());
      Show(Trouble::kNotReached, QStringLiteral("无法连接到服务器"), ToQString(reason),
           QStringLiteral("重试"));
      // Comes after Show, because the countdown needs the labels and trouble_ set to kNotReached.
      // Show drew it from the schedule as it stood before this failure; ArmRetry draws it again
      // with the new time.
      ArmRetry(retry_.OnNetworkFailure(now));
      return;
    }
    case page::LoadFailure::kOther:
      Show(Trouble::kNotReached, QStringLiteral("页面无法打开"), info.errorString(),
           QStringLiteral("重试"));
      return;
  }
}

// Stops both timers, so that no automatic reload follows on top of the player's. The cover itself
// stays until OnLoadingChanged reports the outcome.
void FailedPageCover::OnPlayerReload() {
  if (reloadingMyself_) return;
  crash_.OnPlayerReload(page::Clock::now());
  crashTimer_->stop();
  retry_.OnPlayerRetry();
  retryTimer_->stop();
}

void FailedPageCover::OnButton() {
  // The player's own reload, as F5 is.
  browser_->Reload();
}

// The flag is set only during the call, so WebBrowser::reloading must be emitted inside Reload().
// If it came later, OnPlayerReload would take the cover's own reload for the player's.
void FailedPageCover::ReloadMyself() {
  reloadingMyself_ = true;
  browser_->Reload();
  reloadingMyself_ = false;
}

// Replaces the running wait. Without a time the timer stays stopped and the countdown disappears.
void FailedPageCover::ArmRetry(std::optional<page::Clock::time_point> due) {
  retryTimer_->stop();
  if (due) retryTimer_->start(MillisecondsUntil(*due));
  UpdateCountdown();
}

void FailedPageCover::UpdateCountdown() {
  // The window may be shown, and ArmRetry called, before any trouble has made the labels.
  if (countdown_ == nullptr) return;
  std::optional<long long> seconds;
  if (trouble_ == Trouble::kNotReached) {
    // Rounds up to whole seconds: 4200 ms shows 5, the last 1 to 1000 ms show 1, and 0 is reached
    // only when the retry is due.
    if (const auto due = retry_.RetryDueAt()) seconds = (MillisecondsUntil(*due) + 999) / 1000;
  }
  countdown_->setText(ToQString(page::RetryCountdown(seconds)));
  countdown_->setVisible(seconds.has_value());
  if (seconds) {
    // Starting an active timer would begin its second anew and delay the next tick.
    if (!countdownTimer_->isActive()) countdownTimer_->start();
  } else {
    countdownTimer_->stop();
  }
}

// Must run only once, as a widget takes a single layout; Show guards it by message_. The labels'
// object names are the selectors of kCoverStyle and have to change together with it.
void FailedPageCover::MakeControls() {
  setStyleSheet(QString::fromUtf8(kCoverStyle));
  auto* layout = new QVBoxLayout(this);
  layout->setAlignment(Qt::AlignCenter);
  layout->setSpacing(10);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  detail_ = new QLabel(this);
  detail_->setObjectName(QStringLiteral("detail"));
  countdown_ = new QLabel(this);
  countdown_->setObjectName(QStringLiteral("countdown"));
  button_ = new QPushButton(this);
  button_->setObjectName(QStringLiteral("retryButton"));
  button_->setCursor(Qt::PointingHandCursor);
  for (QLabel* label : {message_, detail_, countdown_}) {
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  layout->addWidget(button_, 0, Qt::AlignCenter);
  connect(button_, &QPushButton::clicked, this, [this] { OnButton(); });
}

void FailedPageCover::Show(Trouble trouble, const QString& message, const QString& detail,
                           const QString& button) {
  if (message_ == nullptr) MakeControls();
  trouble_ = trouble;
  message_->setText(message);
  detail_->setText(detail);
  detail_->setVisible(!detail.isEmpty());
  button_->setText(button);
  button_->setVisible(!button.isEmpty());
  // Reads trouble_, so it has to follow the assignment above; for an ended renderer it hides the
  // countdown.
  UpdateCountdown();
  // A wrapping label in a centred layout takes the narrowest width it can, which breaks even a
  // short sentence; it may use most of the page's width instead.
  const int text_width = std::clamp(browser_->width() - 40, 0, 480);
  // A browser 400 pixels wide gives 360, one of 1200 gives the limit of 480, and one narrower than
  // 40 gives 0.
  for (QLabel* label : {message_, detail_, countdown_}) label->setMinimumWidth(text_width);
  // No resize may have come since the cover was made, so its place is set here too; raise() then
  // puts it above the view.
  setGeometry(browser_->rect());
  raise();
  show();
}

// Keeps the controls for the next Show, which sets their texts anew.
void FailedPageCover::Clear() {
  if (trouble_ == Trouble::kNone) return;
  trouble_ = Trouble::kNone;
  countdownTimer_->stop();
  hide();
}

}  // namespace lv
