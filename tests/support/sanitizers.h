// Which sanitizer a test build runs under, for the tests that cannot run beside one: GCC
// names it with a macro, Clang through __has_feature.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LV_ADDRESS_SANITIZED 1
#endif
#if __has_feature(thread_sanitizer)
#define LV_THREAD_SANITIZED 1
#endif
#endif
#ifdef __SANITIZE_ADDRESS__
#define LV_ADDRESS_SANITIZED 1
#endif
#ifdef __SANITIZE_THREAD__
#define LV_THREAD_SANITIZED 1
#endif
#if defined(LV_ADDRESS_SANITIZED) || defined(LV_THREAD_SANITIZED)
#define LV_SANITIZED 1
#endif
