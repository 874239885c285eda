// The tests' stand-in for the system browser's runtime: a loader library of the tests' own
// (WebView2Loader.dll) whose environment, controller, view, profile and frame objects implement
// the SDK's real interfaces, load nothing and play the pages' part from a script file. It lets
// the window tests run the shipped browser adapter under Wine, where no real runtime exists;
// it says nothing about how the real runtime behaves. Never installed or shipped.
//
// LV_STAND_IN_SCRIPT=<file>: rules, one per line, `<address part> <action> [argument...]`; a
// rule fires once, when a top-level load of an address that contains `<address part>` (`*`:
// any) has finished; the matching rules of one load fire in order, up to one that ends the page
// (navigate, crash, hang), and the rest wait for the next load. Actions: navigate <address>, frame
// <address>, nested <address> (in the last frame), message <sender> <json>, crash, hang, key
// <virtual key, decimal>, fullscreen on|off, newwindow <address>, title <text>. Lines starting with
// # are comments. LV_STAND_IN_LOG=<file>: every call the adapter made and what came of every event,
// a line each. LV_STAND_IN_OLD=1: a runtime of before the sound switch, clearing by kind, nested
// frames and the browser-key switch: those interfaces are not offered.
#pragma once

#include <WebView2.h>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace lv::stand_in {

void Log(const std::wstring& line);
// Runs `work` from the message loop, after what is queued already.
void Later(std::function<void()> work);
bool OldRuntime();
// A copy the caller frees with CoTaskMemFree, as the runtime hands out text.
LPWSTR Copy(const std::wstring& text);
std::wstring Hex(unsigned long value);

// Reference counting and QueryInterface for a stub class: it answers for the stub's whole
// chain of interfaces (`refuses` can hold some back) and IUnknown.
template <class Stub>
class Object : public Stub {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, __uuidof(IUnknown)) && (!Stub::Answers(riid) || Refuses(riid))) {
      return E_NOINTERFACE;
    }
    *object = static_cast<Stub*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Object() = default;
  virtual bool Refuses(REFIID /*riid*/) const { return false; }

 private:
  std::atomic<ULONG> references_{1};
};

// The handlers added for one event; a token is its place in the list.
template <class Handler>
class Listeners {
 public:
  ~Listeners() {
    for (Handler* handler : handlers_) {
      if (handler) handler->Release();
    }
  }
  HRESULT Add(Handler* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_INVALIDARG;
    handler->AddRef();
    handlers_.push_back(handler);
    token->value = static_cast<__int64>(handlers_.size());
    return S_OK;
  }
  HRESULT Remove(EventRegistrationToken token) {
    const auto index = static_cast<std::size_t>(token.value);
    if (index >= 1 && index <= handlers_.size() && handlers_[index - 1]) {
      handlers_[index - 1]->Release();
      handlers_[index - 1] = nullptr;
    }
    return S_OK;
  }
  bool Any() const {
    for (Handler* handler : handlers_) {
      if (handler) return true;
    }
    return false;
  }
  template <class... Args>
  void Raise(Args... args) {
    const std::vector<Handler*> now = handlers_;
    for (Handler* handler : now) {
      if (handler) handler->Invoke(args...);
    }
  }

 private:
  std::vector<Handler*> handlers_;
};

// The environment the exported entry point hands out.
ICoreWebView2Environment* NewEnvironment();

}  // namespace lv::stand_in
