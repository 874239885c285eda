#include "launcher/launcher_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "adapters/web_browser.h"
#include "core/launcher/colour_key_cut.h"
#include "skins/skins.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

class LauncherWindowTest : public QObject {
  Q_OBJECT

 private:
  // Filled once in initTestCase; a test that needs another value changes a copy, so the tests
  // after it still see the same settings.
  LauncherSettings settings_;
  // One server serves all tests, so its request log keeps growing from one test to the next.
  lvtest::PageServer server_;

  // Takes the first argument of each recorded signal, in the order of emission, so index 0 is the
  // earliest address; an empty spy gives an empty list.
  static QStringList Urls(const QSignalSpy& spy) {
    QStringList urls;
    for (const QList<QVariant>& args : spy) urls << args.at(0).toString();
    return urls;
  }

 private slots:
  // Qt Test runs this before the other slots and skips them if it fails, so they can rely on the
  // server being up.
  void initTestCase() {
    QVERIFY(server_.Start());
    // The 32 in the path belongs to the default channel, which layoutSizesAndStacking expects from
    // Channel().
    server_.AddPage(QStringLiteral("/hot_update/url_redirect/jump32.html"),
                    "<html><head><title>start</title></head><body>start page</body></html>");
    server_.AddPage(QStringLiteral("/typed.html"), "<html><body>typed</body></html>");
    settings_.startPageHost = server_.Host();
  }

  void layoutSizesAndStacking() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    QCOMPARE(launcher.size(), QSize(1127, 621));
    QCOMPARE(launcher.minimumSize(), QSize(1127, 621));
    QCOMPARE(launcher.maximumSize(), QSize(1127, 621));
    QVERIFY(launcher.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(launcher.windowTitle(), QStringLiteral("Lanternvale"));
    QCOMPARE(launcher.Channel(), 32);
    QCOMPARE(launcher.IsFirstBlankPage(), true);

    struct Place {
      QWidget* widget;
      QRect geometry;
    };
    const Place places[] = {
        {lvtest::Part<QLabel>(launcher, "backgroundImage"), {0, 0, 1127, 621}},
        {lvtest::Part<QLabel>(launcher, "noticeImage"), {600, 573, 339, 37}},
        {lvtest::Part<QLineEdit>(launcher, "addressBox"), {128, 587, 329, 21}},
        {lvtest::Part<QPushButton>(launcher, "goButton"), {471, 585, 75, 25}},
        {lvtest::Part<QWidget>(launcher, "officialSitePanel"), {490, 204, 128, 35}},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "officialSiteButton"), {0, 0, 128, 35}},
        {lvtest::Part<QWidget>(launcher, "topUpPanel"), {620, 204, 128, 35}},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "topUpButton"), {0, 0, 128, 35}},
        {lvtest::Part<QWidget>(launcher, "customerServicePanel"), {750, 204, 128, 35}},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "customerServiceButton"),
         {0, 0, 128, 35}},
        {lvtest::Part<QWidget>(launcher, "gameCentrePanel"), {880, 204, 128, 36}},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "gameCentreButton"), {0, 0, 128, 35}},
        {lvtest::Part<QWidget>(launcher, "closePanel"), {1064, 143, 31, 33}},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton"), {0, 0, 31, 33}},
        {lvtest::Part<QWidget>(launcher, "browserPanel"), {485, 195, 605, 365}},
        {lvtest::Part<lv::WebBrowser>(launcher, "browser"), {0, 0, 630, 400}},
        {lvtest::Part<QWidget>(launcher, "minimizePanel"), {1020, 143, 31, 33}},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "minimizeButton"), {0, 0, 31, 33}},
        {lvtest::Part<QWidget>(launcher, "clearCachePanel"), {1002, 570, 88, 21}},
        {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "clearCacheButton"), {0, 0, 88, 21}},
    };
    for (const Place& p : places) QCOMPARE(p.widget->geometry(), p.geometry);
    QCOMPARE(lvtest::Part<QLabel>(launcher, "versionLabel")->pos(), QPoint(1014, 602));
    QCOMPARE(lvtest::Part<QLabel>(launcher, "versionLabel")->text(),
             QStringLiteral("v20.08.28.01"));
    // Grey text: the glyphs' full pixels are exactly grey.
    {
      const QImage label = lvtest::Part<QLabel>(launcher, "versionLabel")->grab().toImage();
      int grey = 0;
      for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x)
          grey += label.pixelColor(x, y) == QColor(128, 128, 128);
      }
      QVERIFY2(grey > 0, "no pixel of the text in grey");
    }
    // Initialize's last step, the control server's start, replaced the design text.
    QCOMPARE(lvtest::Part<QLineEdit>(launcher, "addressBox")->text(),
             QString::fromUtf16(u"TCPServer Start\xFF1A"));
    QCOMPARE(lvtest::Part<QPushButton>(launcher, "goButton")->text(), QStringLiteral("GO"));
    QCOMPARE(lvtest::Part<QTimer>(launcher, "serverTimer")->interval(), 60000);
    QVERIFY(lvtest::Part<QTimer>(launcher, "serverTimer")->isActive());

    // Stacking order: the browser panel lies over the four link buttons.
    const QObjectList& children = launcher.children();
    const auto index = [&](QObject* o) { return children.indexOf(o); };
    const QList<QWidget*> order = {lvtest::Part<QLabel>(launcher, "backgroundImage"),
                                   lvtest::Part<QLabel>(launcher, "versionLabel"),
                                   lvtest::Part<QLabel>(launcher, "noticeImage"),
                                   lvtest::Part<QLineEdit>(launcher, "addressBox"),
                                   lvtest::Part<QPushButton>(launcher, "goButton"),
                                   lvtest::Part<QWidget>(launcher, "officialSitePanel"),
                                   lvtest::Part<QWidget>(launcher, "topUpPanel"),
                                   lvtest::Part<QWidget>(launcher, "customerServicePanel"),
                                   lvtest::Part<QWidget>(launcher, "gameCentrePanel"),
                                   lvtest::Part<QWidget>(launcher, "closePanel"),
                                   lvtest::Part<QWidget>(launcher, "browserPanel"),
                                   lvtest::Part<QWidget>(launcher, "minimizePanel"),
                                   lvtest::Part<QWidget>(launcher, "clearCachePanel")};
    for (int i = 1; i < order.size(); ++i)
      QVERIFY2(index(order[i - 1]) < index(order[i]), qPrintable(QString::number(i)));
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    for (QWidget* panel : {lvtest::Part<QWidget>(launcher, "officialSitePanel"),
                           lvtest::Part<QWidget>(launcher, "topUpPanel"),
                           lvtest::Part<QWidget>(launcher, "customerServicePanel"),
                           lvtest::Part<QWidget>(launcher, "gameCentrePanel")}) {
      QWidget* top = launcher.childAt(panel->geometry().center());
      QVERIFY(top != nullptr);
      QVERIFY(top == lvtest::Part<QWidget>(launcher, "browserPanel") ||
              lvtest::Part<QWidget>(launcher, "browserPanel")->isAncestorOf(top));
    }
    QCOMPARE(
        launcher.childAt(QPoint(1064 + 15, 143 + 15)),
        static_cast<QWidget*>(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton")));
    // Centred on the screen.
    QCOMPARE(launcher.frameGeometry().center(), launcher.screen()->geometry().center());
  }

  void shapedByTheSkin() {
    const QImage skin = lv::skins::Load(QStringLiteral("launcher/background")).toImage();
    if (skin.isNull()) QSKIP("the program carries no launcher skin");
    LauncherWindow launcher(lvtest::Profile(), settings_);
    const QRegion shape = launcher.mask();
    QVERIFY(!shape.isEmpty());
    int cut = 0, kept = 0;
    for (int y = 0; y < skin.height(); y += 7) {
      for (int x = 0; x < skin.width(); x += 7) {
        const QPoint p(x, y);
        bool in_child = false;
        for (QWidget* panel :
             {lvtest::Part<QWidget>(launcher, "officialSitePanel"),
              lvtest::Part<QWidget>(launcher, "topUpPanel"),
              lvtest::Part<QWidget>(launcher, "customerServicePanel"),
              lvtest::Part<QWidget>(launcher, "gameCentrePanel"),
              lvtest::Part<QWidget>(launcher, "closePanel"),
              lvtest::Part<QWidget>(launcher, "browserPanel"),
              lvtest::Part<QWidget>(launcher, "minimizePanel"),
              lvtest::Part<QWidget>(launcher, "clearCachePanel"),
              static_cast<QWidget*>(lvtest::Part<QLabel>(launcher, "versionLabel"))}) {
          in_child = in_child || panel->geometry().contains(p);
        }
        if (in_child) {
          QVERIFY(shape.contains(p));
          continue;
        }
        if (QRect(600, 573, 339, 37).contains(p)) continue;  // the notice may cover cut-out parts
        // A pixel the skin covers less than half is cut, soft edges included: kept, it would
        // show the key colour blended in.
        const int alpha = qAlpha(skin.pixel(p));
        if (alpha < lv::launcher::kKeptCoverage) {
          QVERIFY2(!shape.contains(p),
                   qPrintable(QStringLiteral("%1,%2 is mostly clear").arg(x).arg(y)));
          ++cut;
        } else {
          QVERIFY2(shape.contains(p),
                   qPrintable(QStringLiteral("%1,%2 is mostly drawn").arg(x).arg(y)));
          ++kept;
        }
      }
    }
    QVERIFY(cut > 0);
    QVERIFY(kept > 0);
  }

  void opensBlankThenTheStartPage() {
    const int before = server_.Requests().size();
    LauncherWindow launcher(lvtest::Profile(), settings_);
    QSignalSpy spy(lvtest::Part<lv::WebBrowser>(launcher, "browser"),
                   &lv::WebBrowser::addressReached);
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 2, 60000);
    const QStringList urls = Urls(spy);
    QCOMPARE(urls.at(0), QStringLiteral("about:blank"));
    static const QRegularExpression start(
        QStringLiteral("^http://%1/hot_update/url_redirect/jump32\\.html\\?type=0&ver=(\\d+)$")
            .arg(QRegularExpression::escape(server_.Host())));
    const QRegularExpressionMatch match = start.match(urls.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(urls.at(1)));
    const int ver = match.captured(1).toInt();
    QVERIFY(ver >= 0 && ver <= 32767);
    QVERIFY(server_.Requests().mid(before).contains(urls.at(1).mid(urls.at(1).indexOf('/', 7))));
    QVERIFY(lvtest::Part<QLineEdit>(launcher, "addressBox")->isHidden());
    QVERIFY(lvtest::Part<QPushButton>(launcher, "goButton")->isHidden());

    // Within the same second a second call gives the same number (the seed is the second).
    // Reloads may straddle a second boundary; two of three calls then still share one.
    QStringList again;
    for (int i = 0; i < 3; ++i) {
      spy.clear();
      launcher.LoadStartPage();
      QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 60000);
      again << Urls(spy).last();
    }
    QVERIFY(again[0] == again[1] || again[1] == again[2]);
  }

  void debugModeShowsTheAddressBoxAndGoNavigatesToIt() {
    LauncherSettings debug = settings_;
    debug.channel = 0;
    LauncherWindow launcher(lvtest::Profile(), debug);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    QSignalSpy spy(lvtest::Part<lv::WebBrowser>(launcher, "browser"),
                   &lv::WebBrowser::addressReached);
    launcher.LoadStartPage();
    QVERIFY(lvtest::Part<QLineEdit>(launcher, "addressBox")->isVisible());
    QVERIFY(lvtest::Part<QPushButton>(launcher, "goButton")->isVisible());
    QVERIFY(launcher.mask().contains(
        lvtest::Part<QPushButton>(launcher, "goButton")->geometry().center()));
    QTRY_VERIFY_WITH_TIMEOUT(Urls(spy).contains(QStringLiteral("about:blank")), 60000);
    const QString typed = server_.Url(QStringLiteral("/typed.html"));
    lvtest::Part<QLineEdit>(launcher, "addressBox")->setText(typed);
    QTest::mouseClick(lvtest::Part<QPushButton>(launcher, "goButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Urls(spy).contains(typed), 60000);
    // A hand-off address typed here opens the game window; launcher_handoff_test covers that
    // with a game window present (this test has none).
  }

  void dragFromTheArtworkMovesTheWindow() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    const QPoint start = launcher.pos();
    // A point of the skin, outside every child window.
    const QPoint grip(200, 400);
    QCOMPARE(launcher.childAt(grip), static_cast<QWidget*>(nullptr));
    QWindow* window = launcher.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(window, grip + QPoint(-60, 25));
    QTRY_COMPARE(launcher.pos(), start + QPoint(-60, 25));
    // The pointer has not moved since: in the moved window it is over the grip again.
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip);
    QCOMPARE(launcher.pos(), start + QPoint(-60, 25));
    // The 2-pixel strip at the right edge does not move it.
    const QPoint moved = launcher.pos();
    const QPoint strip(1126, 300);
    QTest::mousePress(window, Qt::LeftButton, {}, strip);
    QTest::mouseMove(window, strip + QPoint(-40, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, strip + QPoint(-40, 0));
    QCOMPARE(launcher.pos(), moved);
    QCOMPARE(launcher.size(), QSize(1127, 621));
  }

  void minimizeAndCloseButtons() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "minimizeButton"),
                      Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(launcher.windowState() & Qt::WindowMinimized);
    launcher.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton"),
                      Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!lvtest::Part<QTimer>(launcher, "serverTimer")->isActive());
    QTRY_VERIFY(!launcher.isVisible());
    // Again with the timer already stopped: the rest still runs.
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton"),
                      Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(!launcher.isVisible());
  }
};

QTEST_MAIN(LauncherWindowTest)
#include "launcher_window_test.moc"
