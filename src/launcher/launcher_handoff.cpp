// The launcher's reading of its browser's completed navigations (the loading page and the
// hand-off to the game window), its scripts in the page and its application-wide filter.
#include <QEvent>
#include <QLineEdit>

#include "adapters/app_message_hook.h"
#include "adapters/web_browser.h"
#include "adapters/when_painted.h"
#include "core/message_filters.h"
#include "core/page_handoff.h"
#include "launcher/launcher_window.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace {

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

void LauncherWindow::onNavigateComplete(const QString& url) {
  lv::launcher::LauncherPageSteps steps;
  steps.run_script = [this](std::u16string_view script) { RunScript(ToQString(script)); };
  steps.stop_server = [this] { StopServer(); };
  steps.navigate = [this](std::u16string_view address) { browser_->Navigate(ToQString(address)); };
  steps.stop_browser = [this] { browser_->Stop(); };
  steps.hide_launcher = [this] { LeaveForSuccessor(); };
  // Whoever takes the game (start-up connects the game window) shows its window with it.
  steps.show_game_window = [] {};
  steps.start_game = [this](const std::u16string& address) {
    emit gameAddressHandedOver(ToQString(address));
  };
  steps.location_url = [this] { return browser_->LocationURL().toStdU16String(); };
  steps.set_address_box = [this](const std::u16string& text) {
    addressBox_->setText(ToQString(text));
  };
  steps.write_line = [](const std::u16string& line) { lv::DebugOutput(line); };
  lv::launcher::OnNavigateComplete(url.toStdU16String(), firstBlankPage_,
                                   lv::codepage::ToAnsi(StartPageHost().toStdU16String()), steps);
  // The blank page a hand-off leaves behind: nothing shows it until the player comes back, so
  // its renderer need not stay beside the game's.
  if (!isVisible() && url == QLatin1String("about:blank")) browser_->ReleasePage();
}

void LauncherWindow::LeaveForSuccessor() {
  const auto leave = [this] {
    hide();
    // The blank page may have arrived while the launcher still showed.
    browser_->ReleasePage();
  };
  if (successor_.isNull()) {
    leave();
    return;
  }
  // The successor is on the screen over the launcher by now, or is about to be: the launcher
  // leaves once the successor has painted itself, so that the desktop never shows between the
  // two windows.
  lv::WhenPainted(successor_, this, leave, kSuccessorPaintBoundMs);
}

void LauncherWindow::RunScript(const QString& script) { browser_->RunScript(script); }

void LauncherWindow::InstallMessageFilter() {
  lv::SetApplicationMessageHook(
      this, [this](QObject* receiver, QEvent* event) { return FilterMessage(receiver, event); });
}

bool LauncherWindow::FilterMessage(QObject* receiver, QEvent* event) {
  return lv::filters::LauncherFilterHandles(lv::TranslateEvent(receiver, event, browser_));
}
