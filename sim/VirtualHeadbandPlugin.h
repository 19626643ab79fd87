#pragma once

#include <memory>
#include <mutex>

#include "platform/android/VessaPlugin.h"

namespace sim {

class WorldAccess;

// The plugin object of the virtual headband, as the link sees it. Calls come
// from the main thread, the UI thread or a callback on the plugin thread; each
// one that acts is carried to the plugin thread, and the few that answer at
// once read the world's published snapshot. Once the headband is gone every
// call does nothing and answers neutrally, as a plugin without a radio would.
class VirtualHeadbandPlugin final : public platform::VessaPlugin {
public:
    explicit VirtualHeadbandPlugin(std::shared_ptr<WorldAccess> access);

    void setContext(std::shared_ptr<platform::JavaObject> activity) override;
    void setGameObject(const platform::JavaString& objectName) override;
    void bluetoothInitialization(std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions,
                                 std::shared_ptr<platform::scanCallBackInterface> scan,
                                 std::shared_ptr<platform::connectionCallBackInterface> connection,
                                 std::shared_ptr<platform::EEGDelegateInterface> eeg,
                                 std::shared_ptr<platform::MageneDelegateInterface> magene) override;
    void startStopScanning(bool start) override;
    void startStopEEG(bool start) override;
    void clearBLEDeviceList() override;
    void connectBT(const platform::JavaString& address, int type) override;
    void disconnectBT(const platform::JavaString& address) override;
    void grabInputCommand(const platform::JavaString& command) override;
    bool isBluetoothPermissionGranted() override;
    platform::JavaString getBluetoothVersion() override;
    platform::JavaString grabMCUID(const platform::JavaString& address) override;
    void SetEEGData(const std::vector<int>& data) override;
    void ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                              const std::vector<double>& biasData) override;
    void OTAUpload(const platform::JavaString& url, int mode) override;
    void FirmwareAutoUpdate(const platform::JavaString& url, int mode) override;
    void OTACheckCRC(int mode) override;

private:
    std::shared_ptr<WorldAccess> access_;
    std::mutex mutex_;
    std::shared_ptr<platform::JavaObject> context_{};
};

}  // namespace sim
