// The close-countdown window: a small stay-on-top tip with a seconds counter that would end
// the program. It is created hidden at start-up; nothing enables its timer.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace lv::countdown {

class CloseCountdownWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 350;
  static constexpr int kClientHeight = 133;

  explicit CloseCountdownWindow(QWidget* owner = nullptr);
  ~CloseCountdownWindow() override;

  // The timer's step (also the tests' way to step it): shows the seconds left and counts down;
  // at 0 the process ends with exit code 0.
  void onCountdownTick();

 private:
  QLabel* plaqueImage_;
  QLabel* arrowUpLeftImage_;
  QLabel* arrowUpRightImage_;
  QLabel* arrowDownRightImage_;
  QLabel* arrowDownLeftImage_;
  QLabel* messageLabel_;
  QLabel* secondsLabel_;
  QWidget* closePanel_;
  // 1000 ms, disabled.
  QTimer* countdownTimer_;
  // Seconds left before the process ends; the first tick shows this number.
  int secondsLeft_ = 7;
};

}  // namespace lv::countdown
