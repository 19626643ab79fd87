/*
 * Answers permission checks from a map of recorded answers and plays the system dialog as a queue.
 * A request waits until BeginFrame opens it, and Answer closes it and records the result; one
 * dialog is open at a time, so the next waits for a later BeginFrame. Grant mode passes checks
 * without the map, while Deny mode records a refusal at once and opens no dialog.
 */
#include "platform/android/DesktopPermissions.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace platform {

DesktopPermissions::DesktopPermissions(PermissionMode mode) : mode_{mode} {}

bool DesktopPermissions::HasUserAuthorizedPermission(std::string_view permission) const {
    if (mode_ == PermissionMode::Grant) {
        return true;
    }
    const auto it = granted_.find(permission);
    return it != granted_.end() && it->second;
}

int DesktopPermissions::CheckSelfPermission(std::string_view permission) const {
    return HasUserAuthorizedPermission(permission) ? PermissionGranted : PermissionDenied;
}

void DesktopPermissions::RequestUserPermission(std::string_view permission) {
    if (HasUserAuthorizedPermission(permission)) {
        return;
    }
    // A repeated request is dropped while the first is open or waiting, so one answer settles
    // both.
    const bool alreadyWaiting{std::find(waiting_.begin(), waiting_.end(), permission) != waiting_.end()};
    if ((open_ && *open_ == permission) || alreadyWaiting) {
        return;
    }
    engine::Log::Info(std::string{"Permission requested: "}.append(permission));
    if (mode_ == PermissionMode::Deny) {
        engine::Log::Info(std::string{"Permission denied: "}.append(permission));
        granted_[std::string{permission}] = false;
        return;
    }
    waiting_.emplace_back(permission);
}

void DesktopPermissions::BeginFrame() {
    if (open_ || waiting_.empty()) {
        return;
    }
    open_ = std::move(waiting_.front());
    waiting_.pop_front();
    if (dialogListener_) {
        dialogListener_(true);
    }
}

std::optional<std::string> DesktopPermissions::OpenDialog() const { return open_; }

bool DesktopPermissions::Answer(bool allow) {
    if (!open_) {
        return false;
    }
    const std::string permission = std::move(*open_);
    // Closed and recorded before the listener runs, so a listener that reads the state sees no
    // open dialog and the new answer.
    open_.reset();
    granted_[permission] = allow;
    engine::Log::Info(std::string{allow ? "Permission granted: " : "Permission denied: "}.append(permission));
    if (dialogListener_) {
        dialogListener_(false);
    }
    return true;
}

void DesktopPermissions::SetGranted(std::string_view permission, bool granted) {
    granted_[std::string{permission}] = granted;
}

std::string DesktopPermissions::ShortName(std::string_view permission) {
    const auto dot = permission.rfind('.');
    // "a.b.CAMERA" gives "CAMERA"; a name without a dot is returned whole.
    return std::string{dot == std::string_view::npos ? permission : permission.substr(dot + 1)};
}

}  // namespace platform
