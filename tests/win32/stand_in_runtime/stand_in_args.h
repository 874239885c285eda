// The stand-in runtime's event arguments: what each event tells, and what the handler answers
// (cancel, handled, the browser's own key) kept for the stand-in to act on and log.
#pragma once

#include <string>
#include <wrl/client.h>

#include "stand_in.h"
#include "stand_in_stubs.h"

namespace lv::stand_in {

// Like the other argument classes here, it is made with new and starts with one reference, which
// the raiser releases once it has read the answer. Getters write through the caller's pointer
// without a null check and return S_OK; text goes out as a fresh copy that the caller frees.
class NavigationStartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgsStub> {
 public:
  // The id is chosen by the raiser, which passes the same one to the completion so that a handler
  // can pair the two.
  NavigationStartingArgs(std::wstring uri, UINT64 id) : uri_(std::move(uri)), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = Copy(uri_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    return *value = FALSE, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override { return *value = FALSE, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return *cancel = cancel_, S_OK; }
  // With several handlers the last one to write decides, since they all share this object.
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return cancel_ = cancel, S_OK; }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return *id = id_, S_OK; }
  // Meaningful after the event has been raised, when the handlers have answered. Any non-zero BOOL
  // counts as cancelled.
  bool Cancelled() const { return cancel_ != FALSE; }

 private:
  std::wstring uri_;
  UINT64 id_;
  BOOL cancel_ = FALSE;
};

// Success and status are stored as given and not checked against each other, so the raiser must
// pass a matching pair: Frame::Navigate sends false with OPERATION_CANCELED for a cancelled load.
class NavigationCompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgsStub> {
 public:
  NavigationCompletedArgs(UINT64 id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status)
      : id_(id), success_(success), status_(status) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override {
    return *value = success_ ? TRUE : FALSE, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override {
    return *value = status_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return *id = id_, S_OK; }

 private:
  UINT64 id_;
  bool success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

// Carries nothing but the id, by which a handler finds the navigation it belongs to.
class ContentLoadedArgs final : public Object<ICoreWebView2DOMContentLoadedEventArgsStub> {
 public:
  explicit ContentLoadedArgs(UINT64 id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return *id = id_, S_OK; }

 private:
  UINT64 id_;
};

class WebMessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgsStub> {
 public:
  // The json must already be JSON text, as it is handed out unchanged: a plain string message
  // needs its quotes in it, which Json in stand_in_objects.h adds.
  WebMessageArgs(std::wstring source, std::wstring json)
      : source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    return *source = Copy(source_), S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    return *json = Copy(json_), S_OK;
  }

 private:
  std::wstring source_;
  std::wstring json_;
};

// One object serves both the first interface, with the failure kind, and the second, which adds
// reason and exit code.
class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs2Stub> {
 public:
  ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind,
                    COREWEBVIEW2_PROCESS_FAILED_REASON reason, int exit_code)
      : kind_(kind), reason_(reason), exit_code_(exit_code) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    return *kind = kind_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason) override {
    return *reason = reason_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ExitCode(int* exit_code) override {
    return *exit_code = exit_code_, S_OK;
  }

 protected:
  // QueryInterface asks this after the stub has recognised the interface. For an old runtime just
  // the second interface is held back, so a handler still learns the kind but must do without
  // reason and exit code.
  bool Refuses(REFIID riid) const override {
    return OldRuntime() && IsEqualIID(riid, IID_ICoreWebView2ProcessFailedEventArgs2);
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
  COREWEBVIEW2_PROCESS_FAILED_REASON reason_;
  int exit_code_;
};

// One key event, down or up, with two separate answers: whether the handler took the key, and
// whether the browser may still use it as its own shortcut. Setting one does not change the other.
class KeyArgs final : public Object<ICoreWebView2AcceleratorKeyPressedEventArgs2Stub> {
 public:
  KeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key) : kind_(kind), key_(key) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override {
    return *kind = kind_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override { return *key = key_, S_OK; }
  // The low word of a key message's lParam is the repeat count, so 1 agrees with the RepeatCount
  // given below.
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) override { return *lparam = 1, S_OK; }
  HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override {
    *status = {};
    status->RepeatCount = 1;
    // Follows the event kind, so a handler that looks at the status instead of the kind reaches
    // the same result.
    status->IsKeyReleased = kind_ == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    return *handled = handled_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return handled_ = handled, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsBrowserAcceleratorKeyEnabled(BOOL* value) override {
    return *value = browser_key_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsBrowserAcceleratorKeyEnabled(BOOL value) override {
    return browser_key_ = value, S_OK;
  }
  bool Handled() const { return handled_ != FALSE; }
  bool BrowserKey() const { return browser_key_ != FALSE; }

 protected:
  // Without the second interface a handler cannot reach the browser-key switch, so BrowserKey
  // stays true on an old runtime.
  bool Refuses(REFIID riid) const override {
    return OldRuntime() && IsEqualIID(riid, IID_ICoreWebView2AcceleratorKeyPressedEventArgs2);
  }

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT key_;
  BOOL handled_ = FALSE;
  // Starts enabled, so a false BrowserKey means that a handler switched it off.
  BOOL browser_key_ = TRUE;
};

// Told as user-initiated, unlike the navigations above, so a handler that turns away windows the
// user did not ask for lets this one through to its other checks.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgsStub> {
 public:
  explicit NewWindowArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = Copy(uri_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    return *handled = handled_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return handled_ = handled, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    return *value = TRUE, S_OK;
  }
  // Read after the event was raised; false also when no handler was there to answer.
  bool Handled() const { return handled_ != FALSE; }

 private:
  std::wstring uri_;
  BOOL handled_ = FALSE;
};

// Holds its own reference to the frame, so the frame lives at least as long as the arguments do.
class FrameCreatedArgs final : public Object<ICoreWebView2FrameCreatedEventArgsStub> {
 public:
  explicit FrameCreatedArgs(ICoreWebView2Frame* frame) : frame_(frame) {}
  // Adds a reference for the caller, who must release it, as COM asks of returned interfaces. The
  // frame must not be null, since it is used without a check.
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** frame) override {
    *frame = frame_.Get();
    (*frame)->AddRef();
    return S_OK;
  }

 private:
  Microsoft::WRL::ComPtr<ICoreWebView2Frame> frame_;
};

}  // namespace lv::stand_in
