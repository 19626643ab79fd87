#pragma once

// The Android runtime permissions that scanning and connecting need, asked one after another when the application
// starts, and the check the device menu runs before it opens the add-device page. Android 11 and earlier (API
// level 30 and below) need the location and the plain Bluetooth permission; Android 12 and later (31 and above)
// also need the Bluetooth admin, scan and connect permissions, which are asked only once location is granted.
// When the essential ones are granted, the phone's Bluetooth is switched on. A persistent singleton; main thread
// only.

#include <array>
#include <functional>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"

class Permissions final : public engine::Behaviour {
public:
    static constexpr int kPermissionCount{5};
    static constexpr std::array<std::string_view, kPermissionCount> PermissionNames{
        "android.permission.ACCESS_FINE_LOCATION", "android.permission.BLUETOOTH_ADMIN", "android.permission.BLUETOOTH",
        "android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"};
    // The first API level with the separate Bluetooth scan and connect permissions.
    static constexpr int kNewBluetoothPermissionsLevel{31};
    // A sequence step moves on after this many attempts with the application in front.
    static constexpr int kMaxAttempts{4};
    static constexpr std::string_view PermissionsDescKey{"AppPermissionsDesc"};

    static Permissions* instance();

    // Granted state and "the system was asked" per permission index.
    std::array<bool, kPermissionCount> permissions{};
    std::array<bool, kPermissionCount> permissionsAsked{};
    // The ask step of each index.
    std::array<std::function<void()>, kPermissionCount> actions;
    bool requestsOngoing{false};
    bool goNextRequest{false};
    // The application does not have the focus (a system dialog is in front).
    bool minimized{false};
    // Raised when the request sequence ends; its listeners are scene data.
    engine::SceneEvent<> actionAfterAskAllPermission;

    // Restarts the request sequence (also run on the component's first frame).
    void RequestAllPermissions();
    // True when every permission is granted; otherwise shows the explanation pop-up and returns false. Asks the
    // system again only for permissions that no sequence has asked for yet.
    bool PermissionCheck();
    // Switches the phone's Bluetooth adapter on; a failure inside is ignored.
    static void setBluetoothEnabled();
    // The API level; 0 when it cannot be read (the rules of level 30 and below then apply).
    static int getSDKInt();
    // Indices 1, 3 and 4 do not exist as runtime permissions at API level 30 and below.
    static bool IsGrantedByLevel(int index, int sdkInt);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    engine::Task RequestSequence();
    void BuildActions();
    void AskStep(int index);

    engine::TaskSlot sequence_;
};
