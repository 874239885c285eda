#include "adapters/when_painted.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace lv {
namespace {

// Watches one native window for its first exposure; deletes itself once it has run `then`.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWindow* window, QObject* context, std::function<void()> then, int bound_ms)
      : QObject(context), then_(std::move(then)) {
    window->installEventFilter(this);
    QTimer::singleShot(bound_ms, this, [this] { Fire(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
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
    const std::function<void()> then = std::move(then_);
    then_ = nullptr;
    deleteLater();
    then();
  }

  std::function<void()> then_;
};

}  // namespace

void WhenPainted(QWidget* window, QObject* context, std::function<void()> then, int bound_ms) {
  QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
  if (handle == nullptr || !window->isVisible() || handle->isExposed()) {
    QTimer::singleShot(0, context, std::move(then));
    return;
  }
  new PaintWatch(handle, context, std::move(then), bound_ms);
}

}  // namespace lv
