// The close-countdown window: a small stay-on-top tip with a seconds counter that would end
// the program. It is created hidden at start-up; nothing enables its timer.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;
class SkinnedButton;

class CloseCountdownWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 350;
  static constexpr int kClientHeight = 133;

  explicit CloseCountdownWindow(QWidget* owner = nullptr);
  ~CloseCountdownWindow() override;

  QLabel* plaqueImage_;
  QLabel* arrowUpLeftImage_;
  QLabel* arrowUpRightImage_;
  QLabel* arrowDownRightImage_;
  QLabel* arrowDownLeftImage_;
  QLabel* messageLabel_;
  QLabel* secondsLabel_;
  QWidget* closePanel_;
  SkinnedButton* closeButton_;
  // 1000 ms, disabled.
  QTimer* countdownTimer_;

  // Shows the seconds left and counts down; at 0 the process ends with exit code 0.
  void onCountdownTick();
  // Ends the process at once with exit code 0.
  void onCloseClicked(SkinnedButton* sender);

 private:
  // Seconds left before the process ends; the first tick shows this number.
  int secondsLeft_ = 7;
};
