/*
 * Throws seeded random plugin traffic at the manager and checks after every frame that its cached
 * arrays keep their sizes and its values their bounds. The helpers draw from one shared generator,
 * Wrap puts an array behind a Java reference, and OneDelivery sends one value through a callback
 * object. The callback objects must be in place before the first delivery, because OneDelivery
 * dereferences them unchecked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/manager/ManagerFixture.h"

namespace {

using managertest::OnPluginThread;

// Random payloads of every kind, fed through the plugin's callback objects
// into the link and on into the manager, interleaved with frames and with the
// calls a screen makes. Nothing the plugin sends may crash the manager or
// break the shapes of its cache.
class PluginPayloadFuzzTest : public managertest::ManagerFixture {
protected:
    // The fixed seed lets a failure be repeated with the same build; another standard library may
    // map the same raw numbers to other draws. The generator has no lock, so draws on the plugin
    // thread and in the test body must not overlap.
    std::mt19937 random{20261222};

    // Both ends are included, so Pick(0, 9) == 0 holds for one draw in ten. Calling it with lo
    // above hi is undefined.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>{lo, hi}(random); }

    std::optional<std::vector<float>> RandomFloats() {
        if (Pick(0, 9) == 0) {
            return std::nullopt;
        }
        // The lengths sit on both sides of 4, 9, 20, 36 and 1000, for example 999, 1000 and 1001,
        // so that a size check that is off by one meets an array that shows it.
        static const int lengths[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 19, 20, 21, 35, 36, 37, 999, 1000, 1001};
        std::vector<float> values(static_cast<std::size_t>(lengths[Pick(0, std::size(lengths) - 1)]));
        for (auto& v : values) {
            v = std::uniform_real_distribution<float>{-1e6F, 1e6F}(random);
        }
        return values;
    }
    std::optional<std::vector<int>> RandomInts() {
        if (Pick(0, 9) == 0) {
            return std::nullopt;
        }
        std::vector<int> values(static_cast<std::size_t>(Pick(0, 7)));
        for (auto& v : values) {
            v = Pick(-1000, 1000);
        }
        return values;
    }
    platform::JavaString RandomText() {
        if (Pick(0, 9) == 0) {
            return std::nullopt;
        }
        // Joining these at random gives texts that look almost well formed, such as "5,nan,1.5",
        // beside plain noise. The single byte \xff is not valid UTF-8. Drawing zero pieces gives
        // an empty text, which is a different input from null.
        static const char* pieces[] = {",",  "nan", "NaN", ">",  "_",  "TALVIK",    "MAGENE", "2",  "5",        "1.5",
                                       "-3", "e",   " ",   "DC", "AC", "Connected", "\xff",   "\0", "12345678", "inf"};
        std::string text;
        const int count = Pick(0, 40);
        for (int i = 0; i < count; ++i) {
            text += pieces[Pick(0, std::size(pieces) - 1)];
        }
        return text;
    }
    // An array can be null in two ways: the reference itself, one time in twenty, or an array
    // object that holds nullopt. T is deduced from the optional, so callers must pass a
    // std::optional and not a bare vector.
    template <class T>
    std::shared_ptr<const platform::JavaArrayObject<T>> Wrap(std::optional<std::vector<T>> data) {
        if (Pick(0, 19) == 0) {
            return nullptr;  // the Java reference itself is null
        }
        return std::make_shared<const platform::JavaArrayObject<T>>(platform::JavaArrayObject<T>{std::move(data)});
    }

    // Picks one of 34 deliveries with equal chance. The EEG object is dereferenced before the
    // switch, so it must exist even when the draw goes to another callback object.
    void OneDelivery() {
        auto& proxy = *plugin->eeg;
        switch (Pick(0, 33)) {
            case 0:
                // About four draws in ten lie above 1, which gives the upper bounds on attention
                // and mental workload in the test body something to catch.
                proxy.EEG_GetAttention(std::uniform_real_distribution<float>{-5, 5}(random));
                break;
            case 1:
                proxy.EEG_GetRelaxation(std::uniform_real_distribution<float>{-5, 5}(random));
                break;
            case 2:
                proxy.EEG_GetMentalWorkload(std::uniform_real_distribution<float>{-5, 5}(random));
                break;
            case 3:
                proxy.OTA_GetUploadingProgress(Pick(-100, 200));
                break;
            case 4:
                proxy.EEG_GetConnectionStatus(Pick(0, 1) == 1);
                break;
            case 5:
                proxy.EEG_GetSignalReadyStatus(Pick(0, 1) == 1);
                break;
            case 6:
                proxy.EEG_GetDirection(RandomText());
                break;
            case 7:
                proxy.commandACK(RandomText());
                break;
            case 8:
                proxy.OTA_GetResult(RandomText());
                break;
            case 9:
                proxy.EEG_GetEnvironmentData(RandomText());
                break;
            case 10:
                proxy.EEG_GetFirmWareVersion(RandomText());
                break;
            case 11:
                proxy.EEG_GetMCUID(RandomText());
                break;
            case 12:
                proxy.GetKelvaraVersion(RandomText());
                break;
            case 13:
                proxy.EEG_GetBattery(RandomText());
                break;
            case 14:
                proxy.EEG_GetABDT(Wrap(RandomFloats()));
                break;
            case 15:
                proxy.EEG_GetABDTRaw(Wrap(RandomFloats()));
                break;
            case 16:
                proxy.EEG_GetABDTNorm(Wrap(RandomFloats()));
                break;
            case 17:
                proxy.EEG_GetRawDataFloat(Wrap(RandomFloats()));
                break;
            case 18:
                proxy.EEG_GetRawData200ms(Wrap(RandomFloats()));
                break;
            case 19:
                proxy.EEG_GetFilteredData(Wrap(RandomFloats()));
                break;
            case 20:
                proxy.EEG_GetCalibrationParameters(Wrap(RandomFloats()));
                break;
            case 21:
                proxy.EEG_GetImpedance(Wrap(RandomFloats()));
                break;
            case 22:
                proxy.EEG_GetAccXYZ(Wrap(RandomFloats()));
                break;
            case 23:
                proxy.EEG_GetRawData(Wrap(RandomInts()));
                break;
            case 24:
                proxy.PPG_GetRawData(Wrap(RandomInts()));
                break;
            case 25:
                proxy.GetSPO2AndHeartRate(Wrap(RandomInts()));
                break;
            case 26: {
                std::optional<std::vector<bool>> flags;
                if (Pick(0, 9) != 0) {
                    // One drawn value fills the whole vector, for example three times true. The
                    // compiler chooses which of the two draws is made first.
                    flags = std::vector<bool>(static_cast<std::size_t>(Pick(0, 6)), Pick(0, 1) == 1);
                }
                proxy.EEG_ChannelStatus(Wrap(std::move(flags)));
                break;
            }
            case 27:
                plugin->magene->MAG_Data(RandomText());
                break;
            case 28:
                plugin->scan->deviceFoundCB(RandomText(), RandomText());
                break;
            case 29:
                plugin->connection->connectionSucceed(RandomText(), Pick(0, 1));
                break;
            case 30:
                plugin->connection->connectionBroken(RandomText(), Pick(0, 1));
                break;
            case 31:
                plugin->connection->connectionFail(RandomText(), RandomText());
                break;
            case 32:
                plugin->functions->bluetoothStatusCallBack(Pick(0, 1) == 1);
                break;
            // With the present limits 33 alone lands here. A further case needs a higher upper
            // limit in the Pick above, or it is never drawn.
            default:
                plugin->functions->errorLog(RandomText());
                break;
        }
    }
};

TEST_F(PluginPayloadFuzzTest, RandomPayloadsNeverBreakTheManager) {
    engine::Log::SetStderrEnabled(false);
    StartConnected();
    manager->SetReceiveEEG(true);
    manager->SetReceivePPG(true);
    manager->WriteEEGToFile = true;
    for (int round = 0; round < 300; ++round) {
        // Ten deliveries come between two frames, so a frame has to cope with a mix of kinds. Over
        // 300 rounds that makes 3000, or about 88 of each kind.
        OnPluginThread([this] {
            for (int i = 0; i < 10; ++i) {
                OneDelivery();
            }
        });
        if (round % 5 == 0) {
            manager->ConnectKV(Pick(0, 1) == 0 ? std::string{"AA:BB_TALVIK"} : RandomText().value_or(""));
        }
        // In round 0 and each 45th round after it, this follows a connect with no frame between,
        // so the manager gets both requests before it can act on the first in a frame.
        if (round % 9 == 0) {
            manager->DisconnectKV();
        }
        RunFrame();
        // The sizes must hold whatever was delivered: an array of 999 or 1001 floats, or a null
        // one, must still leave 1000 entries here.
        ASSERT_EQ(manager->GetRawEEG().size(), 1000U);
        ASSERT_EQ(manager->GetFilteredEEG().size(), 1000U);
        ASSERT_EQ(manager->GetEEGImpedance().size(), 4U);
        ASSERT_EQ(manager->GetCalibrationParameters().size(), 3U);
        ASSERT_EQ(manager->GetFrequencyBand().Length(), 20);
        ASSERT_LE(manager->GetMentalWL(), 1.0F);
        ASSERT_LE(manager->GetAttention(), 1.0F);
        const int state = manager->GetConnectionState();
        ASSERT_TRUE(state >= 0 && state <= 4);
        (void)manager->GetRawPPG();
    }
    AdvanceSeconds(2.0);
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
