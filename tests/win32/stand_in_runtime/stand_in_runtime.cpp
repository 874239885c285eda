// The stand-in loader's entry point and the small services its objects share.
#include <cstdio>
#include <deque>
#include <fstream>

#include "stand_in.h"

namespace lv::stand_in {
namespace {

// Carries no data: each message means that one item is waiting in Queue().
constexpr UINT kRunQueued = WM_APP + 7;

// The queue has no lock, so Later must be called on the thread whose message loop serves
// QueueWindow().
std::deque<std::function<void()>>& Queue() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

LRESULT CALLBACK QueueProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kRunQueued) return DefWindowProcW(window, message, wparam, lparam);
  if (!Queue().empty()) {
    // The item leaves the queue before it runs, because the work may itself call Later, or pump
    // messages and come back here for the next item.
    auto work = std::move(Queue().front());
    Queue().pop_front();
    work();
  }
  return 0;
}

// Made on first use and owned by the thread that makes it; queued work runs only while that thread
// dispatches messages.
HWND QueueWindow() {
  static const HWND window = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &QueueProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"LanternvaleStandInRuntime";
    RegisterClassExW(&window_class);
    return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return window;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call only measures. The length is given, so no terminator is counted: a single
  // U+00E9 gives size 2.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace

void Log(const std::wstring& line) {
  // The variable is read once, at the first line logged; without it the stream stays closed and
  // logging does nothing.
  static std::ofstream file = [] {
    char path[MAX_PATH];
    std::ofstream opened;
    if (GetEnvironmentVariableA("LV_STAND_IN_LOG", path, MAX_PATH)) {
      opened.open(path, std::ios::app | std::ios::binary);
    }
    return opened;
  }();
  if (!file.is_open()) return;
  file << Utf8(line) << '\n';
  file.flush();
}

void Later(std::function<void()> work) {
  // Pushed before the message is posted, one message per item, so work runs in the order it was
  // given and after the caller has returned to its loop.
  Queue().push_back(std::move(work));
  PostMessageW(QueueWindow(), kRunQueued, 0, 0);
}

bool OldRuntime() {
  static const bool old = [] {
    char value[8];
    return GetEnvironmentVariableA("LV_STAND_IN_OLD", value, sizeof value) > 0 && value[0] == '1';
  }();
  return old;
}

// The caller owns the result and frees it with CoTaskMemFree; it is null when the allocation
// fails.
LPWSTR Copy(const std::wstring& text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) {
    // wstring::copy writes no terminator, hence the extra character: "abc" takes 8 bytes.
    text.copy(copy, text.size());
    copy[text.size()] = L'\0';
  }
  return copy;
}

std::wstring Hex(unsigned long value) {
  wchar_t text[16];
  // An unsigned long has 32 bits on Windows, so the longest text is 0x and eight digits, which
  // fits; 255 gives 0xff.
  std::swprintf(text, 16, L"0x%lx", value);
  return text;
}

}  // namespace lv::stand_in

// The one entry point the client looks up in the loader.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR /*browser_folder*/, PCWSTR user_data_folder,
    ICoreWebView2EnvironmentOptions* /*options*/,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  lv::stand_in::Log(std::wstring(L"environment ") +
                    (user_data_folder ? user_data_folder : L"(runtime's own)"));
  // Keeps the handler alive until the queued call has been made; the Release after Invoke balances
  // it.
  handler->AddRef();
  lv::stand_in::Later([handler] {
    ICoreWebView2Environment* environment = lv::stand_in::NewEnvironment();
    handler->Invoke(S_OK, environment);
    environment->Release();
    handler->Release();
  });
  return S_OK;
}
