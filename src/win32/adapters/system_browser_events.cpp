// The runtime's events of one system browser, turned into the browser interface's.
#include <windows.h>

#include <shellapi.h>

#include "core/page/outside_address.h"
#include "core/peer_text.h"
#include "platform/debug_output.h"
#include "win32/adapters/com_handler.h"
#include "win32/adapters/page_interface.h"
#include "win32/adapters/system_browser.h"
#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

// Takes over a string the runtime allocated: the units are copied one by one, then the original is
// freed, so the caller must not touch the pointer afterwards. A null pointer, as left by a getter
// that failed, gives an empty string, and CoTaskMemFree accepts null.
std::u16string Taken(LPWSTR text) {
  std::u16string result;
  if (text) {
    for (const wchar_t* c = text; *c; ++c) result += static_cast<char16_t>(*c);
  }
  CoTaskMemFree(text);
  return result;
}

// Registers `invoke` for an event; the handler belongs to the source from then on. Handlers
// outlive nothing of ours: the browser closes its controller (which drops them all) before it
// goes, and each checks `alive` first for what the runtime still had under way.
template <class Handler, class Source, class Add, class Lambda>
void Listen(Source* source, Add add, const IID& iid, Lambda invoke) {
  auto* handler = MakeHandler<Handler>(iid, std::move(invoke));
  // The token is dropped here, so a handler cannot be removed singly; it stays until its source
  // goes.
  EventRegistrationToken token{};
  (source->*add)(handler, &token);
  // Gives up the reference held here, leaving the source's own to keep the handler.
  handler->Release();
}

}  // namespace

// Needs both view_ and controller_ in place. Call it once per view: a second call would add a
// second set of handlers, and every event would be reported twice.
void SystemBrowser::RegisterEvents() {
  // Weak on purpose: a shared copy inside a handler would keep the flag from ever expiring, and
  // the late-event checks would pass on a browser that is gone.
  std::weak_ptr<bool> alive = alive_;
  ICoreWebView2* view = view_.Get();
  Listen<ICoreWebView2NavigationStartingEventHandler>(
      view, &ICoreWebView2::add_NavigationStarting, IID_ICoreWebView2NavigationStartingEventHandler,
      [this, alive](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        // No address is asked for here; OnTopLevelCompleted reads the view's current one when the
        // load ends.
        if (!alive.expired()) ReportNavigationStarting(args, true, nullptr);
        return S_OK;
      });
  Listen<ICoreWebView2NavigationCompletedEventHandler>(
      view, &ICoreWebView2::add_NavigationCompleted,
      IID_ICoreWebView2NavigationCompletedEventHandler,
      [this, alive](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) -> HRESULT {
        if (!alive.expired()) OnTopLevelCompleted(args);
        return S_OK;
      });
  Listen<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
      view, &ICoreWebView2::add_ContainsFullScreenElementChanged,
      IID_ICoreWebView2ContainsFullScreenElementChangedEventHandler,
      [this, alive](ICoreWebView2* sender, IUnknown*) -> HRESULT {
        BOOL on = FALSE;
        // The event carries no state of its own, so the view is asked. The alive test stands first
        // because events_ is reached through this.
        if (!alive.expired() && SUCCEEDED(sender->get_ContainsFullScreenElement(&on)) &&
            events_.full_screen_requested) {
          events_.full_screen_requested(on != FALSE);
        }
        return S_OK;
      });
  Listen<ICoreWebView2ProcessFailedEventHandler>(
      view, &ICoreWebView2::add_ProcessFailed, IID_ICoreWebView2ProcessFailedEventHandler,
      [this, alive](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
        if (!alive.expired()) OnProcessFailed(args);
        return S_OK;
      });
  Listen<ICoreWebView2NewWindowRequestedEventHandler>(
      view, &ICoreWebView2::add_NewWindowRequested, IID_ICoreWebView2NewWindowRequestedEventHandler,
      [this, alive](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        if (!alive.expired()) OnNewWindow(args);
        return S_OK;
      });
  Listen<ICoreWebView2WebMessageReceivedEventHandler>(
      view, &ICoreWebView2::add_WebMessageReceived, IID_ICoreWebView2WebMessageReceivedEventHandler,
      [this, alive](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
        if (!alive.expired()) OnWebMessage(args);
        return S_OK;
      });
  // Accelerator keys are an event of the controller, not of the view.
  Listen<ICoreWebView2AcceleratorKeyPressedEventHandler>(
      controller_.Get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
      IID_ICoreWebView2AcceleratorKeyPressedEventHandler,
      [this, alive](ICoreWebView2Controller*,
                    ICoreWebView2AcceleratorKeyPressedEventArgs* args) -> HRESULT {
        if (!alive.expired()) OnKey(args);
        return S_OK;
      });

  Microsoft::WRL::ComPtr<ICoreWebView2_2> view2;
  // An older runtime lacks this interface; the query then fails and only the top page's
  // document_loaded report is lost.
  if (SUCCEEDED(view_->QueryInterface(IID_ICoreWebView2_2,
                                      reinterpret_cast<void**>(view2.GetAddressOf())))) {
    Listen<ICoreWebView2DOMContentLoadedEventHandler>(
        view2.Get(), &ICoreWebView2_2::add_DOMContentLoaded,
        IID_ICoreWebView2DOMContentLoadedEventHandler,
        [this, alive](ICoreWebView2*, ICoreWebView2DOMContentLoadedEventArgs*) -> HRESULT {
          if (!alive.expired() && events_.document_loaded) events_.document_loaded();
          return S_OK;
        });
  }
  Microsoft::WRL::ComPtr<ICoreWebView2_4> view4;
  // Without this interface no frame is ever watched and frames_ stays empty.
  if (SUCCEEDED(view_->QueryInterface(IID_ICoreWebView2_4,
                                      reinterpret_cast<void**>(view4.GetAddressOf())))) {
    Listen<ICoreWebView2FrameCreatedEventHandler>(
        view4.Get(), &ICoreWebView2_4::add_FrameCreated, IID_ICoreWebView2FrameCreatedEventHandler,
        [this, alive](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) -> HRESULT {
          Microsoft::WRL::ComPtr<ICoreWebView2Frame> frame;
          if (!alive.expired() && SUCCEEDED(args->get_Frame(&frame)) && frame) {
            WatchFrame(frame.Get());
          }
          return S_OK;
        });
  }
}

void SystemBrowser::WatchFrame(ICoreWebView2Frame* frame) {
  // A frame already in the map has its handlers; registering again would double its reports.
  if (frames_.count(frame)) return;
  WatchedFrame& watched = frames_[frame];
  // The kept reference holds the frame object alive, so its pointer, which is the map's key,
  // cannot be reused by another frame while the entry stands.
  watched.frame = frame;
  std::weak_ptr<bool> alive = alive_;
  Microsoft::WRL::ComPtr<ICoreWebView2Frame2> frame2;
  // A runtime whose frames report no navigations of their own: the frame is not followed.
  if (SUCCEEDED(frame->QueryInterface(IID_ICoreWebView2Frame2,
                                      reinterpret_cast<void**>(frame2.GetAddressOf())))) {
    Listen<ICoreWebView2FrameNavigationStartingEventHandler>(
        frame2.Get(), &ICoreWebView2Frame2::add_NavigationStarting,
        IID_ICoreWebView2FrameNavigationStartingEventHandler,
        [this, alive](ICoreWebView2Frame* sender,
                      ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
          if (alive.expired()) return S_OK;
          std::u16string address;
          const bool cancelled = ReportNavigationStarting(args, false, &address);
          // The entry is looked up afresh, as it may have been erased since the handler was
          // registered. A cancelled navigation leaves the stored address as it was.
          if (auto found = frames_.find(sender); found != frames_.end() && !cancelled) {
            found->second.address = address;
          }
          return S_OK;
        });
    Listen<ICoreWebView2FrameNavigationCompletedEventHandler>(
        frame2.Get(), &ICoreWebView2Frame2::add_NavigationCompleted,
        IID_ICoreWebView2FrameNavigationCompletedEventHandler,
        [this, alive](ICoreWebView2Frame* sender,
                      ICoreWebView2NavigationCompletedEventArgs* args) -> HRESULT {
          if (!alive.expired()) OnFrameCompleted(sender, args);
          return S_OK;
        });
  }
  Microsoft::WRL::ComPtr<ICoreWebView2Frame7> frame7;
  // Frames inside frames, where the runtime reports them.
  if (SUCCEEDED(frame->QueryInterface(IID_ICoreWebView2Frame7,
                                      reinterpret_cast<void**>(frame7.GetAddressOf())))) {
    // Each child goes through WatchFrame too, which registers this same handler on it, so nesting
    // is followed to whatever depth the runtime reports.
    Listen<ICoreWebView2FrameChildFrameCreatedEventHandler>(
        frame7.Get(), &ICoreWebView2Frame7::add_FrameCreated,
        IID_ICoreWebView2FrameChildFrameCreatedEventHandler,
        [this, alive](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) -> HRESULT {
          Microsoft::WRL::ComPtr<ICoreWebView2Frame> child;
          if (!alive.expired() && SUCCEEDED(args->get_Frame(&child)) && child) {
            WatchFrame(child.Get());
          }
          return S_OK;
        });
  }
  Listen<ICoreWebView2FrameDestroyedEventHandler>(
      frame, &ICoreWebView2Frame::add_Destroyed, IID_ICoreWebView2FrameDestroyedEventHandler,
      [this, alive](ICoreWebView2Frame* sender, IUnknown*) -> HRESULT {
        // Releases the kept frame reference as well, so the map does not grow with frames that are
        // gone.
        if (!alive.expired()) frames_.erase(sender);
        return S_OK;
      });
}

// Shared by the top page and the frames. Returns whether the navigation was cancelled; address may
// be null, and otherwise receives the target even when it was cancelled.
bool SystemBrowser::ReportNavigationStarting(ICoreWebView2NavigationStartingEventArgs* args,
                                             bool top_level, std::u16string* address) {
  LPWSTR uri = nullptr;
  args->get_Uri(&uri);
  NavigationStart start{Taken(uri), top_level, true};
  // With no listener set, nothing is cancelled.
  const bool cancel = events_.navigation_starting && events_.navigation_starting(start);
  if (cancel) {
    args->put_Cancel(TRUE);
    UINT64 id = 0;
    // The runtime still reports a completion for a cancelled navigation, and the id lets that one
    // be skipped. If 7 is cancelled, the completion of 7 finds and erases it and stops there; the
    // completion of 8 erases nothing and is reported.
    if (SUCCEEDED(args->get_NavigationId(&id))) cancelled_.insert(id);
  }
  // Moved out last, since the listener above needs the address in start.
  if (address) *address = std::move(start.address);
  return cancel;
}

void SystemBrowser::OnTopLevelCompleted(ICoreWebView2NavigationCompletedEventArgs* args) {
  UINT64 id = 0;
  if (SUCCEEDED(args->get_NavigationId(&id)) && cancelled_.erase(id)) return;
  BOOL success = FALSE;
  args->get_IsSuccess(&success);
  // Stays unknown if the getter fails, so a failed load still reports its address below.
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  args->get_WebErrorStatus(&status);
  // Comes before the listeners are told, so the crash schedule and the cover are already settled
  // when they act.
  if (success) OnPageLoaded();
  // A navigation that another replaced reached nothing; a page that failed shows the
  // runtime's error page at its address.
  if (success || status != COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) {
    if (events_.address_reached) events_.address_reached(CurrentAddress());
  }
  // Sent for replaced navigations too. With success false and OPERATION_CANCELED, only
  // load_finished(false) goes out; with another error, address_reached goes first.
  if (events_.load_finished) events_.load_finished(success != FALSE);
}

// Success is not looked at: a frame whose load failed reports its address and document like one
// that loaded.
void SystemBrowser::OnFrameCompleted(ICoreWebView2Frame* frame,
                                     ICoreWebView2NavigationCompletedEventArgs* args) {
  UINT64 id = 0;
  if (SUCCEEDED(args->get_NavigationId(&id)) && cancelled_.erase(id)) return;
  const auto found = frames_.find(frame);
  // The address is empty when no uncancelled start has been seen for this frame.
  if (found != frames_.end() && !found->second.address.empty() && events_.address_reached) {
    events_.address_reached(found->second.address);
  }
  if (events_.document_loaded) events_.document_loaded();
}

void SystemBrowser::OnKey(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
  UINT key = 0;
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
  args->get_KeyEventKind(&kind);
  args->get_VirtualKey(&key);
  args->get_PhysicalKeyStatus(&status);
  // The system kinds are keys pressed with Alt held, so both forms of release must be tested.
  const bool released = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP ||
                        kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
  // WasKeyDown is also set on a release, hence the first test. Holding a key gives repeat false,
  // then true for each further press, and its release gives repeat false with released true.
  const bool repeat = !released && status.WasKeyDown;
  // A key the listener takes is marked handled, so neither the page nor the runtime acts on it.
  if (events_.key_pressed && events_.key_pressed(key, repeat, released)) {
    args->put_Handled(TRUE);
    return;
  }
  if (key != VK_F5) return;
  // The browser's own F5 never reloads: only the window's does, through key_pressed.
  Microsoft::WRL::ComPtr<ICoreWebView2AcceleratorKeyPressedEventArgs2> args2;
  if (SUCCEEDED(args->QueryInterface(IID_ICoreWebView2AcceleratorKeyPressedEventArgs2,
                                     reinterpret_cast<void**>(args2.GetAddressOf())))) {
    // Only the runtime's own reload is turned off; the page still receives the key.
    args2->put_IsBrowserAcceleratorKeyEnabled(FALSE);
  } else {
    // Without the newer interface the key can only be swallowed whole, so the page does not see it
    // either.
    args->put_Handled(TRUE);
  }
}

void SystemBrowser::OnNewWindow(ICoreWebView2NewWindowRequestedEventArgs* args) {
  // No window of the browser's own: a web address goes to the default browser, anything else
  // nowhere.
  args->put_Handled(TRUE);
  LPWSTR uri = nullptr;
  args->get_Uri(&uri);
  const std::u16string address = Taken(uri);
  // ShellExecuteW opens whatever a string names, including files and programs, so the address is
  // tested before it gets there.
  if (page::IsWebAddress(address)) {
    ShellExecuteW(host_, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  } else {
    // The address comes from the page, so it is escaped to keep the debug output to one line.
    lv::DebugOutput(u"New window refused\uFF1A" + peer_text::EscapeForLine(address));
  }
}

void SystemBrowser::OnWebMessage(ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR source = nullptr;
  LPWSTR json = nullptr;
  args->get_Source(&source);
  // The address of the document that posted the message, passed along so that the listener can
  // tell who is speaking.
  const std::u16string sender = Taken(source);
  // Read as JSON whatever the page posted, so a plain string hi arrives with its quotes, as "hi".
  args->get_WebMessageAsJson(&json);
  const std::u16string message = Taken(json);
  if (events_.page_message) {
    events_.page_message(sender, message);
  } else {
    RefuseWithoutInterface(*this, message);
  }
}

}  // namespace lv::win32
