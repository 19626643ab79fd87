#pragma once

// One card of a device list on the devices screen: a saved headband in the saved list, or a headband the scan
// found in the scanned list of the add-device page. It shows the headband's name and connection status, the date
// and time of its last connection and a close button that forgets the headband. When a connection to its
// headband starts, its connection update waits for the headband's identity, derives the short ID shown to the
// user and stores the headband in the saved list with the date and time of the connection. Cards are made from
// the menu's templates and destroyed when it rebuilds its lists; the menu and others hold them weakly. Main
// thread only.

#include <memory>
#include <string>

#include "connection/KelvaraProperty.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Image.h"
#include "engine/gui/Sprite.h"
#include "engine/gui/Text.h"
#include "localization/Language.h"
#include "ui/UIObject.h"

class DeviceButton final : public engine::Behaviour {
public:
    enum class ConnectionStatus {
        INACTIVE = 0,
        NOTCONNECTED = 1,
        CONNECTING = 2,
        CONNECTED = 3,
    };

    static constexpr float EXPANDED_HEIGHT{160.0F};
    static constexpr float COLLAPSED_HEIGHT{55.0F};
    static constexpr float kExpandPauseSeconds{0.2F};
    static constexpr float kExpandSeconds{0.4F};
    static constexpr float kIdPollSeconds{0.15F};

    static constexpr const char* kTitleKey{"UI_Kelvara"};
    static constexpr const char* kProductKey{"UI_TalvikKelvara"};
    static constexpr const char* kConnectedKey{"UI_Connected"};
    static constexpr const char* kNotConnectedKey{"UI_NotConnected"};
    static constexpr const char* kConnectingKey{"UI_Connecting"};
    static constexpr const char* kUnpairTitleKey{"UI_UnpairKelvaraTitle"};
    static constexpr const char* kUnpairConfirmKey{"UI_UnpairKelvaraConfirm"};
    static constexpr const char* kDatePattern{"MM | dd | yyyy"};
    static constexpr const char* kTimePattern{"HH : mm : ss"};
    static constexpr const char* kOpenedState{"Opened"};
    static constexpr const char* kClosedState{"Closed"};

    // Scene data.
    engine::WeakRef<engine::Text> deviceName;
    engine::WeakRef<engine::Image> connectionStatusUI;
    engine::WeakRef<engine::Text> connectionStatusText;
    engine::Sprite oneDotSprite;
    engine::Sprite multipleDotSprite;
    // The details area (an animated panel) shown while the card is expanded.
    engine::WeakRef<engine::GameObject> connectionStatusObject;
    engine::WeakRef<engine::Button> button;
    // Forgets the headband; its animator has the states "Opened" and "Closed".
    engine::WeakRef<engine::Button> closeButton;
    engine::WeakRef<engine::Text> dateSavedUI;
    engine::WeakRef<engine::Text> timeSavedUI;
    // The separator shown while the details are collapsed.
    engine::WeakRef<UIObject> line;
    engine::WeakRef<engine::GameObject> kv1;
    engine::WeakRef<engine::GameObject> kv2;
    // The card's two heights in layout units; a screen whose type needs more room sets larger ones.
    float expandedHeight{EXPANDED_HEIGHT};
    float collapsedHeight{COLLAPSED_HEIGHT};

    // Run-time state.
    ConnectionStatus connectionStatus{ConnectionStatus::INACTIVE};
    bool isConnected{false};
    bool isRemembered{false};
    std::string address;
    std::string kvType;
    std::string id;
    std::string shortenedId;
    std::string dateSaved;
    std::string timeSaved;
    bool isDetected{false};
    bool uiExpanded{false};
    bool isSavingConnection{false};
    Language lang{Language::NONE};

    bool IsSavingConnection() const { return isSavingConnection; }
    bool IsRecentlyConnected() const { return recentlyConnected_; }

    void SetAddress(const std::string& value);
    const std::string& GetAddress() const { return address; }
    const std::string& GetKVType() const { return kvType; }
    const std::string& GetMCUID() const { return id; }
    const std::string& GetShortID() const { return shortenedId; }
    bool GetDetectionStatus() const { return isDetected; }
    void SetShortID(const std::string& value) { shortenedId = value; }
    // Takes the connected headband's version from the manager (the argument is not used) and shows its picture.
    void SetKVType(const std::string& unused = {});
    void SetRecentlyConnectedIndicator(bool recentlyConnected);
    void SetConnectionStatus(ConnectionStatus status);
    // Fills the card from a saved record.
    void UpdateStatus(const KelvaraProperty& record);
    // Starts the connection update.
    void UpdateStatus(const std::string& connectionAddress, const std::string& connectionKvType, bool connected);
    // Stops a running connection update (the menu does so when the connection breaks or fails).
    void StopConnectionUpdate();
    void ClearStatus();
    void ForgetFromRecordsConfirmPopup();
    void ForgetKelvaraConnection();
    void EnableConnectionStatusObj(bool enable);
    void CheckLanguage();

    // The short ID shown for an MCU ID: with ":" the ID without every "_TALVIK", else its last 8 characters (the
    // whole ID when it is shorter).
    static std::string ShortIdOf(const std::string& mcuid);
    // The status word's text key and the status tint of a status.
    static const char* StatusKey(ConnectionStatus status);
    static engine::Color StatusTint(ConnectionStatus status);
    static const char* StatusName(ConnectionStatus status);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task ConnectionUpdate(std::string connectionAddress, std::string connectionKvType, bool connected);
    engine::Task ExpandTask(bool enable);
    engine::Task LanguageTask();
    void SetTitle(const std::string& text);
    void SetHeight(float height);
    float Height() const;
    void PlayClose(const char* state);
    void Subscribe(bool on);
    void OnLanguageSet() { CheckLanguage(); }

    engine::TaskSlot update_;
    engine::TaskSlot expand_;
    engine::TaskSlot language_;
    bool recentlyConnected_{false};
    bool languageSubscribed_{false};
    bool closeBound_{false};
};
