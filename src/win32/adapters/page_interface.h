// The page interface of one window of the Windows shell: the same face as the Qt shell's
// (window.lanternvale with ready, check, jumpTo, showTip, echo), the same judge of who may call
// (the publisher's top-level pages, decided in the logic) and the same reading of each call (the
// control protocol's own). This browser has no script world of the program's own: every
// script of the top-level document can post on its message channel, so each message is judged
// on its own, by the address of the document that the browser says sent it, at the moment it
// arrives. The windows hand their browser's page_message to OnPageMessage.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/page/page_access.h"
#include "core/protocol/control_protocol.h"
#include "win32/adapters/browser.h"

namespace lv::win32 {

struct PageInterfaceWiring {
  page::Window window = page::Window::kLauncher;
  page::PublisherHosts hosts;
  // The game window: the origin the publisher's start page handed over, if it did.
  std::function<std::optional<page::Origin>()> granted_game_origin;
  // The number of clients of the window's control server (none while it is stopped).
  std::function<std::size_t()> client_count;
  // The actions, as the window's control server carries them out; `handing_document` is the
  // calling page's address (a hand-off it asks for is its own).
  std::function<void(const std::u16string& address, const std::u16string& handing_document)>
      jump_to;
  std::function<void(protocol::BalloonRequest balloon)> show_tip;
};

class PageInterface {
 public:
  explicit PageInterface(PageInterfaceWiring wiring);
  ~PageInterface();
  PageInterface(const PageInterface&) = delete;
  PageInterface& operator=(const PageInterface&) = delete;

  // One message of the top-level document's channel: `sender` is the sending document's
  // address as the browser reports it. Answers, where there is an answer, through `browser`.
  void OnPageMessage(Browser& browser, const std::u16string& sender, std::u16string_view message);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// What the page of a window without an interface is told: every call fails.
void RefuseWithoutInterface(Browser& browser, std::u16string_view message);

// The publisher's hosts from the build's settings; `start_page_host` as the launcher has it.
page::PublisherHosts BuildPublisherHosts(std::string_view start_page_host);

// The script that gives the top-level document of a web page its interface; the system browser
// adds it to every document it creates.
std::u16string_view PageInterfaceScript();

}  // namespace lv::win32
