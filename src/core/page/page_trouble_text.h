// What the player reads over a page that died or did not load, in the client's language.
#pragma once

#include <string>

#include "core/page/page_recovery.h"

namespace lv::page {

// Why the publisher was not reached, from the engine's error domain and number: the usual
// network failures by name, anything else as the engine's own error name with its number.
std::u16string NetworkFailureReason(int domain, int code, std::u16string_view engine_text);

// The message over a page whose renderer ended: reloading by itself, or waiting for the player.
std::u16string RendererEndedMessage(CrashAction action);

// The line under a network failure's reason: the retry's countdown, or nothing more when none
// is pending (the window is hidden, or the failure is no network one).
std::u16string RetryCountdown(std::optional<long long> seconds_left);

}  // namespace lv::page
