#pragma once

#include <string>
#include <string_view>

namespace platform {

// Android runtime permissions as the application sees them: whether the user
// has authorised one, the activity's check, and the system's request (which
// shows a dialog in front of the application and takes the focus away until
// it is answered). Main thread only.
class AndroidPermissions {
public:
    // The answers of the activity's checkSelfPermission.
    static constexpr int PermissionGranted = 0;
    static constexpr int PermissionDenied = -1;

    virtual ~AndroidPermissions() = default;

    virtual bool HasUserAuthorizedPermission(std::string_view permission) const = 0;
    virtual int CheckSelfPermission(std::string_view permission) const = 0;
    // Asks the user; the answer arrives later (it is read back with
    // HasUserAuthorizedPermission once the focus returns).
    virtual void RequestUserPermission(std::string_view permission) = 0;
};

}  // namespace platform
