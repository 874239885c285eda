// The system browser's runtime as the program shares it: the loader library from beside the
// program, and one browser environment (one browser process, one profile folder) for every
// window. Made on the first browser's request, on the windows' thread.
#pragma once

#include <WebView2.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wrl/client.h>

namespace lv::win32 {

class BrowserEnvironment : public std::enable_shared_from_this<BrowserEnvironment> {
 public:
  // `environment` is null when the runtime cannot start; why is in the debug output then.
  using Ready = std::function<void(ICoreWebView2Environment* environment)>;

  BrowserEnvironment() = default;
  ~BrowserEnvironment();
  BrowserEnvironment(const BrowserEnvironment&) = delete;
  BrowserEnvironment& operator=(const BrowserEnvironment&) = delete;

  // Calls `ready` once the environment is there or has failed: later, from the windows' message
  // loop, never from inside this call (a failure found at once is handed over the same way).
  void WhenReady(Ready ready);

 private:
  enum class State { kNotStarted, kStarting, kReady, kFailed };

  void Start();
  void Finish(HRESULT result, ICoreWebView2Environment* environment, const std::u16string& why);
  void Deliver();

  State state_ = State::kNotStarted;
  HMODULE loader_ = nullptr;
  // Held for the program's life: the profile folder is this client's while it runs.
  HANDLE folder_lock_ = INVALID_HANDLE_VALUE;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  std::vector<Ready> waiting_;
};

}  // namespace lv::win32
