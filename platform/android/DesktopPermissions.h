#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/android/AndroidPermissions.h"

namespace platform {

// How the desktop stand-in answers permission requests (--permissions).
enum class PermissionMode {
    // Every request opens the dialog; a person or the automation driver answers.
    Ask,
    // Every request is refused at once without a dialog, as for a permission
    // the user has refused for good.
    Deny,
    // Every permission is granted from the start.
    Grant,
};

// The desktop's permission system. Requests wait in order; the host opens the
// dialog for the first one at the start of a frame (a real dialog, too, comes
// up after the request call has returned) and draws it over the application.
// The dialog's opening and closing is reported so that the host can take the
// focus away and give it back. Main thread only.
class DesktopPermissions final : public AndroidPermissions {
public:
    explicit DesktopPermissions(PermissionMode mode = PermissionMode::Ask);

    bool HasUserAuthorizedPermission(std::string_view permission) const override;
    int CheckSelfPermission(std::string_view permission) const override;
    void RequestUserPermission(std::string_view permission) override;

    // Called by the host at the start of every frame: opens the dialog for the
    // first waiting request when none is open.
    void BeginFrame();
    // The permission the open dialog asks for, if a dialog is open.
    std::optional<std::string> OpenDialog() const;
    // Answers the open dialog; false when none is open.
    bool Answer(bool allow);
    // Told true when a dialog opens and false when it closes.
    void SetDialogListener(std::function<void(bool open)> listener) { dialogListener_ = std::move(listener); }

    PermissionMode Mode() const { return mode_; }
    // Sets a permission's state directly (tests, and a person's settings page).
    void SetGranted(std::string_view permission, bool granted);

    // The short name a dialog shows: "android.permission.CAMERA" -> "CAMERA".
    static std::string ShortName(std::string_view permission);

private:
    PermissionMode mode_;
    std::map<std::string, bool, std::less<>> granted_;
    std::deque<std::string> waiting_;
    std::optional<std::string> open_;
    std::function<void(bool)> dialogListener_;
};

}  // namespace platform
