// xsession: wm
// What a screen reader and a keyboard user meet in the real windows: every skinned button is a
// push button with a name and a description in the program's language, the web page has the
// first focus, Tab walks its links and then the buttons in order, Space and Enter click the focused
// one, and the mouse leaves the focus alone.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QWebEngineView>
#include <vector>

#include "adapters/web_browser.h"
#include "countdown/close_countdown_window.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::countdown::CloseCountdownWindow;
using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;
using lv::widgets::SkinnedButton;

namespace {

struct Expected {
  SkinnedButton* button;
  const char* name;
  const char* description;
};

// Empty when the button shows itself to assistive technology as expected, otherwise what differs.
QString Mismatch(const Expected& e) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e.button);
  if (iface == nullptr) return QStringLiteral("no accessible interface");
  const QString name = QString::fromUtf8(e.name);
  if (iface->role() != QAccessible::Button)
    return QStringLiteral("%1: role %2").arg(name).arg(iface->role());
  if (iface->text(QAccessible::Name) != name)
    return QStringLiteral("name %1 instead of %2").arg(iface->text(QAccessible::Name), name);
  if (iface->text(QAccessible::Description) != QString::fromUtf8(e.description)) {
    return QStringLiteral("%1: description %2").arg(name, iface->text(QAccessible::Description));
  }
  if (iface->actionInterface() == nullptr || !iface->actionInterface()->actionNames().contains(
                                                 QAccessibleActionInterface::pressAction())) {
    return QStringLiteral("%1: no press action").arg(name);
  }
  if (!iface->state().focusable) return QStringLiteral("%1: not focusable").arg(name);
  return {};
}

// One place the keyboard focus can be: a window's control, or a link (by its id) inside its web
// view's page.
struct Stop {
  QWidget* widget;
  const char* link = nullptr;
};

// The id of the page's focused element ("" for none), or "<timeout>".
QString ActiveElement(QWebEngineView* view) {
  return lvtest::PageScriptResult(
      view, QStringLiteral("document.activeElement ? document.activeElement.id : ''"), 5000);
}

QString Describe(const QWidget* w) {
  return w == nullptr ? QStringLiteral("nothing")
                      : QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                            w->accessibleName();
}

// Empty once the focus is at the stop (the page's part in a page answers asynchronously).
QString WaitForStop(const Stop& stop) {
  const auto in_widget = [&] {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == stop.widget || stop.widget->isAncestorOf(focused));
  };
  if (!QTest::qWaitFor(in_widget, 5000))
    return QStringLiteral("in ") + Describe(QApplication::focusWidget());
  if (stop.link == nullptr) return {};
  auto* view = qobject_cast<QWebEngineView*>(stop.widget);
  QString active;
  const bool there = QTest::qWaitFor(
      [&] {
        active = ActiveElement(view);
        return active == QString::fromLatin1(stop.link);
      },
      5000);
  return there ? QString() : QStringLiteral("on the page's element \"%1\"").arg(active);
}

// The window's first focus must be the first stop; Tab from there must reach each of the others
// in turn and wrap to `wrap` (the first stop, or where in it Tab arrives); Shift+Tab goes back from
// there to the last.
QString TabWalk(const std::vector<Stop>& order, const Stop& wrap) {
  QString where = WaitForStop(order.front());
  if (!where.isEmpty()) return QStringLiteral("the first focus is ") + where;
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const Stop& wanted = i < order.size() ? order[i] : wrap;
    where = WaitForStop(wanted);
    if (!where.isEmpty()) {
      return QStringLiteral("Tab %1 should reach %2%3 but the focus is %4")
          .arg(i)
          .arg(Describe(wanted.widget),
               wanted.link ? QStringLiteral(" #") + wanted.link : QString(), where);
    }
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  where = WaitForStop(order.back());
  if (!where.isEmpty())
    return QStringLiteral("Shift+Tab should go back to the last stop; the focus is ") + where;
  return {};
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

 private slots:
  void launcherButtonsAreNamedAndTabbable() {
    lvtest::PageServer pages;
    QVERIFY(pages.Start());
    pages.AddPage(QStringLiteral("/hot_update/url_redirect/jump32.html"),
                  "<html><body><a id=\"first\" href=\"#1\">one</a> "
                  "<a id=\"second\" href=\"#2\">two</a></body></html>");
    LauncherSettings settings;
    settings.startPageHost = pages.Host();
    LauncherWindow launcher(lvtest::Profile(), settings);
    const Expected expected[] = {
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "minimizeButton"), "最小化",
         "最小化登录器窗口"},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton"), "关闭", "关闭登录器"},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "officialSiteButton"), "官方网站",
         "在浏览器中打开官方网站"},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "topUpButton"), "充值",
         "在浏览器中打开充值页面"},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "customerServiceButton"), "客服中心",
         "在浏览器中打开客服中心"},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "gameCentreButton"), "游戏中心",
         "在浏览器中打开游戏中心"},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "clearCacheButton"), "清除缓存",
         "清除网页缓存"},
    };
    for (const Expected& e : expected) QVERIFY2(Mismatch(e).isEmpty(), qPrintable(Mismatch(e)));

    launcher.show();
    QVERIFY(QTest::qWaitForWindowActive(&launcher, 20000));
    // Its links are there to walk once the start page's document has loaded.
    QVERIFY(lvtest::WaitForLoadedDocument(lvtest::Part<lv::WebBrowser>(launcher, "browser")->view(),
                                          QStringLiteral("jump32"), 20000));
    // The page first (the player picks a server with its links), then the window's buttons that
    // show (the link buttons lie under the page); back in the page, Tab starts again at its first
    // link.
    QWebEngineView* const page = lvtest::Part<lv::WebBrowser>(launcher, "browser")->view();
    const std::vector<Stop> order{
        {page},
        {page, "first"},
        {page, "second"},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "minimizeButton")},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton")},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "clearCacheButton")}};
    const QString walk = TabWalk(order, {page, "first"});
    QVERIFY2(walk.isEmpty(), qPrintable(walk));
  }

  void gameButtonsAreNamedTabbableAndClickByKey() {
    GameWindow game(lvtest::Profile());
    const Expected expected[] = {
        {lvtest::Part<lv::widgets::SkinnedButton>(game, "changeServerButton"), "换服",
         "回到登录器选择服务器"},
        {lvtest::Part<lv::widgets::SkinnedButton>(game, "refreshButton"), "刷新",
         "重新载入游戏页面"},
        {lvtest::Part<lv::widgets::SkinnedButton>(game, "hideButton"), "隐藏到托盘",
         "隐藏游戏窗口，按 F9 恢复"},
        {lvtest::Part<lv::widgets::SkinnedButton>(game, "minimizeButton"), "最小化",
         "最小化游戏窗口"},
        {lvtest::Part<lv::widgets::SkinnedButton>(game, "maximizeButton"), "最大化",
         "在最大化和普通大小之间切换"},
        {lvtest::Part<lv::widgets::SkinnedButton>(game, "closeButton"), "关闭", "退出游戏"},
    };
    for (const Expected& e : expected) QVERIFY2(Mismatch(e).isEmpty(), qPrintable(Mismatch(e)));

    game.show();
    QVERIFY(QTest::qWaitForWindowActive(&game, 20000));
    // The page first (it keeps the game's keys), then the title bar's buttons.
    std::vector<Stop> order{{lvtest::Part<lv::WebBrowser>(game, "browser")->view()}};
    for (const Expected& e : expected) order.push_back({e.button});
    const QString walk = TabWalk(order, order.front());
    QVERIFY2(walk.isEmpty(), qPrintable(walk));

    // Space and Enter click the focused button (the maximize toggle), a mouse click does not move
    // the focus, and a screen reader's press action clicks too.
    lvtest::Part<lv::widgets::SkinnedButton>(game, "maximizeButton")->setFocus(Qt::TabFocusReason);
    const bool maximized = game.InMaximizedMode();
    QTest::keyClick(lvtest::Part<lv::widgets::SkinnedButton>(game, "maximizeButton"),
                    Qt::Key_Space);
    QCOMPARE(game.InMaximizedMode(), !maximized);
    QTest::keyClick(lvtest::Part<lv::widgets::SkinnedButton>(game, "maximizeButton"),
                    Qt::Key_Return);
    QCOMPARE(game.InMaximizedMode(), maximized);
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game, "refreshButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(),
             lvtest::Part<lv::widgets::SkinnedButton>(game, "maximizeButton"));
    QAccessible::queryAccessibleInterface(
        lvtest::Part<lv::widgets::SkinnedButton>(game, "maximizeButton"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(game.InMaximizedMode(), !maximized);
  }

  void countdownCloseIsNamed() {
    CloseCountdownWindow countdown;
    const Expected close{lvtest::Part<lv::widgets::SkinnedButton>(countdown, "closeButton"), "关闭",
                         "退出游戏"};
    QVERIFY2(Mismatch(close).isEmpty(), qPrintable(Mismatch(close)));
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
