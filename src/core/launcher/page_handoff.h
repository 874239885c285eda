// The launcher's reading of a completed navigation: the first blank page becomes the dark
// loading page, and two kinds of address hand the player over to the game window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lv::launcher {

// Run in this order on the first completed blank page.
inline constexpr std::u16string_view kLoadingPageScripts[] = {
    u"document.write('<p align=\"center\"><font color=\"#cccccc\">loading……</font></p>')",
    u"document.body.style.backgroundColor='#0e0905';",
    u"document.body.scroll='no';",
};

// The hand-off scheme "client://loadgame|" without its first letter; the game address starts
// after the 18 bytes of the whole scheme.
inline constexpr std::string_view kHandOffMarker = "lient://loadgame|";
inline constexpr std::size_t kHandOffPrefixBytes = 18;

// The line a refused hand-off writes: its prefix, then the game address (escaped, cut).
inline constexpr std::u16string_view kHandOffRefusedPrefix = u"Hand-off refused\uFF1A";
std::u16string HandOffRefusedLine(std::u16string_view game_address);

enum class NavigationAction { kNone, kStyleLoadingPage, kHandOff };

struct NavigationDecision {
  NavigationAction action = NavigationAction::kNone;
  // The address for the game window (hand-off only); may be empty.
  std::u16string game_address;
  friend bool operator==(const NavigationDecision&, const NavigationDecision&) = default;
};

// Decides on the address of a completed navigation. The tests run on the address in code page
// 936 with byte positions, as the publisher's pages were written against; the game address is
// converted back through the same code page. start_page_host is the host (and port) of the
// start page, whose "/index" page is the second kind of hand-off.
NavigationDecision DecideAddressReached(std::u16string_view url, bool is_first_blank_page,
                                        std::string_view start_page_host);

// What the launcher does around a completed navigation, as calls the window supplies.
struct LauncherPageSteps {
  std::function<void(std::u16string_view script)> run_script;
  std::function<void()> stop_server;
  std::function<void(std::u16string_view address)> navigate;
  std::function<void()> stop_browser;
  std::function<void()> hide_launcher;
  std::function<void(const std::u16string& game_address)> start_game;
  std::function<std::u16string()> current_address;
  std::function<void(const std::u16string& text)> set_address_box;
  std::function<void(const std::u16string& line)> write_line;
};

// The whole navigation-complete handler: styling (which ends the handler and clears the
// flag), or the hand-off steps in their order, then the address box takes the browser's
// current address. The game window gets the game address as OpenedGameAddress gives it (a
// web address typed without its scheme becomes its http address); a hand-off whose game
// address is no web address (script, a local file, data, a browser page) does not happen: one
// line says so and the launcher stays as it is.
void OnAddressReached(std::u16string_view url, bool& is_first_blank_page,
                      std::string_view start_page_host, const LauncherPageSteps& steps);

}  // namespace lv::launcher
