// The launcher's pieces made from its skin: pictures, panels, skinned buttons and the four link
// buttons under the page, each found by its object name.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>

class QFont;
class QLabel;
class QWidget;

namespace lv::widgets {
class SkinnedButton;
}

namespace lv::launcher {

QFont LauncherFont();

// A picture drawn on the window's own surface (presses go through it to the window).
QLabel* NewPicture(QWidget* parent, const char* name, const QImage& picture, QRect geometry);
// A borderless panel that shows the window's surface behind whatever it holds.
QWidget* NewPanel(QWidget* parent, const char* name, QRect geometry);
// A skinned button filling a panel's top left; its hover picture is the normal one.
widgets::SkinnedButton* NewButton(QWidget* panel, const char* name, QSize size,
                                  const QString& normal, const QString& down);

// The panels of the official site, top-up, customer service and game centre buttons, left to
// right; each button opens its link page in the default browser.
using LinkPanels = std::array<QWidget*, 4>;
LinkPanels AddLinkButtons(QWidget* window);

}  // namespace lv::launcher
