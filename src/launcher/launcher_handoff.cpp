// The launcher's reading of its browser's completed navigations (the loading page and the
// hand-off to the game window), its scripts in the page and its application-wide filter.
#include <QEvent>
#include <QLineEdit>

#include "app/globals.h"
#include "core/message_filters.h"
#include "core/page_handoff.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "adapters/app_message_hook.h"
#include "adapters/web_browser.h"

namespace {

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

void LauncherWindow::WebBrowser1NavigateComplete2(const QString& url) {
  lv::launcher::LauncherPageSteps steps;
  steps.run_script = [this](std::u16string_view script) { RunScript(ToQString(script)); };
  steps.stop_server = [this] { StopServer(); };
  steps.navigate = [this](std::u16string_view address) { WebBrowser1->Navigate(ToQString(address)); };
  steps.stop_browser = [this] { WebBrowser1->Stop(); };
  steps.hide_launcher = [this] { hide(); };
  steps.show_game_window = [] { Form2->show(); };
  steps.start_game = [](const std::u16string& address) { Form2->StartGame(ChannelId, ToQString(address)); };
  steps.location_url = [this] { return WebBrowser1->LocationURL().toStdU16String(); };
  steps.set_address_box = [this](const std::u16string& text) { Edit1->setText(ToQString(text)); };
  steps.write_line = [](const std::u16string& line) { lv::DebugOutput(line); };
  lv::launcher::OnNavigateComplete(url.toStdU16String(), IsFirstBlankPage,
                                   lv::codepage::ToAnsi(StartPageHost.toStdU16String()), steps);
  // The blank page a hand-off leaves behind: nothing shows it until the player comes back, so
  // its renderer need not stay beside the game's.
  if (!isVisible() && url == QLatin1String("about:blank")) WebBrowser1->ReleasePage();
}

void LauncherWindow::RunScript(const QString& script) { WebBrowser1->RunScript(script); }

void LauncherWindow::InstallMessageFilter() {
  lv::SetApplicationMessageHook(this, [this](QObject* receiver, QEvent* event) {
    return AEMessage(receiver, event);
  });
}

bool LauncherWindow::AEMessage(QObject* receiver, QEvent* event) {
  return lv::filters::LauncherFilterHandles(lv::TranslateEvent(receiver, event, WebBrowser1));
}
