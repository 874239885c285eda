/*
 * Plays a browser in a child window that loads nothing. Calls are logged, and those that a page
 * would answer queue a task, which a posted message runs from the window procedure. Navigate
 * raises the load events in order and then picks rules from the script that all browsers of the
 * process share; a rule is acted on from the queue or from a timer and may navigate again. The
 * queue, the timers, the address and the title belong to one browser. The window class must be
 * registered before the first browser is built, which the factory function at the end does.
 */
#include "scripted/scripted_browser.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "win32/adapters/wide_text.h"

namespace lv::win32::testing {
namespace {

constexpr wchar_t kClassName[] = L"LanternvaleScriptedBrowser";
// The message carries no data; the work itself waits in tasks_.
constexpr UINT kRunTasks = WM_APP + 40;
// A delayed rule's timer id is this base plus the rule's index in the script: rule 3 runs on timer
// 103, and the WM_TIMER case subtracts the base again.
constexpr UINT_PTR kDelayTimerBase = 100;

// Gives an empty string for a variable that is unset, empty or too long. For a value that does not
// fit, the system returns the size it needs, which is 2048 or more, so the upper test keeps the
// unfilled buffer from being read; 2047 characters still fit.
std::wstring Environment(const wchar_t* name) {
  wchar_t value[2048];
  const DWORD length = GetEnvironmentVariableW(name, value, 2048);
  return length > 0 && length < 2048 ? std::wstring(value, length) : std::wstring();
}

std::string Utf8(std::u16string_view text) {
  // WideCharToMultiByte fails on a length of 0, so empty text must not reach it. The first call
  // below measures, the second fills; with the length given, no terminator is counted.
  if (text.empty()) return {};
  const std::wstring wide = Wide(text);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::u16string Utf16(std::string_view utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  // Copies unit by unit, which keeps surrogate pairs whole because wchar_t is 16 bits on Windows.
  return {wide.begin(), wide.end()};
}

// One line of the script: when a top-level load of an address holding `part` has finished
// (and `delay_ms` more have passed), the page does `action` once. Of several rules with the same
// part, each load takes the next one.
struct Rule {
  std::u16string part;
  unsigned delay_ms = 0;
  std::string action;
  std::u16string argument;
  // Set when a load picks the rule, not when its action runs, so a rule waiting on its timer
  // cannot be picked a second time.
  bool fired = false;
};

// "<part>[@<ms>] <action> [argument...]" per line; # starts a comment. Actions: navigate,
// frame, title, fullscreen on|off, crash, message <sender> <json>, and nothing (a load at which
// the page does nothing, so that the next rule waits for the next load).
std::vector<Rule> ReadScript() {
  std::vector<Rule> rules;
  const std::wstring path = Environment(L"LV_SCRIPTED_BROWSER");
  if (path.empty()) return rules;
  std::ifstream file(path.c_str());
  std::string line;
  while (std::getline(file, line)) {
    // A carriage return left at the end would otherwise become part of the action or argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string part;
    Rule rule;
    words >> part >> rule.action;
    // The last '@' divides part from delay: "a@b@250" gives the part "a@b" and 250 ms. Because of
    // this, a part that itself holds an '@' needs a delay after it, as std::stoul throws on text
    // that is no number.
    if (const auto at = part.rfind('@'); at != std::string::npos) {
      rule.delay_ms = static_cast<unsigned>(std::stoul(part.substr(at + 1)));
      part.resize(at);
    }
    // An empty part is found in every address, so Matches needs no special case for "*". The delay
    // is already cut off here, so "*@500" works too.
    rule.part = part == "*" ? std::u16string() : Utf16(part);
    std::string rest;
    // Only the blanks before the argument are skipped; those inside it stay, so "title My page"
    // gives "My page". Without an argument the read fails and rest stays empty.
    std::getline(words >> std::ws, rest);
    rule.argument = Utf16(rest);
    rules.push_back(std::move(rule));
  }
  return rules;
}

// The script is the pages', not a window's: a rule fires once whichever browser loads its page.
std::vector<Rule>& Script() {
  // Read at the first call and never resized afterwards, which is why timers and queued tasks can
  // refer to a rule by its index.
  static std::vector<Rule> rules = ReadScript();
  return rules;
}

class ScriptedBrowser final : public Browser {
 public:
  ScriptedBrowser(HWND parent, const BrowserEvents& events) : events_(events) {
    wchar_t name[64] = L"";
    // The class name of the top-level window begins each log line, so that lines of browsers in
    // different kinds of window can be told apart.
    GetClassNameW(GetAncestor(parent, GA_ROOT), name, 64);
    owner_ = Utf8(std::u16string(name, name + wcslen(name)));
    // The last argument brings this object to WindowProc with WM_NCCREATE. Without WS_VISIBLE the
    // window stays hidden until SetVisible.
    window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, 10,
                              10, parent, nullptr, GetModuleHandleW(nullptr), this);
  }
  ~ScriptedBrowser() override {
    // The window's teardown reached its browser (a process killed from outside logs nothing).
    Log("closed", u"");
    // If the parent's destruction already took the window, WM_NCDESTROY has set window_ to null
    // and there is nothing left to destroy.
    if (window_) DestroyWindow(window_);
  }

  // WM_NCCREATE stores the object with the window, and later messages find it there. WM_NCCREATE
  // itself must still reach DefWindowProcW, or creation would fail. Messages sent during creation
  // arrive before window_ is assigned, so Handle works with the window it is passed.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* self =
          static_cast<ScriptedBrowser*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ScriptedBrowser*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message != WM_NCCREATE) return self->Handle(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void Open(std::u16string_view address) override {
    Log("open", address);
    // A javascript: address is logged and goes no further: it raises no events and leaves the
    // current address as it was.
    if (address.substr(0, 11) == u"javascript:") return;
    // The address is copied because the view may no longer be valid when the task runs.
    Later([this, target = std::u16string(address)] { Navigate(target, true); });
  }
  void Blank() override {
    Log("blank", u"");
    Later([this] { Navigate(u"about:blank", true); });
  }
  void Stop() override { Log("stop", u""); }
  void Reload() override {
    Log("reload", current_);
    // The address is taken when Reload is called, not when the task runs.
    Later([this, target = current_] { Navigate(target, true); });
  }
  std::u16string CurrentAddress() const override { return current_; }
  void RunScript(std::u16string_view script) override { Log("script", script); }
  void RequestDocumentTitle(std::function<void(const std::u16string&)> done) override {
    // title_ is read when the task runs, so a navigation queued earlier has already set it.
    Later([this, done = std::move(done)] { done(title_); });
  }
  void SetMuted(bool muted) override { Log("muted", muted ? u"1" : u"0"); }
  void SetContextMenus(bool enabled) override { Log("context-menus", enabled ? u"1" : u"0"); }
  void LeavePageFullScreen() override {
    Log("leave-full-screen", u"");
    Later([this] { Report("full-screen", u"0", events_.full_screen_requested, false); });
  }
  void ClearCacheKeepingCookies(
      std::function<void(bool ok, const std::u16string& why)> done) override {
    Log("clear-cache", u"");
    Later([done = std::move(done)] { done(true, {}); });
  }
  void PostPageMessage(std::u16string_view json) override { Log("post", json); }
  void SetPlace(const RECT& place) override {
    // MoveWindow wants a size, not edges: a place of 10, 20, 110, 220 becomes 100 by 200 and is
    // logged as "10 20 100 200".
    MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    Log("place", Utf16(std::to_string(place.left) + " " + std::to_string(place.top) + " " +
                       std::to_string(place.right - place.left) + " " +
                       std::to_string(place.bottom - place.top)));
  }
  void SetVisible(bool visible) override {
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
    Log("visible", visible ? u"1" : u"0");
  }
  void Focus() override {
    SetFocus(window_);
    Log("focus", u"");
  }

 private:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case kRunTasks: RunTasks(); return 0;
      case WM_TIMER: {
        // A Windows timer repeats until killed; a rule must act once.
        KillTimer(window, wparam);
        // An id below the base wraps to a huge unsigned index, which the size test then turns
        // away.
        const std::size_t index = wparam - kDelayTimerBase;
        if (index < Script().size() && delayed_.count(index) != 0) {
          delayed_.erase(index);
          Act(Script()[index]);
        }
        return 0;
      }
      case WM_PAINT: Paint(window); return 0;
      case WM_LBUTTONDOWN: SetFocus(window); return 0;
      // Asks for all keys, so that dialog key handling does not take Tab or the arrows first.
      case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
      case WM_NCDESTROY: window_ = nullptr; break;
      default: break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void Paint(HWND window) const {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH backdrop = CreateSolidBrush(RGB(24, 40, 64));
    FillRect(dc, &client, backdrop);
    DeleteObject(backdrop);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(230, 230, 230));
    const std::wstring text = Wide(u"[scripted page] " + current_ + u"  " + title_);
    RECT place = client;
    InflateRect(&place, -12, -12);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_WORDBREAK);
    EndPaint(window, &paint);
  }

  // The browser's events arrive later than the call that caused them, as a real one's do.
  void Later(std::function<void()> task) {
    // Each task posts its own message, but the first to arrive empties the queue and the others
    // find nothing to do. Tasks capture this; those still waiting are dropped with the queue when
    // the browser goes.
    tasks_.push_back(std::move(task));
    PostMessageW(window_, kRunTasks, 0, 0);
  }
  void RunTasks() {
    while (!tasks_.empty()) {
      // Taken off the queue before it runs, so a task that queues more or lets messages through
      // cannot be run twice. Tasks added meanwhile run in the same loop.
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      task();
    }
  }

  // Raises starting, reached, document-loaded and, for a top-level load, load-finished. A
  // cancelled load stops after the first: address, title and rules stay untouched.
  void Navigate(const std::u16string& address, bool top_level) {
    bool cancelled = false;
    if (events_.navigation_starting) {
      cancelled = events_.navigation_starting(NavigationStart{address, top_level, true});
    }
    Log("starting",
        address + (top_level ? u" top" : u" frame") + (cancelled ? u" cancelled" : u""));
    if (cancelled) return;
    if (top_level) {
      // Set before the reached event, so a handler that asks for CurrentAddress gets the new one.
      current_ = address;
      title_.clear();
      // The title is the page's as soon as it is there.
      for (Rule& rule : Script()) {
        if (!rule.fired && rule.action == "title" && Matches(rule, address)) {
          rule.fired = true;
          title_ = rule.argument;
        }
      }
      if (window_) InvalidateRect(window_, nullptr, TRUE);
    }
    Report("reached", address, events_.address_reached, address);
    Report("document-loaded", u"", events_.document_loaded);
    // A frame's load ends here: it reports no load-finished and uses up no rules.
    if (!top_level) return;
    Report("load-finished", u"1", events_.load_finished, true);
    // Of the rules written for the same address part, one a load: the next one waits for the
    // page's next load (a second hand-off after a return, say).
    std::vector<std::u16string> parts_taken;
    for (std::size_t index = 0; index < Script().size(); ++index) {
      Rule& rule = Script()[index];
      if (rule.fired || rule.action == "title" || !Matches(rule, address)) continue;
      // With the rules "shop navigate x", "shop crash" and "* nothing", a first load of an address
      // holding "shop" takes the first and third; "shop crash" waits for the next such load. Parts
      // are compared as text, so different parts that match the same address do not hold each
      // other back.
      if (std::find(parts_taken.begin(), parts_taken.end(), rule.part) != parts_taken.end()) {
        continue;
      }
      parts_taken.push_back(rule.part);
      rule.fired = true;
      if (rule.delay_ms > 0) {
        delayed_[index] = true;
        SetTimer(window_, kDelayTimerBase + index, rule.delay_ms, nullptr);
      } else {
        // Even without a delay the action is queued, so it runs after this load has returned to
        // the task loop. Pages that navigate to each other therefore do not nest calls.
        Later([this, index] { Act(Script()[index]); });
      }
    }
  }

  static bool Matches(const Rule& rule, const std::u16string& address) {
    return rule.part.empty() || address.find(rule.part) != std::u16string::npos;
  }

  void Act(const Rule& rule) {
    Log("script-action", Utf16(rule.action) + u" " + rule.argument);
    if (rule.action == "navigate") {
      Navigate(rule.argument, true);
    } else if (rule.action == "frame") {
      Navigate(rule.argument, false);
    } else if (rule.action == "fullscreen") {
      Report("full-screen", rule.argument, events_.full_screen_requested, rule.argument == u"on");
    } else if (rule.action == "crash") {
      Report("renderer-ended", u"", events_.renderer_ended);
    } else if (rule.action == "message") {
      const auto space = rule.argument.find(u' ');
      // Splits at the first space, so the JSON may hold spaces: `sender {"k": 1}` gives "sender"
      // and `{"k": 1}`. Without a space the whole argument is the sender and the text is empty.
      const std::u16string sender = rule.argument.substr(0, space);
      const std::u16string text =
          space == std::u16string::npos ? std::u16string() : rule.argument.substr(space + 1);
      Report("page-message", rule.argument, events_.page_message, sender, text);
    } else if (rule.action != "nothing") {
      // A misspelt action would pass for "nothing": say so where the test reads.
      Log("script-unknown-action", Utf16(rule.action));
    }
  }

  // Logs before calling the handler, so the event's line stands ahead of the lines that the
  // handler causes. An event without a handler is still logged.
  template <typename Event, typename... Arguments>
  void Report(const char* what, std::u16string_view text, const Event& event,
              Arguments&&... arguments) {
    Log(what, text);
    if (event) event(std::forward<Arguments>(arguments)...);
  }

  void Log(const char* what, std::u16string_view text) const {
    static const std::wstring path = Environment(L"LV_SCRIPTED_BROWSER_LOG");
    if (path.empty()) return;
    // Opened and closed for each line, so the line is in the file when Log returns and several
    // browsers can append to the same file. Binary mode keeps the line end a bare "\n".
    if (FILE* file = _wfopen(path.c_str(), L"ab")) {
      const std::string line = owner_ + " " + what + (text.empty() ? "" : " ") + Utf8(text) + "\n";
      std::fwrite(line.data(), 1, line.size(), file);
      std::fclose(file);
    }
  }

  // A reference, so the events must outlive the browser.
  const BrowserEvents& events_;
  std::string owner_;
  HWND window_ = nullptr;
  std::u16string current_;
  std::u16string title_;
  std::deque<std::function<void()>> tasks_;
  // Script indexes whose timers run in this browser; only the keys count.
  std::map<std::size_t, bool> delayed_;
};

}  // namespace

BrowserFactory ScriptedBrowsers() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &ScriptedBrowser::WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  // Must come before the first browser is built. On a second call the registration fails because
  // the name is taken, and the first one stays in force.
  RegisterClassExW(&window_class);
  return [](HWND parent, const BrowserEvents& events) -> std::unique_ptr<Browser> {
    return std::make_unique<ScriptedBrowser>(parent, events);
  };
}

}  // namespace lv::win32::testing
