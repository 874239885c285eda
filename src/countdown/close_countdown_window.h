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

  QLabel* Image1;
  QLabel* Image2;
  QLabel* Image3;
  QLabel* Image4;
  QLabel* Image5;
  QLabel* Label1;
  QLabel* Label2;
  QWidget* Panel1;
  SkinnedButton* GraphicButton1;
  // 1000 ms, disabled.
  QTimer* Timer1;

  // Shows the seconds left and counts down; at 0 the process ends with exit code 0.
  void Timer1Timer();
  // Ends the process at once with exit code 0.
  void GraphicButton1Click(SkinnedButton* sender);
};
