// The stand-in's frames, profile and controller. The controller paints nothing of a page: a
// child window of the parent shows the address its view holds, so that screenshots show where
// it is and that it is visible.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>
#include <wrl/client.h>

#include "stand_in.h"
#include "stand_in_args.h"
#include "stand_in_stubs.h"

namespace lv::stand_in {

using Microsoft::WRL::ComPtr;

struct Rule {
  // A "*" stays as written here, so the code that matches addresses has to treat it as any
  // address.
  std::wstring part;
  std::wstring action;
  std::wstring argument;
  bool fired = false;
};

inline std::wstring Widen(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of 0, so empty text returns early. The first call below
  // measures and the second fills, without a terminator in the count.
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// Reads the rules in file order, which is the order in which they are to fire. Without the
// variable or a readable file the list is empty.
inline std::vector<Rule> ReadRules() {
  std::vector<Rule> rules;
  char path[MAX_PATH];
  if (!GetEnvironmentVariableA("LV_STAND_IN_SCRIPT", path, MAX_PATH)) return rules;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string part, action;
    fields >> part >> action;
    std::string argument;
    // Takes the rest of the line with its inner spaces, so "shop title My page" gives "My page"
    // once the leading blank is cut.
    std::getline(fields, argument);
    const auto start = argument.find_first_not_of(' ');
    rules.push_back({Widen(part), Widen(action),
                     start == std::string::npos ? std::wstring() : Widen(argument.substr(start))});
  }
  return rules;
}

// Makes a JSON string: a"b becomes "a\"b". Quotes and backslashes are escaped and other characters
// are copied as they are, so the text should hold no control characters.
inline std::wstring Json(const std::wstring& text) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') quoted += L'\\';
    quoted += c;
  }
  return quoted + L"\"";
}

// A frame that the adapter can listen to. Navigate plays a load in it and Announce a frame nested
// in it; both call the handlers directly, so the answers are in when they return.
class Frame final : public Object<ICoreWebView2Frame7Stub> {
 public:
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) override { return *name = Copy(L""), S_OK; }
  HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                          EventRegistrationToken* token) override {
    return destroyed_.Add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) override {
    return destroyed_.Remove(token);
  }
  HRESULT STDMETHODCALLTYPE IsDestroyed(BOOL* destroyed) override {
    return *destroyed = FALSE, S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                         EventRegistrationToken* token) override {
    return starting_.Add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2FrameNavigationCompletedEventHandler* handler,
                          EventRegistrationToken* token) override {
    return completed_.Add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_FrameCreated(ICoreWebView2FrameChildFrameCreatedEventHandler* handler,
                   EventRegistrationToken* token) override {
    return created_.Add(handler, token);
  }

  void Navigate(const std::wstring& uri, UINT64 id) {
    auto* starting = new NavigationStartingArgs(uri, id);
    starting_.Raise(this, starting);
    // The answer must be read before Release, which may delete the arguments.
    const bool cancelled = starting->Cancelled();
    starting->Release();
    // "unheard" tells a load that nobody listened for from one that a handler allowed; both would
    // otherwise read "allowed".
    Log(L"starting " + uri + L" frame " + (cancelled ? L"cancelled" : L"allowed") +
        (starting_.Any() ? L"" : L" unheard"));
    // Completion is raised for a cancelled load too, with success false and OPERATION_CANCELED,
    // under the same id as the start.
    auto* completed =
        new NavigationCompletedArgs(id, !cancelled,
                                    cancelled ? COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED
                                              : COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
    completed_.Raise(this, completed);
    completed->Release();
  }
  // A frame inside this one; false when nobody listens (a runtime without nested frames).
  bool Announce(Frame* child) {
    auto* args = new FrameCreatedArgs(child);
    // Asked before raising, because a handler may remove itself while it runs.
    const bool heard = created_.Any();
    created_.Raise(this, args);
    args->Release();
    return heard;
  }

 protected:
  // Holds back the third to seventh frame interfaces. Child frames are announced through the
  // seventh, so on an old runtime nobody can subscribe to them and Announce returns false, while a
  // frame's own navigation events, which come with the second, stay available.
  bool Refuses(REFIID riid) const override {
    return OldRuntime() &&
           (IsEqualIID(riid, IID_ICoreWebView2Frame3) ||
            IsEqualIID(riid, IID_ICoreWebView2Frame4) ||
            IsEqualIID(riid, IID_ICoreWebView2Frame5) ||
            IsEqualIID(riid, IID_ICoreWebView2Frame6) || IsEqualIID(riid, IID_ICoreWebView2Frame7));
  }

 private:
  Listeners<ICoreWebView2FrameDestroyedEventHandler> destroyed_;
  Listeners<ICoreWebView2FrameNavigationStartingEventHandler> starting_;
  Listeners<ICoreWebView2FrameNavigationCompletedEventHandler> completed_;
  Listeners<ICoreWebView2FrameChildFrameCreatedEventHandler> created_;
};

class Profile final : public Object<ICoreWebView2Profile2Stub> {
 public:
  HRESULT STDMETHODCALLTYPE
  ClearBrowsingData(COREWEBVIEW2_BROWSING_DATA_KINDS kinds,
                    ICoreWebView2ClearBrowsingDataCompletedHandler* handler) override {
    // Logged at the call; the handler hears of it later, from the message loop.
    Log(L"cleared " + Hex(static_cast<unsigned long>(kinds)));
    if (handler) {
      // The caller may release its handler as soon as this call returns, so the queued task needs
      // a reference of its own, which it gives back after Invoke. A null handler is allowed and
      // means nobody waits.
      handler->AddRef();
      Later([handler] {
        handler->Invoke(S_OK);
        handler->Release();
      });
    }
    return S_OK;
  }
};

// The context-menu switch is written to the log and not kept.
class Settings final : public Object<ICoreWebView2SettingsStub> {
 public:
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) override {
    return Log(std::wstring(L"context-menus ") + (enabled ? L"1" : L"0")), S_OK;
  }
};

// Owns the visible side of a browser: a child window whose place, visibility and text follow the
// adapter's calls, and the listeners for keys.
class Controller final : public Object<ICoreWebView2ControllerStub> {
 public:
  Controller(HWND parent, ICoreWebView2* view);
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    return *visible = visible_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    visible_ = visible;
    // SW_SHOWNA shows the window without activating it, so becoming visible does not move the
    // focus.
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
    Log(std::wstring(L"visible ") + (visible ? L"1" : L"0"));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override { return *bounds = bounds_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    bounds_ = bounds;
    // Bounds are edges while MoveWindow wants a size: 10, 20, 110, 220 becomes 100 by 200 at 10,
    // 20. get_Bounds returns the rectangle as it was set.
    MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override {
    // Logged first, because SetFocus sends its messages before it returns and they may cause lines
    // of their own.
    Log(L"focus");
    SetFocus(window_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                            EventRegistrationToken* token) override {
    // Marks the point in the log from which key presses can be heard.
    Log(L"listen keys");
    return keys_.Add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    return *parent = parent_, S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
  HRESULT STDMETHODCALLTYPE Close() override;

  void Show(const std::wstring& address) { SetWindowTextW(window_, address.c_str()); }
  // Plays one full press, down and then up. Each half has its own arguments, so an answer to the
  // down event does not carry over to the up event. With no listener, key 65 logs "key 65 down
  // handled=0 browser-key=1" and the same for up.
  void Key(UINT key) {
    for (const auto kind :
         {COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP}) {
      auto* args = new KeyArgs(kind, key);
      keys_.Raise(this, args);
      Log(L"key " + std::to_wstring(key) +
          (kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN ? L" down" : L" up") + L" handled=" +
          (args->Handled() ? L"1" : L"0") + L" browser-key=" + (args->BrowserKey() ? L"1" : L"0"));
      // Comes after the log line, which still reads the answers from the arguments.
      args->Release();
    }
  }

 private:
  // Private, so a controller cannot be deleted directly or put on the stack; it goes when Release
  // drops the last reference.
  ~Controller() override;
  HWND parent_;
  HWND window_;
  RECT bounds_{};
  BOOL visible_ = FALSE;
  ICoreWebView2* view_;
  Listeners<ICoreWebView2AcceleratorKeyPressedEventHandler> keys_;
};

}  // namespace lv::stand_in
