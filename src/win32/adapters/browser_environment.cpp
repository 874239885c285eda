#include "win32/adapters/browser_environment.h"

#include <cstdio>
#include <shlobj.h>
#include <string>
#include <utility>

#include "platform/debug_output.h"
#include "win32/adapters/com_handler.h"
#include "win32/adapters/run_later.h"

namespace lv::win32 {
namespace {

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);

// The local application data folder's identifier, held here: the import library's copy of the
// known folders' identifiers clashes with the accessibility library's at link time.
constexpr KNOWNFOLDERID kLocalAppData = {
    0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};

// Profile folders tried in turn: a client that is already running holds the first.
constexpr int kProfileFolders = 9;

std::u16string Narrow(const std::wstring& text) { return {text.begin(), text.end()}; }

std::u16string Hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return {text, text + std::char_traits<char>::length(text)};
}

std::u16string Decimal(DWORD number) {
  const std::string text = std::to_string(number);
  return {text.begin(), text.end()};
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring LocalApplicationData() {
  PWSTR folder = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(kLocalAppData, 0, nullptr, &folder))) result = folder;
  CoTaskMemFree(folder);
  return result;
}

// The browser's profile folder of this client: ...\Lanternvale\browser, or the next free one
// when another client runs (two browser processes cannot share a profile with other options,
// and one client's exit must not take the other's pages). Empty when there is no local
// application data folder: the runtime then keeps its own beside the program.
std::wstring TakeProfileFolder(HANDLE& lock) {
  const std::wstring base = LocalApplicationData();
  if (base.empty()) return {};
  for (int index = 1; index <= kProfileFolders; ++index) {
    std::wstring folder = base + L"\\Lanternvale\\browser";
    if (index > 1) folder += L"-" + std::to_wstring(index);
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // Open without sharing while this client lives; the next client finds it taken.
    lock =
        CreateFileW((folder + L"\\client.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock != INVALID_HANDLE_VALUE) return folder;
  }
  return {};
}

}  // namespace

BrowserEnvironment::~BrowserEnvironment() {
  environment_.Reset();
  if (folder_lock_ != INVALID_HANDLE_VALUE) CloseHandle(folder_lock_);
  // The loader stays: the runtime's objects may still call into it while they go.
}

void BrowserEnvironment::WhenReady(Ready ready) {
  waiting_.push_back(std::move(ready));
  if (state_ == State::kNotStarted) {
    Start();
  } else if (state_ != State::kStarting) {
    RunLater([self = shared_from_this()] { self->Deliver(); });
  }
}

void BrowserEnvironment::Start() {
  state_ = State::kStarting;
  const std::wstring loader_path = ProgramFolder() + L"WebView2Loader.dll";
  loader_ = LoadLibraryW(loader_path.c_str());
  if (!loader_) {
    const DWORD error = GetLastError();
    Finish(HRESULT_FROM_WIN32(error), nullptr,
           u"Browser: the loader " + Narrow(loader_path) + u" did not load (error " +
               Decimal(error) + u")");
    return;
  }
  auto create = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(loader_, "CreateCoreWebView2EnvironmentWithOptions")));
  if (!create) {
    const DWORD error = GetLastError();
    Finish(HRESULT_FROM_WIN32(error), nullptr,
           u"Browser: the loader has no environment call (error " + Decimal(error) + u")");
    return;
  }
  const std::wstring folder = TakeProfileFolder(folder_lock_);
  std::weak_ptr<BrowserEnvironment> weak = shared_from_this();
  auto* done = MakeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [weak](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        if (auto self = weak.lock()) {
          self->Finish(result, environment,
                       u"Browser: the runtime did not start (" + Hex(result) + u")");
        }
        return S_OK;
      });
  const HRESULT started = create(nullptr, folder.empty() ? nullptr : folder.c_str(), nullptr, done);
  done->Release();
  // A runtime that is not installed is often told at once instead of through the handler.
  if (FAILED(started) && state_ == State::kStarting) {
    Finish(started, nullptr, u"Browser: the runtime did not start (" + Hex(started) + u")");
  }
}

void BrowserEnvironment::Finish(HRESULT result, ICoreWebView2Environment* environment,
                                const std::u16string& why) {
  if (state_ != State::kStarting) return;
  if (SUCCEEDED(result) && environment) {
    environment_ = environment;
    state_ = State::kReady;
  } else {
    state_ = State::kFailed;
    lv::DebugOutput(why);
  }
  RunLater([self = shared_from_this()] { self->Deliver(); });
}

void BrowserEnvironment::Deliver() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& ready : waiting) ready(state_ == State::kReady ? environment_.Get() : nullptr);
}

}  // namespace lv::win32
