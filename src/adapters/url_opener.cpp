/*
 * Sends each address through one replaceable opener; null selects the system's, so handing
 * SetUrlOpener its own earlier result restores the former state.
 */
#include "adapters/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace lv {
namespace {

class SystemUrlOpener final : public UrlOpener {
 public:
  void Open(const QString& address) override {
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
  }
};

SystemUrlOpener system_opener;
// Borrowed, not owned: an installed opener must outlive its use here.
UrlOpener* current_opener = nullptr;

}  // namespace

void OpenInDefaultBrowser(const QString& address) {
  (current_opener ? current_opener : &system_opener)->Open(address);
}

UrlOpener* SetUrlOpener(UrlOpener* opener) {
  UrlOpener* previous = current_opener;
  current_opener = opener;
  return previous;
}

}  // namespace lv
