#include "adapters/when_painted.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace lv {
namespace {

// Watches one window for its showing and then its first exposure; deletes itself once it has
// run `then`.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* window, QObject* context, std::function<void()> then, int bound_ms)
      : QObject(context), window_(window), then_(std::move(then)) {
    if (window->isVisible() && window->windowHandle() != nullptr) {
      window->windowHandle()->installEventFilter(this);
    } else {
      window->installEventFilter(this);
    }
    QTimer::singleShot(bound_ms, this, [this] { Fire(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) {
      // The native window exists from the showing on; its exposure is what is painted.
      window_->removeEventFilter(this);
      QWindow* handle = window_->windowHandle();
      if (handle == nullptr || handle->isExposed()) {
        QTimer::singleShot(0, this, [this] { Fire(); });
      } else {
        handle->installEventFilter(this);
      }
      return false;
    }
    if (event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      // Filters run before the window's own handling, which paints the exposed area and puts
      // it on the screen: that handling runs here, and `then` right after it.
      QCoreApplication::sendEvent(watched, event);
      Fire();
      return true;
    }
    return false;
  }

 private:
  void Fire() {
    if (!then_) return;
    if (window_ != nullptr) window_->removeEventFilter(this);
    const std::function<void()> then = std::move(then_);
    then_ = nullptr;
    deleteLater();
    then();
  }

  QPointer<QWidget> window_;
  std::function<void()> then_;
};

}  // namespace

void WhenPainted(QWidget* window, QObject* context, std::function<void()> then, int bound_ms) {
  if (window == nullptr || (window->isVisible() && window->windowHandle() != nullptr &&
                            window->windowHandle()->isExposed())) {
    QTimer::singleShot(0, context, std::move(then));
    return;
  }
  new PaintWatch(window, context, std::move(then), bound_ms);
}

}  // namespace lv
