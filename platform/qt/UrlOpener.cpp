/*
 * Sends link addresses to an installed opener when one is set, otherwise to a function-local
 * opener that hands them to QDesktopServices.
 */
#include "UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class CDesktopUrlOpener : public CUrlOpener {
public:
  bool Open(const std::string& url) override {
    // StrictMode leaves a malformed address invalid, so openUrl reports failure instead of opening
    // a guess.
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
  }
};

CUrlOpener* g_installedUrlOpener = nullptr;

}  // namespace

CUrlOpener& GetUrlOpener() {
  static CDesktopUrlOpener desktop;
  return g_installedUrlOpener ? *g_installedUrlOpener : desktop;
}

void SetUrlOpener(CUrlOpener* opener) { g_installedUrlOpener = opener; }
