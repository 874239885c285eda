// The launcher's reading of its browser's completed navigations (the loading page and the
// hand-off to the game window), its scripts in the page and its application-wide filter.
#include <QEvent>
#include <QLineEdit>

#include "adapters/app_message_hook.h"
#include "adapters/page_interface.h"
#include "adapters/web_browser.h"
#include "adapters/when_painted.h"
#include "core/message_filters.h"
#include "core/page_access.h"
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
  // Read now: the browser knows it only while it reports.
  const QString handing_document = browser_->HandingDocument();
  // The page's address before the hand-off blanks it.
  const QString page_address = browser_->LocationURL();
  lv::launcher::LauncherPageSteps steps;
  steps.run_script = [this](std::u16string_view script) { RunScript(ToQString(script)); };
  steps.stop_server = [this] { StopServer(); };
  steps.navigate = [this](std::u16string_view address) { browser_->Navigate(ToQString(address)); };
  steps.stop_browser = [this] { browser_->Stop(); };
  steps.hide_launcher = [this] { LeaveForSuccessor(); };
  // Whoever takes the game (start-up connects the game window) shows its window with it.
  steps.show_game_window = [] {};
  steps.start_game = [this, &handing_document, &page_address](const std::u16string& address) {
    // Only the publisher's own top-level page gives its game page the page interface.
    const std::u16string document = handing_document.toStdU16String();
    const std::u16string current = page_address.toStdU16String();
    const lv::page::Caller handing{!document.empty(), document, current};
    const bool by_publisher_page =
        lv::page::GrantedGameOrigin(handing, address, lv::BuildPublisherHosts(StartPageHost()))
            .has_value();
    emit gameAddressHandedOver(ToQString(address), by_publisher_page);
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
    // The player may have gone back from the successor before it was painted: then the
    // launcher is wanted on the screen again.
    if (!successor_.isNull() && !successor_->isVisible()) return;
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

void LauncherWindow::InstallPageInterface() {
  lv::PageInterfaceWiring wiring;
  wiring.window = lv::page::Window::kLauncher;
  wiring.hosts = lv::BuildPublisherHosts(StartPageHost());
  wiring.client_count = [this] { return server_->Active() ? server_->ClientCount() : 0; };
  // Not tied to the server's minute: the page's own interface outlives it.
  wiring.jump_to = [this](const std::u16string& address, const QString& handing_document) {
    browser_->Navigate(ToQString(address), handing_document);
  };
  lv::InstallPageInterface(*browser_, std::move(wiring));
  browser_->SetSoundRule(
      [hosts = lv::BuildPublisherHosts(StartPageHost())](const QString& address) {
        return lv::page::PlaysSoundWithoutGesture(address.toStdU16String(), hosts, std::nullopt);
      });
}

void LauncherWindow::InstallMessageFilter() {
  lv::SetApplicationMessageHook(
      this, [this](QObject* receiver, QEvent* event) { return FilterMessage(receiver, event); });
}

bool LauncherWindow::FilterMessage(QObject* receiver, QEvent* event) {
  return lv::filters::LauncherFilterHandles(lv::TranslateEvent(receiver, event, browser_));
}
