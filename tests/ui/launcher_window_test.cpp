#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/globals.h"
#include "widgets/skinned_button.h"
#include "launcher/launcher_window.h"
#include "adapters/web_browser.h"
#include "skins/skins.h"
#include "support/page_server.h"

class LauncherWindowTest : public QObject {
  Q_OBJECT

 private:
  lvtest::PageServer server_;

  static QStringList Urls(const QSignalSpy& spy) {
    QStringList urls;
    for (const QList<QVariant>& args : spy) urls << args.at(0).toString();
    return urls;
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.Start());
    server_.AddPage(QStringLiteral("/hot_update/url_redirect/jump32.html"),
                    "<html><head><title>start</title></head><body>start page</body></html>");
    server_.AddPage(QStringLiteral("/typed.html"), "<html><body>typed</body></html>");
    LauncherWindow::StartPageHost = server_.Host();
  }

  void layoutSizesAndStacking() {
    LauncherWindow form;
    QCOMPARE(form.size(), QSize(1127, 621));
    QCOMPARE(form.minimumSize(), QSize(1127, 621));
    QCOMPARE(form.maximumSize(), QSize(1127, 621));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("Lanternvale"));
    QCOMPARE(ChannelId, 32);
    QCOMPARE(IsFirstBlankPage, true);

    struct Place {
      QWidget* widget;
      QRect geometry;
    };
    const Place places[] = {
        {form.Image1, {0, 0, 1127, 621}},      {form.Image2, {600, 573, 339, 37}},
        {form.Edit1, {128, 587, 329, 21}},     {form.Button1, {471, 585, 75, 25}},
        {form.Panel1, {490, 204, 128, 35}},    {form.GraphicButton0, {0, 0, 128, 35}},
        {form.Panel2, {620, 204, 128, 35}},    {form.GraphicButton2, {0, 0, 128, 35}},
        {form.Panel3, {750, 204, 128, 35}},    {form.GraphicButton3, {0, 0, 128, 35}},
        {form.Panel4, {880, 204, 128, 36}},    {form.GraphicButton4, {0, 0, 128, 35}},
        {form.Panel5, {1064, 143, 31, 33}},    {form.GraphicButton5, {0, 0, 31, 33}},
        {form.Panel6, {485, 195, 605, 365}},   {form.WebBrowser1, {0, 0, 630, 400}},
        {form.Panel7, {1020, 143, 31, 33}},    {form.GraphicButton1, {0, 0, 31, 33}},
        {form.Panel8, {1002, 570, 88, 21}},    {form.GraphicButton6, {0, 0, 88, 21}},
    };
    for (const Place& p : places) QCOMPARE(p.widget->geometry(), p.geometry);
    QCOMPARE(form.Label1->pos(), QPoint(1014, 602));
    QCOMPARE(form.Label1->text(), QStringLiteral("v20.08.28.01"));
    // FormCreate's last step, the control server's start, replaced the design text.
    QCOMPARE(form.Edit1->text(), QString::fromUtf16(u"TCPServer Start\xFF1A"));
    QCOMPARE(form.Button1->text(), QStringLiteral("GO"));
    QCOMPARE(form.Timer1->interval(), 60000);
    QVERIFY(form.Timer1->isActive());

    // Creation order is stacking order: the browser panel lies over the four link buttons.
    const QObjectList& children = form.children();
    const auto index = [&](QObject* o) { return children.indexOf(o); };
    const QList<QWidget*> order = {form.Image1, form.Label1, form.Image2, form.Edit1, form.Button1, form.Panel1,
                                   form.Panel2, form.Panel3, form.Panel4, form.Panel5, form.Panel6, form.Panel7,
                                   form.Panel8};
    for (int i = 1; i < order.size(); ++i) QVERIFY2(index(order[i - 1]) < index(order[i]), qPrintable(QString::number(i)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QWidget* panel : {form.Panel1, form.Panel2, form.Panel3, form.Panel4}) {
      QWidget* top = form.childAt(panel->geometry().center());
      QVERIFY(top != nullptr);
      QVERIFY(top == form.Panel6 || form.Panel6->isAncestorOf(top));
    }
    QCOMPARE(form.childAt(QPoint(1064 + 15, 143 + 15)), static_cast<QWidget*>(form.GraphicButton5));
    // Centred on the screen.
    QCOMPARE(form.frameGeometry().center(), form.screen()->geometry().center());
  }

  void shapedByTheSkin() {
    const QImage skin = lv::skins::Load(QStringLiteral("launcher/background")).toImage();
    if (skin.isNull()) QSKIP("the program carries no launcher skin");
    LauncherWindow form;
    const QRegion shape = form.mask();
    QVERIFY(!shape.isEmpty());
    int cut = 0, kept = 0;
    for (int y = 0; y < skin.height(); y += 7) {
      for (int x = 0; x < skin.width(); x += 7) {
        const QPoint p(x, y);
        bool in_child = false;
        for (QWidget* panel : {form.Panel1, form.Panel2, form.Panel3, form.Panel4, form.Panel5, form.Panel6,
                               form.Panel7, form.Panel8, static_cast<QWidget*>(form.Label1)}) {
          in_child = in_child || panel->geometry().contains(p);
        }
        if (in_child) {
          QVERIFY(shape.contains(p));
          continue;
        }
        if (QRect(600, 573, 339, 37).contains(p)) continue;  // the notice may cover cut-out parts
        const int alpha = qAlpha(skin.pixel(p));
        if (alpha == 0) {
          QVERIFY2(!shape.contains(p), qPrintable(QStringLiteral("%1,%2 is transparent").arg(x).arg(y)));
          ++cut;
        } else {
          QVERIFY2(shape.contains(p), qPrintable(QStringLiteral("%1,%2 is drawn").arg(x).arg(y)));
          ++kept;
        }
      }
    }
    QVERIFY(cut > 0);
    QVERIFY(kept > 0);
  }

  void opensBlankThenTheStartPage() {
    const int before = server_.Requests().size();
    LauncherWindow form;
    QSignalSpy spy(form.WebBrowser1, &lv::WebBrowser::navigateComplete2);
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
    QVERIFY(form.Edit1->isHidden());
    QVERIFY(form.Button1->isHidden());

    // Within the same second a second call gives the same number (the seed is the second).
    // Reloads may straddle a second boundary; two of three calls then still share one.
    QStringList again;
    for (int i = 0; i < 3; ++i) {
      spy.clear();
      form.LoadStartPage();
      QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 60000);
      again << Urls(spy).last();
    }
    QVERIFY(again[0] == again[1] || again[1] == again[2]);
  }

  void debugModeShowsTheAddressBoxAndGoNavigatesToIt() {
    LauncherWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy spy(form.WebBrowser1, &lv::WebBrowser::navigateComplete2);
    ChannelId = 0;
    form.LoadStartPage();
    QVERIFY(form.Edit1->isVisible());
    QVERIFY(form.Button1->isVisible());
    QVERIFY(form.mask().contains(form.Button1->geometry().center()));
    QTRY_VERIFY_WITH_TIMEOUT(Urls(spy).contains(QStringLiteral("about:blank")), 60000);
    const QString typed = server_.Url(QStringLiteral("/typed.html"));
    form.Edit1->setText(typed);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Urls(spy).contains(typed), 60000);
    // A hand-off address typed here opens the game window; launcher_handoff_test covers that
    // with a game window present (this test has none).
    ChannelId = 32;
  }

  void dragFromTheArtworkMovesTheWindow() {
    LauncherWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();
    // A point of the skin, outside every child window.
    const QPoint grip(200, 400);
    QCOMPARE(form.childAt(grip), static_cast<QWidget*>(nullptr));
    QWindow* window = form.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(window, grip + QPoint(-60, 25));
    QTRY_COMPARE(form.pos(), start + QPoint(-60, 25));
    // The pointer has not moved since: in the moved window it is over the grip again.
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip);
    QCOMPARE(form.pos(), start + QPoint(-60, 25));
    // The 2-pixel strip at the right edge does not move it.
    const QPoint moved = form.pos();
    const QPoint strip(1126, 300);
    QTest::mousePress(window, Qt::LeftButton, {}, strip);
    QTest::mouseMove(window, strip + QPoint(-40, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, strip + QPoint(-40, 0));
    QCOMPARE(form.pos(), moved);
    QCOMPARE(form.size(), QSize(1127, 621));
  }

  void minimizeAndCloseButtons() {
    LauncherWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.GraphicButton1, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(form.windowState() & Qt::WindowMinimized);
    form.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.GraphicButton5, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!form.Timer1->isActive());
    QTRY_VERIFY(!form.isVisible());
    // Again with the timer already stopped: the rest still runs.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.GraphicButton5, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(!form.isVisible());
  }
};

QTEST_MAIN(LauncherWindowTest)
#include "launcher_window_test.moc"
