// A system browser whose page's renderer ended (or stopped answering): the message over the
// page, and the page loaded again on the logic's schedule, as the Qt shell's cover does.
#include <chrono>
#include <string>

#include "core/page/page_trouble_text.h"
#include "core/peer_text.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "win32/adapters/system_browser.h"

namespace lv::win32 {
namespace {

constexpr UINT_PTR kCrashTimer = 1;

UINT MillisecondsUntil(page::Clock::time_point due) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - page::Clock::now()).count();
  return left > 0 ? static_cast<UINT>(left) : 0;
}

// The runtime's reason in the logic's terms.
page::RendererEnd EndOf(ICoreWebView2ProcessFailedEventArgs* args,
                        COREWEBVIEW2_PROCESS_FAILED_KIND kind, int* exit_code) {
  Microsoft::WRL::ComPtr<ICoreWebView2ProcessFailedEventArgs2> args2;
  if (FAILED(args->QueryInterface(IID_ICoreWebView2ProcessFailedEventArgs2,
                                  reinterpret_cast<void**>(args2.GetAddressOf())))) {
    return kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE
               ? page::RendererEnd::kAbnormal
               : page::RendererEnd::kCrashed;
  }
  args2->get_ExitCode(exit_code);
  COREWEBVIEW2_PROCESS_FAILED_REASON reason = COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED;
  args2->get_Reason(&reason);
  switch (reason) {
    case COREWEBVIEW2_PROCESS_FAILED_REASON_TERMINATED: return page::RendererEnd::kKilled;
    case COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED:
    case COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY:
    case COREWEBVIEW2_PROCESS_FAILED_REASON_LAUNCH_FAILED: return page::RendererEnd::kCrashed;
    default: return page::RendererEnd::kAbnormal;
  }
}

}  // namespace

void SystemBrowser::OnProcessFailed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  args->get_ProcessFailedKind(&kind);
  if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
      kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
    // The runtime's helpers and frames' own renderers come back by themselves; a browser
    // process that ended takes every view with it, which the next start brings back.
    lv::DebugOutput(u"Browser process ended\uFF1Akind " +
                    codepage::FromUtf8(std::to_string(static_cast<int>(kind))));
    return;
  }
  int exit_code = 0;
  const page::RendererEnd end = EndOf(args, kind, &exit_code);
  lv::DebugOutput(u"Page renderer ended\uFF1A" + codepage::FromUtf8(page::RendererEndName(end)) +
                  u", exit code " + codepage::FromUtf8(std::to_string(exit_code)) + u", " +
                  peer_text::EscapeForLine(CurrentAddress()));
  if (events_.renderer_ended) events_.renderer_ended();
  const page::CrashDecision decision = crash_.OnRendererEnded(end, page::Clock::now());
  if (decision.action == page::CrashAction::kNone) return;
  covered_ = true;
  if (decision.action == page::CrashAction::kReloadSoon) {
    notice_.SetMessage(page::RendererEndedMessage(decision.action));
    SetTimer(host_, kCrashTimer, MillisecondsUntil(decision.reload_at), nullptr);
  } else {
    KillTimer(host_, kCrashTimer);
    notice_.SetMessage(page::RendererEndedMessage(decision.action), u"重新载入",
                       [this] { Reload(); });
  }
  notice_.Show(true);
  ShowView();
}

void SystemBrowser::OnCrashTimer() {
  KillTimer(host_, kCrashTimer);
  const auto now = page::Clock::now();
  if (crash_.TakeDueReload(now)) {
    ReloadMyself();
  } else if (const auto due = crash_.ReloadDueAt()) {
    // A timer may fire a little early; then it waits out the rest.
    SetTimer(host_, kCrashTimer, MillisecondsUntil(*due) + 1, nullptr);
  }
}

void SystemBrowser::ReloadMyself() {
  reloading_myself_ = true;
  Reload();
  reloading_myself_ = false;
}

void SystemBrowser::OnPageLoaded() {
  crash_.OnPageLoaded(page::Clock::now());
  Uncover();
}

void SystemBrowser::Uncover() {
  if (!covered_) return;
  covered_ = false;
  KillTimer(host_, kCrashTimer);
  notice_.Show(false);
  ShowView();
}

}  // namespace lv::win32
