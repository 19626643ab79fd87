#pragma once

#include <string_view>

// The text keys of the pop-ups the app shows, written once for every screen that shows them. Each is passed to
// PopUpPanel as the message (or title); the dialog looks it up in the current language.
struct PopUpKeys {
    // The message of a request that gives none.
    static constexpr std::string_view PleaseWait{"Popup_PleaseWait"};
    // Two buttons: OK quits the app, cancel hides the dialog.
    static constexpr std::string_view Quit{"Popup_Quit"};
    static constexpr std::string_view DeviceCheck{"Popup_DeviceCheck"};
    static constexpr std::string_view ConnectToKelvara{"Popup_ConnectToKelvara"};
    // One button that does not hide the dialog.
    static constexpr std::string_view KelvaraDisconnected{"Popup_KelvaraDisconnected"};
    static constexpr std::string_view RequestTimeout{"Popup_RequestTimeout"};
    static constexpr std::string_view KVnotConnected{"Popup_KVnotConnected"};
    static constexpr std::string_view ExitDashboard{"Popup_ExitDashboard"};
    // The caller replaces "_" in the localized text by the limit in minutes.
    static constexpr std::string_view TimeLimitReached{"Popup_TimeLimitReached"};
    static constexpr std::string_view UnpairKelvaraTitle{"UI_UnpairKelvaraTitle"};
    static constexpr std::string_view UnpairKelvaraConfirm{"UI_UnpairKelvaraConfirm"};
    // Texts the caller localizes first (the QR texts joined with blank lines).
    static constexpr std::string_view BluetoothCompatibilityDesc{"BluetoothCompatibilityDesc"};
    static constexpr std::string_view AppPermissionsDesc{"AppPermissionsDesc"};
    static constexpr std::string_view QRPermissionPopup1{"UI_QRPermissionPopup1"};
    static constexpr std::string_view QRPermissionPopup2{"UI_QRPermissionPopup2"};
    static constexpr std::string_view QRPermissionPopup3{"UI_QRPermissionPopup3"};
    static constexpr std::string_view QRPermissionPopup4{"UI_QRPermissionPopup4"};
};
