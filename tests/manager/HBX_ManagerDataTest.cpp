/*
 * Feeds readings to the manager as the plugin would and checks what its getters, events and file
 * dump give back. A delivery runs on the plugin's thread and is drained by the next frame, so a
 * test works in steps: report, drain, check. Blocks of the wrong size leave the last stored values
 * in place, and getters asked out of range answer fixed neutral values. Values persist between the
 * deliveries of a test, so a later step can see what an earlier one left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/manager/ManagerFixture.h"

namespace {

using managertest::Bools;
using managertest::Floats;
using managertest::Ints;
using managertest::OnPluginThread;

// StartConnected brings the manager up before each test body, so a delivery finds a started link.
// No band is connected by it: a test that needs one calls ConnectKV itself.
class HBX_ManagerDataTest : public managertest::ManagerFixture {
protected:
    HBX_ManagerDataTest() { StartConnected(); }

    // One plugin delivery, on the plugin's thread, then the frame that drains it.
    template <class F>
    void Deliver(F&& fn) {
        // Capturing fn by reference relies on OnPluginThread having run the function before it
        // returns.
        OnPluginThread([this, &fn] { fn(*plugin->eeg); });
        RunFrame();
    }
};

TEST_F(HBX_ManagerDataTest, GettersOutOfRangeAnswerNeutralValues) {
    Deliver([](platform::EEGDelegateInterface& proxy) {
        // Nine acceleration values fill indexes 0 to 8, so GetAccel(8) gives 9 and index 9 is the
        // first one out of range. The 20 band values fill 4 rows of 5, which makes (3,4) the last
        // valid pair.
        proxy.EEG_GetAccXYZ(Floats({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        proxy.EEG_GetABDT(Floats(std::vector<float>(20, 3.0F)));
        proxy.EEG_ChannelStatus(Bools({true, true, true, true}));
    });
    // Out of range, the acceleration getter answers 999 and the other ones here answer 0.
    static const struct {
        const char* name;
        float value;
        float expected;
    } floats[] = {
        {"accel 8", 0, 9},  {"accel 9", 0, 999}, {"accel -1", 0, 999}, {"band 4,0", 0, 0}, {"band 0,5", 0, 0},
        {"band 3,4", 0, 3}, {"gamma 4", 0, 0},   {"mean -1", 0, 0},    {"mains 4", 0, 0},
    };
    // Matched with the table above by position. The loop takes its bound from that table, so a row
    // added there needs its getter call here at the same place, or the loop would read past the
    // end of this array.
    const float actual[] = {
        manager->GetAccel(8),
        manager->GetAccel(9),
        manager->GetAccel(-1),
        manager->GetFrequencyBand(4, 0),
        manager->GetFrequencyBand(0, 5),
        manager->GetFrequencyBand(3, 4),
        manager->GetGammaReading(4),
        manager->GetMeanReading(-1),
        manager->GetFiftySixtyReading(4),
    };
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i].name);
        EXPECT_EQ(actual[i], floats[i].expected);
    }
    // Channels run from 0 to 3. Outside them the answer is no contact, even with the four channels
    // on.
    EXPECT_FALSE(manager->GetChannelStatus(-1));
    EXPECT_FALSE(manager->GetChannelStatus(4));
    EXPECT_TRUE(manager->GetChannelStatus(3));
    EXPECT_TRUE(manager->GetAllChannelStatus());
}

TEST_F(HBX_ManagerDataTest, WrongShapesAreIgnoredAndTheLastValuesStay) {
    Deliver([](platform::EEGDelegateInterface& proxy) {
        proxy.EEG_GetAccXYZ(Floats({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        proxy.EEG_ChannelStatus(Bools({true, false, true, false}));
        proxy.EEG_GetABDT(Floats(std::vector<float>(20, 1.0F)));
        proxy.EEG_GetCalibrationParameters(Floats({1.5F, 2.5F, 3.5F}));
    });
    // Emptied so that the log lines checked below can only come from the second delivery.
    log().sink().Clear();
    Deliver([](platform::EEGDelegateInterface& proxy) {
        // Three accelerations instead of nine, two channels instead of four and 12 band values
        // instead of 20: such a block is dropped whole, not copied in part.
        proxy.EEG_GetAccXYZ(Floats({7, 7, 7}));
        proxy.EEG_ChannelStatus(Bools({false, false}));
        proxy.EEG_GetABDT(Floats(std::vector<float>(12, 9.0F)));
        proxy.EEG_GetCalibrationParameters(Floats({9, 9}));
        // A null array and a missing text have to be survived just like a wrong length.
        proxy.EEG_GetAccXYZ(nullptr);
        proxy.EEG_GetMCUID(std::nullopt);
    });
    EXPECT_TRUE(log().Has("grabAccelerometer acc.length=3"));
    EXPECT_TRUE(log().Has("HBX accelerometer has incorrect data"));
    EXPECT_TRUE(log().Has("HBX channelStatus has incorrect data"));
    EXPECT_EQ(manager->GetAccel(1), 2.0F);
    EXPECT_TRUE(manager->GetChannelStatus(0));
    EXPECT_FALSE(manager->GetChannelStatus(1));
    EXPECT_EQ(manager->GetFrequencyBand(2, 2), 1.0F);
    EXPECT_EQ(manager->GetCalibrationParameters(), (std::vector<float>{1.5F, 2.5F, 3.5F}));
}

TEST_F(HBX_ManagerDataTest, SpO2AndHeartRateFollowTheStatusValue) {
    // The status is the value at index 2, and with status 0 both readings become 0. In the
    // five-value row the readings come from indexes 3 and 4, so 97 and 65 count and the leading
    // zeros don't. The four-value row is read like one of three, and its extra 5 is ignored.
    static const struct {
        std::vector<int> payload;
        int spo2;
        int heartRate;
        bool status;
    } cases[] = {
        {{98, 70, 1}, 98, 70, true},
        {{0, 0, 1, 97, 65}, 97, 65, true},
        {{98, 70, 0}, 0, 0, false},
        {{96, 72, 1, 5}, 96, 72, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.payload));
        Deliver([&c](platform::EEGDelegateInterface& proxy) { proxy.GetSPO2AndHeartRate(Ints(c.payload)); });
        EXPECT_EQ(manager->GetSPO2(), c.spo2);
        EXPECT_EQ(manager->GetHeartRate(), c.heartRate);
        EXPECT_EQ(manager->GetPPGStatus(), c.status);
    }
    // Too short to read: the last values stay.
    Deliver([](platform::EEGDelegateInterface& proxy) { proxy.GetSPO2AndHeartRate(Ints({50, 50})); });
    // The 96 is left from the last row of the table.
    EXPECT_EQ(manager->GetSPO2(), 96);
}

TEST_F(HBX_ManagerDataTest, EnvironmentReadingsComeFromTheLineAndFromTheChannelStatus) {
    Deliver([](platform::EEGDelegateInterface& proxy) {
        proxy.EEG_GetEnvironmentData(std::string{"G,NaN,0.2,0.3,0.4,M,1,2,3,4,F,5,6,7,nan"});
    });
    EXPECT_EQ(manager->GetGammaReading(0), 0.0F);
    EXPECT_EQ(manager->GetGammaReading(1), 0.2F);
    EXPECT_EQ(manager->GetMeanReading(3), 4.0F);
    EXPECT_EQ(manager->GetFiftySixtyReading(3), 0.0F);

    // Too few fields: the readings stay. A channel status asks the plugin for the line.
    Deliver([](platform::EEGDelegateInterface& proxy) { proxy.EEG_GetEnvironmentData(std::string{"G,9,9"}); });
    // G,9,9 splits into 3 fields where 15 are needed, so the 4 from the line before stays.
    EXPECT_EQ(manager->GetMeanReading(3), 4.0F);
    // The line is only made ready on the plugin's class here. The channel status delivered next
    // makes the manager fetch it.
    pluginClass->SetEnvironment(std::string{"g,1,1,1,1,m,2,2,2,2,f,3,3,3,3"});
    Deliver([](platform::EEGDelegateInterface& proxy) { proxy.EEG_ChannelStatus(Bools({true, true, true, true})); });
    EXPECT_EQ(manager->GetFiftySixtyReading(2), 3.0F);
}

TEST_F(HBX_ManagerDataTest, ThresholdsAreSentTogetherWhenOneIsSet) {
    // Each setter sends the pair, gamma first. The first call carries the gamma value the manager
    // starts with, 0.1, and the second carries the 0.05 set just before.
    manager->Set5060Threshold(0.05F);
    manager->SetGammaThreshold(0.2F);
    EXPECT_EQ(pluginClass->Thresholds(), (std::vector<std::string>{"0.1,0.05", "0.2,0.05"}));
}

TEST_F(HBX_ManagerDataTest, SignalAndPPGValidity) {
    // A valid signal needs the ready flag, a good connection, at least two channels in contact and
    // an acceleration at index 1 that is not below 0. Exactly 0 still passes, while -0.01 does
    // not.
    static const struct {
        const char* name;
        bool ready, good;
        std::vector<bool> contact;
        float accelY;
        bool valid;
    } cases[] = {
        {"two channels, level", true, true, {true, false, false, true}, 0.0F, true},
        {"upside down", true, true, {true, false, false, true}, -0.01F, false},
        {"one channel", true, true, {true, false, false, false}, 1.0F, false},
        {"signal not ready", false, true, {true, true, true, true}, 1.0F, false},
        {"poor connection", true, false, {true, true, true, true}, 1.0F, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver([&c](platform::EEGDelegateInterface& proxy) {
            proxy.EEG_GetSignalReadyStatus(c.ready);
            proxy.EEG_GetConnectionStatus(c.good);
            proxy.EEG_ChannelStatus(Bools(c.contact));
            proxy.EEG_GetAccXYZ(Floats({0, c.accelY, 0, 0, 0, 0, 0, 0, 0}));
        });
        // With false the connection state is not looked at. PPG follows the good connection flag,
        // so it is valid in the upside down row although the channel check fails there.
        EXPECT_EQ(manager->IsChannelValid(false), c.valid);
        EXPECT_EQ(manager->IsPPGValid(false), c.good);
        EXPECT_FALSE(manager->IsChannelValid(true));  // not connected
        EXPECT_FALSE(manager->IsPPGValid(true));
    }
}

TEST_F(HBX_ManagerDataTest, ChannelValidityWithTheConnectionCheckNeedsState4) {
    // Signal, contact and version are delivered before the connect, so that afterwards the
    // connection state is what decides the checks.
    Deliver([](platform::EEGDelegateInterface& proxy) {
        proxy.EEG_GetSignalReadyStatus(true);
        proxy.EEG_GetConnectionStatus(true);
        proxy.EEG_ChannelStatus(Bools({true, true, true, true}));
        proxy.GetKelvaraVersion(std::string{"KV2.0"});
    });
    ASSERT_TRUE(manager->ConnectKV("AA:BB:CC:DD_TALVIK"));
    RunFrame();
    OnPluginThread([this] { plugin->connection->connectionSucceed(std::string{"AA:BB:CC:DD"}, 0); });
    RunFrame();
    ASSERT_EQ(manager->GetConnectionState(), 3);
    EXPECT_FALSE(manager->IsChannelValid(true));
    // State 3 is not enough for the checks. The 1.2 seconds of frames let the connection reach 4.
    AdvanceSeconds(1.2);
    ASSERT_EQ(manager->GetConnectionState(), 4);
    EXPECT_TRUE(manager->IsChannelValid(true));
    EXPECT_TRUE(manager->IsPPGValid(true));
}

TEST_F(HBX_ManagerDataTest, AcknowledgementsSetTheLeadOffModeAndAreRaised) {
    std::vector<std::string> heard;
    manager->onCommandAcknowledged += [&heard](const std::string& ack) { heard.push_back(ack); };
    // The rows run in order on one manager, so each starts with the mode the row before left. The
    // AC texts turn it off and the DC text turns it on. CAL_START keeps the false of the AC row,
    // and NOTHING keeps the true of the DC row.
    static const struct {
        const char* ack;
        bool dcAfter;
    } cases[] = {
        {"COMMAND_AC_LEADOFF OK", false},
        {"CAL_START OK", false},
        {"COMMAND_DC_LEADOFF OK", true},
        {"NOTHING", true},
        {"AC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ack);
        Deliver([&c](platform::EEGDelegateInterface& proxy) { proxy.commandACK(std::string{c.ack}); });
        EXPECT_EQ(manager->isDCLeadOff, c.dcAfter);
        EXPECT_EQ(manager->GetLastAcknowledgedCommand(), c.ack);
        EXPECT_TRUE(log().Has(std::string{"grabCommandACK ack="} + c.ack));
    }
    // Acknowledgements that change no mode are raised too, so five rows give five events.
    EXPECT_EQ(heard.size(), std::size(cases));
}

TEST_F(HBX_ManagerDataTest, OnlyTheNewestPPGBlockWaitsForCollection) {
    manager->SetReceivePPG(true);
    EXPECT_TRUE(log().Has("HBX Set receive PPG True"));
    Deliver([](platform::EEGDelegateInterface& proxy) {
        // Both blocks arrive before one frame. The handler runs for each, hence two log lines, but
        // the second block replaces the first in the store.
        proxy.PPG_GetRawData(Ints({1, 2}));
        proxy.PPG_GetRawData(Ints({3, 4, 5}));
    });
    EXPECT_EQ(log().Count("rawPpgGrabbed not assigned"), 2);
    // Collecting hands the block over and empties the store, so the second call finds nothing.
    const auto blocks = manager->GetRawPPG();
    EXPECT_EQ(blocks, (std::vector<std::vector<int>>{{3, 4, 5}}));
    EXPECT_TRUE(manager->GetRawPPG().empty());
    EXPECT_EQ(manager->GetLatestPPG(), (std::array<int, 2>{0, 0}));
}

TEST_F(HBX_ManagerDataTest, EEGBlocksAreStoredAlwaysAndRaisedOnlyWhileTheStreamIsOn) {
    int raw{0};
    int filtered{0};
    manager->rawEegGrabbed += [&raw] { ++raw; };
    // In a ramp each index holds its own number, so a shifted or shortened copy would show at
    // index 10 or 999.
    std::vector<float> block(1000);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<float>(i);
    }
    Deliver([&block](platform::EEGDelegateInterface& proxy) {
        proxy.EEG_GetRawDataFloat(Floats(block));
        proxy.EEG_GetFilteredData(Floats(block));
    });
    EXPECT_EQ(manager->GetRawEEG()[999], 999.0F);
    EXPECT_EQ(manager->GetFilteredEEG()[10], 10.0F);
    // The blocks were stored, but with the stream off neither the event nor the line about a
    // missing listener comes.
    EXPECT_EQ(raw, 0);
    EXPECT_FALSE(log().Has("filteredEegGrabbed not assigned"));

    manager->SetReceiveEEG(true);
    EXPECT_TRUE(log().Has("HBX Set receive EEG True"));
    EXPECT_EQ(plugin->CountOf("startStopEEG(True)"), 1);
    Deliver([](platform::EEGDelegateInterface& proxy) {
        // Ten values instead of 1000 don't replace the stored block, so index 999 still holds 999.
        proxy.EEG_GetRawDataFloat(Floats(std::vector<float>(10, -1.0F)));  // wrong length
        proxy.EEG_GetFilteredData(Floats(std::vector<float>(1000, 5.0F)));
    });
    EXPECT_EQ(raw, 1);  // raised also for the rejected block
    EXPECT_EQ(manager->GetRawEEG()[999], 999.0F);
    EXPECT_EQ(manager->GetRawEEG().size(), 1000U);
    EXPECT_TRUE(log().Has("filteredEegGrabbed not assigned"));
    manager->filteredEegGrabbed += [&filtered] { ++filtered; };
    Deliver([](platform::EEGDelegateInterface& proxy) { proxy.EEG_GetFilteredData(Floats(std::vector<float>(1000))); });
    EXPECT_EQ(filtered, 1);

    manager->SetReceiveEEG(false);
    EXPECT_EQ(plugin->CountOf("startStopEEG(False)"), 1);
}

TEST_F(HBX_ManagerDataTest, RawBlocksAreAppendedToTheDumpWhenAskedFor) {
    manager->WriteEEGToFile = true;
    // Blocks of two and one values are too short for the EEG store, but the dump writes a line for
    // each block it gets.
    Deliver([](platform::EEGDelegateInterface& proxy) {
        proxy.EEG_GetRawDataFloat(Floats({1.5F, 2.0F}));
        proxy.EEG_GetRawDataFloat(Floats({3.0F}));
    });
    std::ifstream in{dataDir() / "App" / "eeg.csv"};
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2U);
    // The fixed wall clock of the tests is 09:26:53 UTC with local offset 0.
    EXPECT_EQ(lines[0].substr(lines[0].find(',')), ",1.5,2,");
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ",3,");
    // The time is on a 12-hour clock without a leading zero. The seconds are left open.
    EXPECT_EQ(lines[0].rfind("9:26:", 0), 0U) << lines[0];
    EXPECT_TRUE(lines[0].find(" AM,") != std::string::npos);
}

TEST_F(HBX_ManagerDataTest, TextsFlagsAndSmallValuesAreStored) {
    Deliver([this](platform::EEGDelegateInterface& proxy) {
        // Attention 1.7 is cut to 1 and a workload of -0.5 is raised to 0, but relaxation keeps
        // its -0.2.
        proxy.EEG_GetAttention(1.7F);
        proxy.EEG_GetRelaxation(-0.2F);
        proxy.EEG_GetMentalWorkload(-0.5F);
        proxy.EEG_GetBattery(std::string{"87"});
        proxy.EEG_GetDirection(std::string{"UP"});
        proxy.EEG_GetFirmWareVersion(std::string{"FW 1.2"});
        proxy.OTA_GetResult(std::string{"OK"});
        proxy.OTA_GetUploadingProgress(42);
        // Two impedances are filled up with zeros to four channels. The 36 raw band values make 4
        // rows of 9, so (3,8) is the last one.
        proxy.EEG_GetImpedance(Floats({10, 20}));
        proxy.EEG_GetABDTRaw(Floats(std::vector<float>(36, 4.0F)));
        // The text is split at each > sign: the third part gives the distance 140 and the fourth
        // the cadence 80.
        plugin->magene->MAG_Data(std::string{"12.5>3>140>80"});
    });
    EXPECT_EQ(manager->GetAttention(), 1.0F);
    EXPECT_EQ(manager->GetRelaxation(), -0.2F);
    EXPECT_EQ(manager->GetMentalWL(), 0.0F);
    EXPECT_EQ(manager->GetConnectedKVBattery(), "87");
    EXPECT_EQ(manager->GetDirection(), "UP");
    EXPECT_EQ(manager->GetFWVER(), "FW 1.2");
    EXPECT_TRUE(log().Has("grabFWVER result=FW 1.2"));
    EXPECT_EQ(manager->GetOTAResult(), "OK");
    EXPECT_TRUE(log().Has("grabOTAResult result=OK"));
    EXPECT_EQ(manager->GetOTAUploadingProgress(), 42);
    EXPECT_TRUE(log().Has("grabOTAUploadingProgress data=42"));
    EXPECT_EQ(manager->GetEEGImpedance(), (std::vector<float>{10, 20, 0, 0}));
    EXPECT_EQ(manager->GetFrequencyBandRaw()(3, 8), 4.0F);
    EXPECT_EQ(manager->GetMageneData().TotalDistance, 140.0F);
    EXPECT_EQ(manager->GetMageneData().Cadence, 80.0F);
    // Nothing in this test sets the refresh time, so 6 is the value the manager starts with.
    EXPECT_EQ(manager->GetRefreshTime(), 6.0F);
    manager->grabEEGEvoke(120);
    EXPECT_TRUE(log().Has("grabEEGEvoke miliseconds=120"));
}

}  // namespace
