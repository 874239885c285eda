// The stand-in's view: loads nothing, reports each navigation as the runtime does (starting,
// then content loaded and completed, unless cancelled) and plays the script's rules after each
// top-level load. Also the controller's and the environment's calls that need the view.
#include <memory>

#include "stand_in_objects.h"

namespace lv::stand_in {
namespace {

// Navigations and rules run from the queue through Soon, so a caller gets its result before any
// event is raised. A null controller_ means closed, and work still queued then is dropped.
class View final : public Object<ICoreWebView2_13Stub> {
 public:
  // Each view reads its own rules, so what has fired is remembered per view. Attach takes over the
  // reference that new gives, without adding one.
  View() : rules_(ReadRules()) {
    profile_.Attach(new Profile);
    settings_.Attach(new Settings);
  }

  // A plain pointer, not a counted one: the controller holds a reference to the view, and a
  // counted pointer back would keep both alive for good. The controller sets it in its constructor
  // and clears it in Close.
  void Attach(Controller* controller) { controller_ = controller; }
  void Detach() { controller_ = nullptr; }

  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    if (!uri) return E_INVALIDARG;
    // Copied, since the caller's string need not outlive this call while the navigation runs
    // later.
    const std::wstring address = uri;
    Log(L"navigate " + address);
    Soon([this, address] { StartTopLevel(address); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return *uri = Copy(source_), S_OK; }
  HRESULT STDMETHODCALLTYPE Stop() override { return Log(L"stop"), S_OK; }
  HRESULT STDMETHODCALLTYPE Reload() override {
    Log(L"reload");
    // source_ is read when the work runs, not now: a Reload right after a Navigate loads the new
    // address, provided that navigation was not cancelled.
    Soon([this] { StartTopLevel(source_); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    const std::wstring text = script ? script : L"";
    Log(L"script " + text);
    if (handler) {
      // No script is run. Only the exact text document.title gets a real answer, the title as it
      // is at the time of the call; anything else yields null.
      const std::wstring result = text == L"document.title" ? Json(title_) : L"null";
      handler->AddRef();
      Soon([handler, result] {
        handler->Invoke(S_OK, result.c_str());
        handler->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    const std::wstring text = script ? script : L"";
    // Both pieces must occur in the script for it to be logged as the page interface; the script
    // is neither kept nor run.
    const bool face = text.find(L"window.chrome.webview") != std::wstring::npos &&
                      text.find(L"'lanternvale'") != std::wstring::npos;
    Log(std::wstring(L"document-script ") + (face ? L"page-interface" : L"other"));
    if (handler) {
      handler->AddRef();
      Soon([handler] {
        handler->Invoke(S_OK, L"1");
        handler->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    return Log(std::wstring(L"posted ") + (json ? json : L"")), S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override {
    return *value = full_screen_ ? TRUE : FALSE, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override {
    return *title = Copy(title_), S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL* value) override { return *value = muted_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) override {
    muted_ = value;
    return Log(std::wstring(L"muted ") + (value ? L"1" : L"0")), S_OK;
  }
  // The caller gets a reference of its own and must release it.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = settings_.Get();
    (*settings)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override {
    *profile = profile_.Get();
    (*profile)->AddRef();
    return S_OK;
  }

// Defines the add and remove pair of one event over its listener list. The name also becomes the
// log text: NavigationStarting logs "listen NavigationStarting".
#define LV_STAND_IN_EVENT(Name, Handler, member)                                                   \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventRegistrationToken* token) override { \
    Log(L"listen " L## #Name);                                                                     \
    return member.Add(handler, token);                                                             \
  }                                                                                                \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken token) override {                 \
    return member.Remove(token);                                                                   \
  }
  LV_STAND_IN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, starting_)
  LV_STAND_IN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, completed_)
  LV_STAND_IN_EVENT(DOMContentLoaded, ICoreWebView2DOMContentLoadedEventHandler, content_loaded_)
  LV_STAND_IN_EVENT(ContainsFullScreenElementChanged,
                    ICoreWebView2ContainsFullScreenElementChangedEventHandler, full_screen_changed_)
  LV_STAND_IN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_)
  LV_STAND_IN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_)
  LV_STAND_IN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, web_message_)
  LV_STAND_IN_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler, frame_created_)
#undef LV_STAND_IN_EVENT

 protected:
  // With the old runtime simulated, names the interfaces from ICoreWebView2_5 to ICoreWebView2_13
  // as refused; lower ones are not in the list.
  bool Refuses(REFIID riid) const override {
    if (!OldRuntime()) return false;
    const IID* newer[] = {&IID_ICoreWebView2_5,  &IID_ICoreWebView2_6,  &IID_ICoreWebView2_7,
                          &IID_ICoreWebView2_8,  &IID_ICoreWebView2_9,  &IID_ICoreWebView2_10,
                          &IID_ICoreWebView2_11, &IID_ICoreWebView2_12, &IID_ICoreWebView2_13};
    for (const IID* iid : newer) {
      if (IsEqualIID(riid, *iid)) return true;
    }
    return false;
  }

 private:
  // Later, while the view lives and its controller is open.
  void Soon(std::function<void()> work) {
    // The reference is taken now, not when the work starts, so that the view outlives its place in
    // the queue even if the controller lets go of it meanwhile.
    AddRef();
    Later([this, work = std::move(work)] {
      // Tested when the work's turn comes, since a Close may have happened in between. Release
      // comes last because it may destroy the view.
      if (controller_) work();
      Release();
    });
  }

  void StartTopLevel(const std::wstring& uri) {
    // One id ties together the starting, content loaded and completed events of a load; the first
    // id is 1.
    const UINT64 id = ++next_id_;
    auto* starting = new NavigationStartingArgs(uri, id);
    starting_.Raise(this, starting);
    // Listeners decide during Raise, so the answer is read after it and before the arguments are
    // released.
    const bool cancelled = starting->Cancelled();
    starting->Release();
    Log(L"starting " + uri + L" top " + (cancelled ? L"cancelled" : L"allowed"));
    // A cancelled navigation leaves source_ and the shown address as they were, but still gets its
    // completed event, marked as failed.
    if (!cancelled) {
      source_ = uri;
      // Checked again, because a listener of the starting event may have closed the controller.
      if (controller_) controller_->Show(uri);
      auto* loaded = new ContentLoadedArgs(id);
      content_loaded_.Raise(this, loaded);
      loaded->Release();
    }
    auto* completed =
        new NavigationCompletedArgs(id, !cancelled,
                                    cancelled ? COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED
                                              : COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
    completed_.Raise(this, completed);
    completed->Release();
    if (cancelled) return;
    Log(L"loaded " + uri);
    // Rules are tried in order after an allowed load, and each acts at most once per view. The
    // part * fits every address; otherwise it must occur somewhere in it, so "login" fits an
    // address ending in "/login?x=1".
    for (Rule& rule : rules_) {
      if (rule.fired || (rule.part != L"*" && uri.find(rule.part) == std::wstring::npos)) continue;
      // Marked before Act, so that a listener which pumps messages and starts another load cannot
      // make the same rule act twice.
      rule.fired = true;
      Act(rule);
      // The page is gone or going: the next rules wait for the next load.
      if (rule.action == L"navigate" || rule.action == L"crash" || rule.action == L"hang") break;
    }
  }

  void Act(const Rule& rule) {
    const std::wstring& argument = rule.argument;
    if (rule.action == L"navigate") {
      // Queued rather than called directly: the present load finishes its rule loop before the
      // next one starts.
      Soon([this, argument] { StartTopLevel(argument); });
    } else if (rule.action == L"frame" || rule.action == L"nested") {
      ComPtr<Frame> frame;
      frame.Attach(new Frame);
      bool heard;
      // A nested frame is announced to the latest frame, or to the view when there is none. The
      // rules frame, nested, nested thus build a chain three deep.
      if (rule.action == L"frame" || !last_frame_) {
        auto* args = new FrameCreatedArgs(frame.Get());
        // Asked before Raise, as a listener may remove itself while it is being called.
        heard = frame_created_.Any();
        frame_created_.Raise(this, args);
        args->Release();
      } else {
        heard = last_frame_->Announce(frame.Get());
      }
      Log(L"frame-created " + rule.action + (heard ? L"" : L" unheard"));
      // The frame navigates only after it was announced, so that a listener can first register for
      // the frame's own events. Its id comes from the view's counter and never equals that of a
      // top-level load.
      frame->Navigate(argument, ++next_id_);
      // Frames are only added here, never removed, so each lives at least as long as the view.
      frames_.push_back(frame);
      last_frame_ = frame;
    } else if (rule.action == L"message") {
      // The sender ends at the first space and the rest, further spaces included, is the message:
      // `page {"a": 1}` gives `page` and `{"a": 1}`. Without a space the whole argument is the
      // sender and the message is empty.
      const auto space = argument.find(L' ');
      const std::wstring sender = argument.substr(0, space);
      const std::wstring json = space == std::wstring::npos ? L"" : argument.substr(space + 1);
      auto* args = new WebMessageArgs(sender, json);
      web_message_.Raise(this, args);
      args->Release();
      Log(L"message from " + sender);
    } else if (rule.action == L"crash" || rule.action == L"hang") {
      const bool crash = rule.action == L"crash";
      auto* args = new ProcessFailedArgs(
          crash ? COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED
                : COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE,
          crash ? COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED
                : COREWEBVIEW2_PROCESS_FAILED_REASON_UNRESPONSIVE,
          crash ? -1073741819 : 0);
      // Logged before the event, so this line precedes whatever the listeners cause to be logged.
      Log(L"renderer " + rule.action);
      process_failed_.Raise(this, args);
      args->Release();
    } else if (rule.action == L"key") {
      // The argument is a decimal key code: "27" sends 27, and text that is no number sends 0.
      if (controller_) controller_->Key(static_cast<UINT>(_wtoi(argument.c_str())));
    } else if (rule.action == L"fullscreen") {
      // Set before the event, which carries no arguments: a listener has to ask
      // get_ContainsFullScreenElement and must find the new state. Anything but "on" means off.
      full_screen_ = argument == L"on";
      full_screen_changed_.Raise(this, static_cast<IUnknown*>(nullptr));
      Log(L"fullscreen " + argument);
    } else if (rule.action == L"newwindow") {
      auto* args = new NewWindowArgs(argument);
      new_window_.Raise(this, args);
      // Handled is read after the listeners ran and before the arguments are released. No window
      // is opened either way.
      Log(L"newwindow " + argument + L" handled=" + (args->Handled() ? L"1" : L"0"));
      args->Release();
    } else if (rule.action == L"title") {
      // Raises no event; the new title shows up in get_DocumentTitle and in the answer to
      // document.title.
      title_ = argument;
    } else {
      Log(L"unknown action " + rule.action);
    }
  }

  std::vector<Rule> rules_;
  ComPtr<Profile> profile_;
  ComPtr<Settings> settings_;
  Controller* controller_ = nullptr;
  std::wstring source_;
  std::wstring title_;
  // Shared by top-level loads and frames.
  UINT64 next_id_ = 0;
  bool full_screen_ = false;
  BOOL muted_ = FALSE;
  std::vector<ComPtr<Frame>> frames_;
  // The frame that the next nested rule is announced to.
  ComPtr<Frame> last_frame_;
  Listeners<ICoreWebView2NavigationStartingEventHandler> starting_;
  Listeners<ICoreWebView2NavigationCompletedEventHandler> completed_;
  Listeners<ICoreWebView2DOMContentLoadedEventHandler> content_loaded_;
  Listeners<ICoreWebView2ContainsFullScreenElementChangedEventHandler> full_screen_changed_;
  Listeners<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  Listeners<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Listeners<ICoreWebView2WebMessageReceivedEventHandler> web_message_;
  Listeners<ICoreWebView2FrameCreatedEventHandler> frame_created_;
};

class Environment final : public Object<ICoreWebView2EnvironmentStub> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    if (!handler) return E_INVALIDARG;
    Log(L"controller");
    handler->AddRef();
    // Later, not a counted call like the view's Soon: the work uses only parent and handler, so
    // the environment may be gone by then.
    Later([parent, handler] {
      // The new view's first reference passes to the controller, which gives it back in Close.
      auto* controller = new Controller(parent, new View);
      handler->Invoke(S_OK, controller);
      // Drops the creator's reference; a handler that wants to keep the controller must have added
      // its own during Invoke.
      controller->Release();
      handler->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    return *version = Copy(L"stand-in"), S_OK;
  }
};

}  // namespace

Controller::Controller(HWND parent, ICoreWebView2* view) : parent_(parent), view_(view) {
  window_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_CENTERIMAGE, 0, 0, 10, 10,
                            parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The cast holds only if the view passed in is a View, as the environment's is. Until this call
  // the view drops its queued work.
  static_cast<View*>(view_)->Attach(this);
}

Controller::~Controller() {
  // view_ is null once closed, so an explicit Close is not repeated here.
  if (view_) Close();
}

HRESULT STDMETHODCALLTYPE Controller::get_CoreWebView2(ICoreWebView2** view) {
  if (!view_) return E_FAIL;
  *view = view_;
  view_->AddRef();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::Close() {
  if (!view_) return S_OK;
  Log(L"close");
  // Queued work may keep the view alive past the Release below, so it must first forget this
  // controller, or that work would use a dangling pointer.
  static_cast<View*>(view_)->Detach();
  view_->Release();
  view_ = nullptr;
  DestroyWindow(window_);
  return S_OK;
}

// The caller owns the one reference to the result.
ICoreWebView2Environment* NewEnvironment() { return new Environment; }

}  // namespace lv::stand_in
