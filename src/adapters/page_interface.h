// The page interface of one window: who may call (the publisher's top-level pages, decided in
// the logic) and what a call does (the control protocol's own reading of the command of the
// same meaning). Both windows wire their browser through it; each supplies its own actions.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/page/page_access.h"
#include "core/protocol/control_protocol.h"

namespace lv {

class WebBrowser;

struct PageInterfaceWiring {
  page::Window window = page::Window::kLauncher;
  page::PublisherHosts hosts;
  // The game window: the origin the publisher's start page handed over, if it did.
  std::function<std::optional<page::Origin>()> granted_game_origin;
  // The number of clients of the window's control server (none while it is stopped).
  std::function<std::size_t()> client_count;
  // The actions, as the window's control server carries them out; `handing_document` is the
  // calling page's address (a hand-off it asks for is its own).
  std::function<void(const std::u16string& address, const QString& handing_document)> jump_to;
  std::function<void(protocol::BalloonRequest balloon)> show_tip;
};

// Installs the interface on the browser's page.
void InstallPageInterface(WebBrowser& browser, PageInterfaceWiring wiring);

// The publisher's hosts from the build's settings; `start_page_host` as the launcher was given it.
page::PublisherHosts BuildPublisherHosts(const QString& start_page_host);

}  // namespace lv
