// xsession: wm
// The application-wide hook under real X input (xdotool) over a real web view: what reaches
// the filter, and that a swallowed event never reaches the page.
#include "adapters/app_event_filter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

#include "adapters/restore_key_grab.h"
#include "core/input_event.h"
#include "core/launcher/launcher_input_rules.h"

namespace {

using lv::InputKind;

// Every input the page sees, as a text the test reads back.
constexpr char kPage[] = R"(<html><body style="margin:0;height:100%">
<script>
  window.seen = [];
  addEventListener('keydown', e => seen.push('key:' + (e.ctrlKey ? 'ctrl+' : '') + e.key));
  addEventListener('mousedown', e => seen.push('down:' + e.button));
  addEventListener('contextmenu', e => { seen.push('menu'); e.preventDefault(); });
</script><div style="height:2000px">page</div></body></html>)";

bool Xdotool(const QStringList& args) {
  return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The keycode that carries keysym, read from the server's keyboard map; 0 when none does.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  xcb_keycode_t found = 0;
  for (int k = 0; k < count * reply->keysyms_per_keycode && !found; ++k) {
    if (syms[k] == keysym)
      found = static_cast<xcb_keycode_t>(setup->min_keycode + k / reply->keysyms_per_keycode);
  }
  std::free(reply);
  return found;
}

QString WindowId(QWidget* w) { return QString::number(w->windowHandle()->winId()); }

}  // namespace

class AppEventFilterTest : public QObject {
  Q_OBJECT

 private:
  QWidget* window_ = nullptr;
  QWebEngineView* view_ = nullptr;
  QLabel* outside_ = nullptr;

  QString Seen() {
    QString result;
    bool done = false;
    view_->page()->runJavaScript(QStringLiteral("seen.join(',')"), [&](const QVariant& v) {
      result = v.toString();
      done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) return QStringLiteral("<no answer>");
    return result;
  }
  void ClearSeen() {
    view_->page()->runJavaScript(QStringLiteral("seen = []"));
    QTRY_COMPARE_WITH_TIMEOUT(Seen(), QString(), 10000);
  }
  QPoint Global(QWidget* w, QPoint local) { return w->mapToGlobal(local); }
  void ClickAt(QPoint global, int button) {
    QVERIFY(Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click",
                     QString::number(button)}));
  }

 private slots:
  void initTestCase() {
    window_ = new QWidget;
    auto* layout = new QVBoxLayout(window_);
    outside_ = new QLabel(QStringLiteral("skin"), window_);
    outside_->setMinimumHeight(60);
    view_ = new QWebEngineView(window_);
    layout->addWidget(outside_);
    layout->addWidget(view_, 1);
    window_->resize(600, 500);
    window_->move(100, 100);
    QSignalSpy loaded(view_, &QWebEngineView::loadFinished);
    view_->setHtml(QString::fromUtf8(kPage));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QVERIFY(loaded.wait(30000) || loaded.count() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(Seen(), QString(), 10000);
  }
  void cleanup() {
    // The hooks of the test functions count into their own frames.
    lv::SetApplicationEventFilter(window_, {});
  }
  void cleanupTestCase() { delete window_; }

  // The launcher's decisions over real input: right button and Ctrl+N go no further.
  void launcherDecisionsStopInputBeforeThePage() {
    QList<lv::InputEvent> right_buttons;
    lv::SetApplicationEventFilter(window_, [&](QObject* receiver, QEvent* event) {
      const auto message = lv::TranslateEvent(receiver, event, view_);
      if (message.kind == InputKind::kRightButton) right_buttons.append(message);
      return lv::launcher::LauncherFilterHandles(message);
    });
    ClearSeen();
    const QPoint in_page = Global(view_, {200, 200});
    ClickAt(in_page, 1);
    QTRY_COMPARE_WITH_TIMEOUT(Seen(), QStringLiteral("down:0"), 10000);

    ClickAt(in_page, 3);
    QTRY_VERIFY_WITH_TIMEOUT(!right_buttons.isEmpty(), 10000);
    QVERIFY(right_buttons.first().target_in_browser);
    // A left click after it shows that input went on arriving while the right one stayed out.
    ClickAt(in_page, 1);
    QTRY_COMPARE_WITH_TIMEOUT(Seen(), QStringLiteral("down:0,down:0"), 10000);

    right_buttons.clear();
    ClickAt(Global(outside_, {20, 20}), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!right_buttons.isEmpty(), 10000);
    for (const auto& m : right_buttons) QVERIFY(!m.target_in_browser);

    ClearSeen();
    ClickAt(in_page, 1);  // the keyboard focus goes into the page
    QVERIFY(Xdotool({"key", "--clearmodifiers", "ctrl+n"}));
    QVERIFY(Xdotool({"key", "--clearmodifiers", "n"}));
    QVERIFY(Xdotool({"key", "--clearmodifiers", "ctrl+b"}));
    QTRY_COMPARE_WITH_TIMEOUT(
        Seen(), QStringLiteral("down:0,key:ctrl+Control,key:n,key:ctrl+Control,key:ctrl+b"), 10000);
  }

  // Window-manager requests arrive as system commands; the program's own moves and resizes
  // do not. A close request is kept from the window here so that it stays open.
  void windowManagerRequestsAreSystemCommands() {
    QList<QEvent::Type> commands;
    lv::SetApplicationEventFilter(window_, [&](QObject* receiver, QEvent* event) {
      if (lv::TranslateEvent(receiver, event, view_).kind != InputKind::kWindowCommand)
        return false;
      commands.append(event->type());
      if (event->type() != QEvent::Close) return false;
      event->ignore();
      return true;
    });
    window_->move(140, 120);
    window_->resize(640, 520);
    // Events come in order: had our own changes come back as requests, they would be first.
    QVERIFY(Xdotool({"windowmove", WindowId(window_), "300", "200"}));
    QTRY_VERIFY_WITH_TIMEOUT(!commands.isEmpty(), 10000);
    QCOMPARE(commands.first(), QEvent::Move);

    commands.clear();
    QVERIFY(Xdotool({"windowminimize", WindowId(window_)}));
    QTRY_VERIFY_WITH_TIMEOUT(commands.contains(QEvent::WindowStateChange), 10000);
    QVERIFY(window_->isMinimized());
    window_->showNormal();
    window_->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(window_->isActiveWindow(), 10000);

    commands.clear();
    QVERIFY(Xdotool({"key", "--clearmodifiers", "alt+F4"}));  // the window manager's close
    QTRY_VERIFY_WITH_TIMEOUT(commands.contains(QEvent::Close), 10000);
    QVERIFY(window_->isVisible());
  }

  // With every window hidden the grabbed key still reaches the program, and only while held.
  void restoreKeyReachesTheProgramWithNoWindowShown() {
    int pressed = 0;
    lv::RestoreKeyGrab grab(Qt::Key_F9, [&] { ++pressed; });
    window_->hide();
    grab.SetHeld(true);
    QVERIFY(grab.Held());
    QVERIFY(Xdotool({"key", "F9"}));
    QTRY_COMPARE_WITH_TIMEOUT(pressed, 1, 10000);
    grab.SetHeld(false);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    bool f10 = false;
    lv::SetApplicationEventFilter(window_, [&](QObject*, QEvent* event) {
      if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10)
        f10 = true;
      return false;
    });
    QVERIFY(Xdotool({"key", "F9"}));
    QVERIFY(Xdotool({"key", "F10"}));  // a key after it, to know that F9 has been through
    QTRY_VERIFY_WITH_TIMEOUT(f10, 10000);
    QCOMPARE(pressed, 1);
  }

  // Held, the key is the program's as plain F9 only (whatever Num Lock and Caps Lock say): with
  // a modifier it stays with the other programs, which can still grab it for themselves.
  void restoreKeyLeavesModifiedF9ToOtherPrograms() {
    int pressed = 0;
    lv::RestoreKeyGrab grab(Qt::Key_F9, [&] { ++pressed; });
    window_->hide();
    grab.SetHeld(true);
    QVERIFY(grab.Held());

    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    QVERIFY(other && !xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const xcb_keycode_t f9 = KeycodeOf(other, 0xFFC6);  // XK_F9
    QVERIFY(f9 != 0);
    auto grab_error = [&](uint16_t modifiers) {
      xcb_generic_error_t* error =
          xcb_request_check(other, xcb_grab_key_checked(other, 1, root, modifiers, f9,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      const int code = error ? error->error_code : 0;
      std::free(error);
      if (!code) xcb_ungrab_key(other, f9, root, modifiers);
      return code;
    };
    constexpr int kBadAccess = 10;
    QCOMPARE(grab_error(XCB_MOD_MASK_CONTROL), 0);
    QCOMPARE(grab_error(XCB_MOD_MASK_SHIFT), 0);
    QCOMPARE(grab_error(XCB_MOD_MASK_1), 0);  // Alt
    QCOMPARE(grab_error(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT), 0);
    QCOMPARE(grab_error(0), kBadAccess);
    QCOMPARE(grab_error(XCB_MOD_MASK_LOCK), kBadAccess);
    QCOMPARE(grab_error(XCB_MOD_MASK_2), kBadAccess);  // Num Lock in the usual map
    xcb_disconnect(other);

    QVERIFY(Xdotool({"key", "ctrl+F9"}));
    QVERIFY(Xdotool({"key", "shift+F9"}));
    QVERIFY(Xdotool({"key", "F9"}));  // after them, to know that they have been through
    QTRY_COMPARE_WITH_TIMEOUT(pressed, 1, 10000);
    QTest::qWait(100);
    QCOMPARE(pressed, 1);
    grab.SetHeld(false);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }

  // Installing a hook removes the one before.
  void oneHookAtATime() {
    int first = 0, second = 0;
    lv::SetApplicationEventFilter(window_, [&](QObject*, QEvent*) {
      ++first;
      return false;
    });
    lv::SetApplicationEventFilter(window_, [&](QObject*, QEvent*) {
      ++second;
      return false;
    });
    first = second = 0;
    window_->update();
    QTRY_VERIFY_WITH_TIMEOUT(second > 0, 10000);
    QCOMPARE(first, 0);
  }
};

QTEST_MAIN(AppEventFilterTest)
#include "app_event_filter_test.moc"
