/*
 * Extracts a band address from a code's text and compares it with scanned addresses, trimming
 * blanks on both sides.
 */
#include "connection/QRScannerPayload.h"

#include "runtime/Strings.h"

std::optional<std::string> QRScannerPayload::AddressOf(std::string_view text) {
    std::string withoutSlashes;
    withoutSlashes.reserve(text.size());
    for (const char c : text) {
        if (c != '/') {
            withoutSlashes.push_back(c);
        }
    }
    // "x/kv02/AB" becomes "xkv02AB" and yields "AB".
    const std::size_t marker{withoutSlashes.rfind(kMarker)};
    if (marker == std::string::npos) {
        return std::nullopt;
    }
    std::string address{runtime::Trim(std::string_view{withoutSlashes}.substr(marker + kMarker.size()))};
    if (address.empty()) {
        return std::nullopt;
    }
    return address;
}

bool QRScannerPayload::Matches(std::string_view scannedAddress, std::string_view codeAddress) {
    const std::string scanned{runtime::Trim(scannedAddress)};
    const std::string code{runtime::Trim(codeAddress)};
    if (code.empty() || !scanned.starts_with(code)) {
        return false;
    }
    // The prefix must end where the address ends or at "_": code "AB" matches "AB" and "AB_7" but
    // not "ABC".
    return scanned.size() == code.size() || scanned[code.size()] == '_';
}
