// Opening an address in the user's default web browser. The embedded browser is not involved.
// Tests install their own opener to record what would have been opened.
#pragma once

#include <QString>

namespace lv {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void Open(const QString& address) = 0;
};

// Hands the address to the current opener (the system's by default). Failures are ignored:
// with no default browser nothing happens.
void OpenInDefaultBrowser(const QString& address);

// Installs an opener (nullptr restores the system's) and returns the one it replaces.
UrlOpener* SetUrlOpener(UrlOpener* opener);

}  // namespace lv
