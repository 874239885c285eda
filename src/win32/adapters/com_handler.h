// A COM object for one callback of the system browser (an event handler or a completion
// handler): reference-counted, answering for its own interface and IUnknown, with an Invoke that
// calls a function of ours. The browser SDK's own helpers for this are not available to MinGW.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <unknwn.h>
#include <utility>

#include "win32/adapters/exception_box.h"

namespace lv::win32 {

namespace com_handler_detail {

template <class Interface, class Signature>
class Handler;

template <class Interface, class... Args>
class Handler<Interface, void(Args...)> final : public Interface {
 public:
  Handler(const IID& iid, std::function<HRESULT(Args...)> invoke)
      : iid_(iid), invoke_(std::move(invoke)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown's identifier from the compiler: the import library's copy clashes with the
    // accessibility library's.
    if (IsEqualIID(riid, iid_) || IsEqualIID(riid, __uuidof(IUnknown))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    // Nothing may escape into the browser's own code: a window's failure in an event is
    // reported as everywhere else, and the browser goes on.
    try {
      return invoke_(args...);
    } catch (...) {
      ShowExceptionBox(nullptr, CurrentExceptionText());
      return S_OK;
    }
  }

 private:
  const IID& iid_;
  std::function<HRESULT(Args...)> invoke_;
  std::atomic<ULONG> references_{1};
};

// The parameter list of a lambda's call operator.
template <class Member>
struct CallOf;
template <class Lambda, class Result, class... Args>
struct CallOf<Result (Lambda::*)(Args...) const> {
  using Signature = void(Args...);
};

}  // namespace com_handler_detail

// A new handler with one reference, which the caller owns (hand it to the browser, then
// Release it). `invoke` takes exactly the arguments of Interface::Invoke and returns an HRESULT.
template <class Interface, class Lambda>
Interface* MakeHandler(const IID& iid, Lambda invoke) {
  using Signature = typename com_handler_detail::CallOf<decltype(&Lambda::operator())>::Signature;
  return new com_handler_detail::Handler<Interface, Signature>(iid, std::move(invoke));
}

}  // namespace lv::win32
