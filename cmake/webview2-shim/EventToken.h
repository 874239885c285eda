// The browser SDK's header asks for "EventToken.h"; MinGW-w64 ships the same header as
// <eventtoken.h>, and file names are case-sensitive where we build.
#pragma once
#include <eventtoken.h>
