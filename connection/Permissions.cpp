/*
 * Asks for the permissions in index order from one task, which repeats the ask step of the current
 * index once a frame until it is granted or given up. OnApplicationFocus feeds that task through
 * goNextRequest, the sign that the user has closed a dialog. PermissionCheck later uses the same
 * ask step and the same flags, so what the sequence has asked for is not requested again there.
 */
#include "connection/Permissions.h"

#include <exception>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/TaskWaits.h"
#include "platform/android/BluetoothAdapter.h"
#include "platform/common/PlatformServices.h"
#include "ui/PopUpPanel.h"

namespace {
using Instance = engine::PersistentSingleton<Permissions>;

bool Authorized(std::string_view permission) {
    return platform::PlatformServices::Permissions().HasUserAuthorizedPermission(permission);
}
}  // namespace

Permissions* Permissions::instance() { return Instance::instance(); }

void Permissions::Awake() {
    if (!Instance::Claim(this)) {
        return;
    }
    BuildActions();
}

void Permissions::OnDestroy() { Instance::Release(this); }

void Permissions::Start() { RequestAllPermissions(); }

void Permissions::OnApplicationFocus(bool focused) {
    minimized = !focused;
    // The user has answered the system dialog that took the focus away.
    if (focused && requestsOngoing) {
        goNextRequest = true;
    }
}

int Permissions::getSDKInt() {
    try {
        return platform::PlatformServices::Api().SdkInt();
    } catch (const std::exception&) {
        return 0;
    }
}

bool Permissions::IsGrantedByLevel(int index, int sdkInt) {
    // At level 30 this leaves indices 0 and 2 to be asked; at level 31 it is false for all five.
    return sdkInt < kNewBluetoothPermissionsLevel && (index == 1 || index == 3 || index == 4);
}

void Permissions::BuildActions() {
    for (int i{0}; i < kPermissionCount; ++i) {
        actions[static_cast<std::size_t>(i)] = [this, i] { AskStep(i); };
    }
}

void Permissions::AskStep(int index) {
    const auto i{static_cast<std::size_t>(index)};
    // The grant is read before the request, so a yes from the user shows up only at the next call
    // for this index. The asked flag keeps the repeated calls from opening the dialog again.
    permissions[i] = Authorized(PermissionNames[i]);
    if (!permissions[i] && !permissionsAsked[i]) {
        platform::PlatformServices::Permissions().RequestUserPermission(PermissionNames[i]);
        permissionsAsked[i] = true;
    }
}

void Permissions::RequestAllPermissions() {
    if (!isActiveAndEnabled()) {
        return;
    }
    sequence_.Start(*this, RequestSequence());
}

engine::Task Permissions::RequestSequence() {
    requestsOngoing = true;
    permissions.fill(false);
    permissionsAsked.fill(false);
    BuildActions();
    int attempts{0};
    int i{0};
    while (i < kPermissionCount) {
        const auto index{static_cast<std::size_t>(i)};
        engine::Log::Error("Permission Ask: " + std::to_string(i));
        const int sdkInt{getSDKInt()};
        if (IsGrantedByLevel(i, sdkInt)) {
            permissions[index] = true;
            permissionsAsked[index] = true;
            ++i;
            continue;
        }
        // Without location the remaining four are passed over with no dialog. Marking them as
        // asked also keeps PermissionCheck from requesting them until a new sequence clears the
        // flags.
        if (sdkInt >= kNewBluetoothPermissionsLevel && i >= 1 && !permissions[0]) {
            permissions[index] = false;
            permissionsAsked[index] = true;
            ++i;
            continue;
        }
        actions[index]();
        ++attempts;
        // A refusal that the system gives without a dialog never changes the focus, so the fifth
        // attempt on an index moves on by itself. While a dialog has the focus the count goes on
        // but the step waits for the answer.
        if (attempts > kMaxAttempts && engine::Application::isFocused()) {
            goNextRequest = true;
        }
        if (!goNextRequest && !permissions[index]) {
            co_await engine::EndOfFrame();
            continue;
        }
        attempts = 0;
        ++i;
        // Cleared for each index, or the answer to one dialog would skip the next permission.
        goNextRequest = false;
        co_await engine::EndOfFrame();
    }
    // Asks the system afresh because the stored flag of index 1 may be true by API level alone.
    if (Authorized(PermissionNames[0]) && Authorized(PermissionNames[1])) {
        setBluetoothEnabled();
    }
    requestsOngoing = false;
    co_await engine::NextFrame();
    actionAfterAskAllPermission.Invoke();
}

bool Permissions::PermissionCheck() {
    const int sdkInt{getSDKInt()};
    for (int i{0}; i < kPermissionCount; ++i) {
        if (IsGrantedByLevel(i, sdkInt)) {
            continue;
        }
        AskStep(i);
        // Stops at the first missing permission, even when the ask step has just requested it, so
        // the caller has to check again after the user's answer.
        if (!permissions[static_cast<std::size_t>(i)]) {
            if (PopUpPanel* popUp = PopUpPanel::instance()) {
                popUp->ShowPopUp_OneButton({}, std::string{PermissionsDescKey}, {}, true, false);
            }
            return false;
        }
    }
    return true;
}

void Permissions::setBluetoothEnabled() {
    try {
        if (std::shared_ptr<platform::BluetoothAdapter> adapter = platform::BluetoothAdapter::Current()) {
            adapter->enable();
        }
    } catch (const std::exception&) {
        // Switching the radio on is a courtesy; the user can still do it in the system settings.
    }
}
