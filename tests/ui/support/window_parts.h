// How the window tests reach a window's parts: by the object name the window gives each, as a
// user's tools would, not through members of the window.
#pragma once

#include <QCoreApplication>
#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QWebEngineProfile>
#include <QtGlobal>
#include <type_traits>

#include "adapters/browser_profile.h"
#include "app/support_setup.h"

namespace lvtest {

// The part of that name and type anywhere below the window (a reference, a pointer or a smart
// pointer to it); a test that names a missing part stops there.
template <typename T, typename W>
T* Part(const W& window, const char* name) {
  const QObject* object = nullptr;
  if constexpr (std::is_base_of_v<QObject, W>) {
    object = &window;
  } else {
    object = &*window;
  }
  T* part = object->template findChild<T*>(QLatin1String(name));
  if (part == nullptr) qFatal("the window has no part named %s of that type", name);
  return part;
}

// The profile the tests' windows share, made as start-up makes it (the engine started with the
// program's flags); the application object deletes it at its end, as start-up's teardown would.
inline QWebEngineProfile* Profile() {
  static QPointer<QWebEngineProfile> profile;
  if (profile.isNull()) {
    lv::app::PrepareEngineFlags(false);
    profile = lv::BrowserProfile::Make(QCoreApplication::instance());
  }
  return profile;
}

}  // namespace lvtest
