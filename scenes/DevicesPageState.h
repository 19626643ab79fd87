#pragma once

// Keeps the devices page's look in step with what it shows: the Bluetooth status (picture and word) and the empty
// state, in which only the add panel shows, centred, with one line of help, while no saved card is listed. Lives
// on the devices page; main thread only.

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"

class KelvaraMenu;

class DevicesPageState final : public engine::Behaviour {
public:
    static constexpr const char* kBluetoothOnKey{"UI_BluetoothOn"};
    static constexpr const char* kBluetoothOffKey{"UI_BluetoothOff"};

    // Scene data.
    engine::WeakRef<engine::Behaviour> menu;
    engine::WeakRef<engine::GameObject> savedSection;
    engine::WeakRef<engine::GameObject> emptyHelp;
    // The add panel and the places it takes beside the list and alone.
    engine::WeakRef<engine::RectTransform> addPanel;
    engine::Vector2 besideAnchorMin{};
    engine::Vector2 besideAnchorMax{};
    engine::Vector2 aloneAnchorMin{};
    engine::Vector2 aloneAnchorMax{};
    engine::WeakRef<engine::Image> bluetoothIcon;
    engine::WeakRef<engine::Text> bluetoothText;

    bool IsEmpty() const { return empty_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The status word is looked up again in the new language.
    void Relabel() { shownBluetooth_ = -1; }
    void ShowEmpty(bool empty);
    void ShowBluetooth(bool on);

    int shownEmpty_{-1};
    int shownBluetooth_{-1};
    bool empty_{false};
    bool subscribed_{false};
};
