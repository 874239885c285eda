/*
 * Builds the launcher's child widgets at fixed pixel places and gives each an object name. The
 * link row combines the other helpers: a table row yields a panel placed on the window, a skinned
 * button at that panel's top left, and a click handler that opens the row's page. Parents own what
 * is made here, so callers need not delete the returned pointers.
 */
#include "launcher/launcher_parts.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <cstddef>
#include <iterator>

#include "core/launcher/link_address.h"
#include "launcher/launcher_side_actions.h"
#include "skins/skins.h"
#include "widgets/skinned_button.h"

namespace lv::launcher {

QFont LauncherFont() {
  QFont font(QStringLiteral("Tahoma"));
  // Set in pixels rather than points, so the text size does not follow the screen's DPI against a
  // layout placed in pixels.
  font.setPixelSize(11);
  return font;
}

QLabel* NewPicture(QWidget* parent, const char* name, const QImage& picture, QRect geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  // A null picture still gives a named, placed label, only an empty one.
  if (!picture.isNull()) label->setPixmap(QPixmap::fromImage(picture));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Drawn on the window's own surface: presses go to the window, which moves by them.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

QWidget* NewPanel(QWidget* parent, const char* name, QRect geometry) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(geometry);
  return panel;
}

widgets::SkinnedButton* NewButton(QWidget* panel, const char* name, QSize size,
                                  const QString& normal, const QString& down) {
  auto* button = new widgets::SkinnedButton(panel);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(QRect(QPoint(0, 0), size));
  const QPixmap normal_picture = lv::skins::Load(normal);
  button->SetSkins(normal_picture, normal_picture,
                   down == normal ? normal_picture : lv::skins::Load(down));
  return button;
}

LinkPanels AddLinkButtons(QWidget* window) {
  // The four link buttons, left to right; the fourth panel is a pixel taller than its button.
  struct Link {
    const char* panelName;
    const char* buttonName;
    QRect place;
    // Number in the skin names: 2 loads launcher/link2_normal and launcher/link2_down.
    int pictures;
    lv::launcher::LinkPage page;
    const char16_t* spoken;
    const char16_t* description;
  };
  // Panels are 128 wide and start 130 apart (490, 620, 750, 880), which leaves a two-pixel gap.
  // The row count must not exceed the size of LinkPanels, since the loop writes one panel for each
  // row.
  const Link links[] = {
      {"officialSitePanel", "officialSiteButton", QRect(490, 204, 128, 35), 1,
       lv::launcher::LinkPage::kOfficialSite, u"官方网站", u"在浏览器中打开官方网站"},
      {"topUpPanel", "topUpButton", QRect(620, 204, 128, 35), 2, lv::launcher::LinkPage::kTopUp,
       u"充值", u"在浏览器中打开充值页面"},
      {"customerServicePanel", "customerServiceButton", QRect(750, 204, 128, 35), 3,
       lv::launcher::LinkPage::kCustomerService, u"客服中心", u"在浏览器中打开客服中心"},
      {"gameCentrePanel", "gameCentreButton", QRect(880, 204, 128, 36), 4,
       lv::launcher::LinkPage::kGameCentre, u"游戏中心", u"在浏览器中打开游戏中心"},
  };
  LinkPanels panels{};
  for (std::size_t i = 0; i < std::size(links); ++i) {
    const Link& link = links[i];
    panels[i] = NewPanel(window, link.panelName, link.place);
    const QString pictures = QStringLiteral("launcher/link%1_").arg(link.pictures);
    auto* button =
        NewButton(panels[i], link.buttonName, QSize(128, 35), pictures + QStringLiteral("normal"),
                  pictures + QStringLiteral("down"));
    // The page is copied into the handler because the table is gone once this function returns.
    QObject::connect(button, &widgets::SkinnedButton::clicked, button,
                     [page = link.page] { OpenLinkPage(page); });
    button->SetAccessibleTexts(QString::fromUtf16(link.spoken),
                               QString::fromUtf16(link.description));
  }
  return panels;
}

}  // namespace lv::launcher
