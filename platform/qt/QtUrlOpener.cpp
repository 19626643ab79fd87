/*
 * Hands a web address to the desktop after two checks, its kind and then its strict syntax; a
 * refusal at either is logged and returns false, as does a desktop that cannot open it.
 */
#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>
#include <string>

#include "engine/core/Log.h"

namespace platform {

bool QtUrlOpener::OpenUrl(std::string_view address) {
    if (!IsWebAddress(address)) {
        LogRefused(address);
        return false;
    }
    // The size is passed along because a string_view need not end in a null character. StrictMode
    // makes a malformed address invalid where the default mode would try to repair it.
    const QUrl url{QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode};
    if (!url.isValid()) {
        LogRefused(address);
        return false;
    }
    engine::Log::Info(std::string{"Opening address "}.append(address));
    if (!QDesktopServices::openUrl(url)) {
        engine::Log::Warning(std::string{"No browser could open "}.append(address));
        return false;
    }
    return true;
}

}  // namespace platform
