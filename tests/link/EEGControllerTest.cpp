// The EEG controller: payload conversion and shaping, the listener of each data
// kind, the log lines of every callback, and the data commands.

#include <limits>
#include <numeric>

#include "tests/link/LinkFixture.h"

namespace linktest {
namespace {

using platform::JavaBoolArrayObject;
using platform::JavaFloatArrayObject;
using platform::JavaIntArrayObject;

// Wraps the values in the shared, read-only payload that the callbacks take. The payload has data
// even when the vector is empty, which differs from a null pointer or a default-made object; the
// band callbacks reject those two.
std::shared_ptr<const JavaFloatArrayObject> Floats(std::vector<float> values) {
    return std::make_shared<const JavaFloatArrayObject>(JavaFloatArrayObject{std::move(values)});
}
std::shared_ptr<const JavaIntArrayObject> Ints(std::vector<int> values) {
    return std::make_shared<const JavaIntArrayObject>(JavaIntArrayObject{std::move(values)});
}
std::shared_ptr<const JavaBoolArrayObject> Bools(std::vector<bool> values) {
    return std::make_shared<const JavaBoolArrayObject>(JavaBoolArrayObject{std::move(values)});
}
// Each value equals its own index, so a value read back from a matrix tells which payload position
// it came from. Whole numbers of this size are exact in float, so they can be compared with ==.
std::vector<float> Iota(int count) {
    std::vector<float> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 0.0f);
    return values;
}

class EEGControllerTest : public LinkFixture {
protected:
    // Both the plugin's calls and the log are cleared after the link is up. Tests here can
    // therefore compare log.Lines() as a whole, with nothing from the start-up in front.
    void SetUp() override {
        LinkFixture::SetUp();
        StartLink();
        controller = EEGController::getInstance();
        eeg = plugin->eeg.get();
        plugin->ClearCalls();
        log.sink().Clear();
    }

    std::shared_ptr<EEGController> controller;
    // Borrowed from plugin->eeg, which keeps ownership. A test that put another object there would
    // have to fetch this pointer again.
    platform::EEGDelegateInterface* eeg{nullptr};
};

TEST_F(EEGControllerTest, MentalStateValuesAreCappedAtOneWithNoLowerBound) {
    std::vector<float> attention, relaxation, workload;
    controller->assignAttentionDelegate([&](float v) { attention.push_back(v); });
    controller->assignRelaxationDelegate([&](float v) { relaxation.push_back(v); });
    controller->assignMentalWorkloadDelegate([&](float v) { workload.push_back(v); });

    // 1.7 lies above the cap and becomes 1.0, while 1.0 sits on it and stays. -0.2 passes through,
    // so listeners must be ready for negative values.
    for (float v : {1.7f, -0.2f, 1.0f, 0.35f}) {
        eeg->EEG_GetAttention(v);
        eeg->EEG_GetRelaxation(v);
        eeg->EEG_GetMentalWorkload(v);
    }
    const std::vector<float> expected{1.0f, -0.2f, 1.0f, 0.35f};
    EXPECT_EQ(attention, expected);
    EXPECT_EQ(relaxation, expected);
    EXPECT_EQ(workload, expected);
}

TEST_F(EEGControllerTest, BandPayloadsFillTheMatricesChannelMajor) {
    const HBX_SDK_ANDROID::Float2DArray* bands{nullptr};
    const HBX_SDK_ANDROID::Float2DArray* raw{nullptr};
    const HBX_SDK_ANDROID::Float2DArray* norm{nullptr};
    // -1 occurs in no Iota payload, so a listener that never ran cannot be mistaken for one that
    // read a value.
    float band23{-1.0f}, raw38{-1.0f}, norm12{-1.0f};
    controller->assignABDTDelegate([&](const HBX_SDK_ANDROID::Float2DArray& m) {
        bands = &m;
        EXPECT_EQ(m.GetLength(0), 4);
        EXPECT_EQ(m.GetLength(1), 5);
        // Rows are channels and columns are bands, so the payload index is row * 5 + column, here
        // 2 * 5 + 3 = 13. A band-by-band layout would put 3 * 4 + 2 = 14 in this cell.
        band23 = m(2, 3);
    });
    controller->assignABDTRawDelegate([&](const HBX_SDK_ANDROID::Float2DArray& m) {
        raw = &m;
        EXPECT_EQ(m.GetLength(1), 9);
        // With nine columns the last cell is 3 * 9 + 8 = 35, the final value of the 36.
        raw38 = m(3, 8);
    });
    controller->assignABDTNormDelegate([&](const HBX_SDK_ANDROID::Float2DArray& m) {
        norm = &m;
        // The same nine-column layout gives 1 * 9 + 2 = 11.
        norm12 = m(1, 2);
    });

    eeg->EEG_GetABDT(Floats(Iota(20)));
    eeg->EEG_GetABDTRaw(Floats(Iota(36)));
    eeg->EEG_GetABDTNorm(Floats(Iota(36)));
    EXPECT_EQ(band23, 13.0f);
    EXPECT_EQ(raw38, 35.0f);
    EXPECT_EQ(norm12, 11.0f);
    // Raw and normalised bands have payloads of the same size but matrices of their own, so
    // filling one does not overwrite what a listener got from the other.
    EXPECT_NE(static_cast<const void*>(raw), static_cast<const void*>(norm));
    ASSERT_NE(bands, nullptr);
}

TEST_F(EEGControllerTest, BandMatricesAreRefilledInPlace) {
    std::vector<const HBX_SDK_ANDROID::Float2DArray*> seen;
    std::vector<float> firstValues;
    controller->assignABDTDelegate([&](const HBX_SDK_ANDROID::Float2DArray& m) {
        seen.push_back(&m);
        // The value is copied during the call, because the next payload overwrites the cell it
        // came from.
        firstValues.push_back(m(0, 0));
    });
    eeg->EEG_GetABDT(Floats(Iota(20)));
    std::vector<float> second(20, 7.5f);
    eeg->EEG_GetABDT(Floats(second));

    ASSERT_EQ(seen.size(), 2u);
    // The same matrix object is handed out each time. A listener that keeps the reference will see
    // later data in it, and one that needs the old values has to copy them before it returns.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(firstValues, (std::vector<float>{0.0f, 7.5f}));
    EXPECT_EQ((*seen[1])(3, 4), 7.5f);
}

TEST_F(EEGControllerTest, BandPayloadsThatCannotFillTheMatrixAreIgnored) {
    int calls{0};
    float kept{-1.0f};
    controller->assignABDTDelegate([&](const HBX_SDK_ANDROID::Float2DArray& m) {
        ++calls;
        kept = m(3, 4);
    });
    // This valid payload comes first to put 19 in the last cell, 3 * 5 + 4. Had the short payload
    // of ones been delivered, kept would have turned into 1.
    eeg->EEG_GetABDT(Floats(Iota(20)));
    // One value short is enough to reject the whole payload; no partly filled matrix reaches the
    // listener.
    eeg->EEG_GetABDT(Floats(std::vector<float>(19, 1.0f)));
    eeg->EEG_GetABDT(nullptr);
    // A payload object without data is treated like a null payload and writes the same line, which
    // is why that line is counted twice.
    eeg->EEG_GetABDT(std::make_shared<const JavaFloatArrayObject>());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(kept, 19.0f);
    EXPECT_TRUE(log.Has("VessaDLL: EEG_GetABDT() expected 20 values, got 19; ignored"));
    EXPECT_EQ(log.Count("VessaDLL: EEG_GetABDT() payload without data ignored"), 2);

    // Extra values beyond the matrix are not read.
    eeg->EEG_GetABDT(Floats(Iota(25)));
    // Only the short and missing payloads are turned away. With 25 values the listener runs again,
    // and the last cell is still value 19.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(kept, 19.0f);
}

TEST_F(EEGControllerTest, ArraysReachTheirListenerUnchangedWhateverTheirLength) {
    std::vector<std::string> heard;
    // The returned listener outlives this call, so it holds kind by value and only heard by
    // reference.
    auto floats = [&](const char* kind) {
        return
            [&heard, kind](std::span<const float> v) { heard.push_back(runtime::Format("{0}:{1}", kind, v.size())); };
    };
    auto ints = [&](const char* kind) {
        return [&heard, kind](std::span<const int> v) { heard.push_back(runtime::Format("{0}:{1}", kind, v.size())); };
    };
    controller->assignRawDataDelegateFloat(floats("raw"));
    controller->assignRawDataDelegate200ms(floats("200ms"));
    controller->assignFilteredDataDelegate(floats("filtered"));
    controller->assignACCDelegate(floats("acc"));
    controller->assignEEGImpedanceDelegate(floats("impedance"));
    controller->assignCalibrationParametersDelegate(floats("calibration"));
    controller->assignRawDataDelegate(ints("rawInt"));
    controller->assignPPGDataDelegate(ints("ppg"));
    controller->assignSPO2AndHeartRateDelegate(ints("spo2"));
    // Channel flags come as a vector and not as a span, since std::vector<bool> packs its values
    // into bits and has no bool array a span could view.
    controller->assignChannelStatusDelegate(
        [&](const std::vector<bool>& v) { heard.push_back(runtime::Format("channels:{0}", v.size())); });

    eeg->EEG_GetRawDataFloat(Floats(Iota(1000)));
    eeg->EEG_GetRawData200ms(Floats(Iota(200)));
    // 999 values are delivered as they are. Unlike the band matrices, these listeners have no
    // expected length to rely on and must check the size themselves.
    eeg->EEG_GetFilteredData(Floats(Iota(999)));
    eeg->EEG_GetAccXYZ(Floats(Iota(3)));
    eeg->EEG_GetImpedance(Floats(Iota(2)));
    eeg->EEG_GetCalibrationParameters(Floats(Iota(2)));
    eeg->EEG_GetRawData(Ints({1, 2, 3}));
    // An empty array is still a payload: the listener is called with size 0.
    eeg->PPG_GetRawData(Ints({}));
    eeg->GetSPO2AndHeartRate(Ints({1}));
    eeg->EEG_ChannelStatus(Bools({true, false, true}));

    EXPECT_EQ(heard, (std::vector<std::string>{"raw:1000", "200ms:200", "filtered:999", "acc:3", "impedance:2",
                                               "calibration:2", "rawInt:3", "ppg:0", "spo2:1", "channels:3"}));
    // Too short for their per-value lines, which are left out.
    EXPECT_FALSE(log.HasFragment("Xgain="));
    EXPECT_FALSE(log.HasFragment("SPO2="));
    EXPECT_FALSE(log.HasFragment("EEG_ChannelStatus ="));
}

TEST_F(EEGControllerTest, ArrayValuesArriveIntact) {
    std::vector<float> acc;
    std::vector<bool> channels;
    std::vector<int> spo2;
    // The span is only a view, so the values are copied out for the comparison after the call.
    controller->assignACCDelegate([&](std::span<const float> v) { acc.assign(v.begin(), v.end()); });
    controller->assignChannelStatusDelegate([&](const std::vector<bool>& v) { channels = v; });
    controller->assignSPO2AndHeartRateDelegate([&](std::span<const int> v) { spo2.assign(v.begin(), v.end()); });
    eeg->EEG_GetAccXYZ(Floats({0.1f, -0.98f, 0.05f, 1, 2, 3, 0, 0, 0}));
    eeg->EEG_ChannelStatus(Bools({true, false, true, true}));
    // The order is kept as sent, with the zeros in front; the controller neither sorts nor trims
    // the values.
    eeg->GetSPO2AndHeartRate(Ints({0, 0, 1, 97, 65}));
    EXPECT_EQ(acc, (std::vector<float>{0.1f, -0.98f, 0.05f, 1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(channels, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(spo2, (std::vector<int>{0, 0, 1, 97, 65}));
}

// The EEG blocks are read where the plugin put them: the listener sees the
// payload's own values, so the block path copies nothing before the manager.
TEST_F(EEGControllerTest, EEGBlocksReachTheirListenerAsAViewOfThePayload) {
    // One table runs the same check over three block kinds. The lambdas capture nothing, so they
    // convert to plain function pointers, and those pointer types settle what each auto parameter
    // is.
    static const struct {
        const char* name;
        void (*assign)(EEGController&, HBX_SDK_ANDROID::btFloatArrayCallback);
        void (*deliver)(platform::EEGDelegateInterface&, platform::EEGDelegateInterface::FloatArray);
    } cases[] = {
        {"raw", [](EEGController& c, auto l) { c.assignRawDataDelegateFloat(std::move(l)); },
         [](platform::EEGDelegateInterface& e, auto p) { e.EEG_GetRawDataFloat(std::move(p)); }},
        {"filtered", [](EEGController& c, auto l) { c.assignFilteredDataDelegate(std::move(l)); },
         [](platform::EEGDelegateInterface& e, auto p) { e.EEG_GetFilteredData(std::move(p)); }},
        {"200 ms", [](EEGController& c, auto l) { c.assignRawDataDelegate200ms(std::move(l)); },
         [](platform::EEGDelegateInterface& e, auto p) { e.EEG_GetRawData200ms(std::move(p)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test holds on to the payload, which keeps the array alive while seen is examined
        // after the call. The deliver functions move only their own copy of the shared pointer.
        const auto payload = Floats(Iota(1000));
        std::span<const float> seen;
        c.assign(*controller, [&seen](std::span<const float> v) { seen = v; });
        c.deliver(*eeg, payload);
        // Equal addresses prove that nothing was copied; comparing values would pass for a copy
        // too. It follows that a listener must not keep the span longer than the payload lives.
        EXPECT_EQ(seen.data(), payload->data->data());
        EXPECT_EQ(seen.size(), 1000U);
    }
}

// Every callback writes its line whether or not a listener is set.
TEST_F(EEGControllerTest, CallbacksWriteTheirLogLinesWithOrWithoutAListener) {
    const struct {
        const char* name;
        // Every call gets both interfaces, so the Magene callback fits in the same table as the
        // EEG ones.
        std::function<void(platform::EEGDelegateInterface&, platform::MageneDelegateInterface&)> call;
        std::vector<std::string> lines;
    } cases[] = {
        {"raw int", [](auto& e, auto&) { e.EEG_GetRawData(Ints({1})); }, {"VessaDLL: EEG_GetData()"}},
        {"raw float", [](auto& e, auto&) { e.EEG_GetRawDataFloat(Floats({1})); }, {"VessaDLL: EEG_GetDataFloat()"}},
        {"filtered", [](auto& e, auto&) { e.EEG_GetFilteredData(Floats({1})); }, {"VessaDLL: EEG_GetFilteredData()"}},
        {"channels",
         [](auto& e, auto&) {
             // Four flags are enough for the per-channel line, which writes them in payload order
             // as True or False.
             e.EEG_ChannelStatus(Bools({true, false, true, true}));
         },
         {"EEG_ChannelStatus = True False True True"}},
        {"calibration",
         [](auto& e, auto&) {
             // Whole numbers are written without decimals, so 2.0 appears as "2" in the expected
             // line.
             e.EEG_GetCalibrationParameters(Floats({1.5f, 2.0f, 0.25f}));
         },
         {"VessaDLL: EEG_GetCalibrationParameters() Xgain=1.5 Ygain=2 Zgain=0.25"}},
        {"spo2",
         [](auto& e, auto&) {
             // The first value is logged as SPO2 and the second as heart rate. The third is not
             // part of the line.
             e.GetSPO2AndHeartRate(Ints({98, 70, 1}));
         },
         {"VessaDLL: GetSPO2AndHeartRate() SPO2=98 HeartRate=70"}},
        {"ppg", [](auto& e, auto&) { e.PPG_GetRawData(Ints({5})); }, {"VessaDLL: PPG_GetData()"}},
        {"direction", [](auto& e, auto&) { e.EEG_GetDirection("UP"); }, {"VessaDLL: EEG_GetDirection() direction=UP"}},
        {"ack",
         [](auto& e, auto&) { e.commandACK("COMMAND_DC_LEADOFF"); },
         {"VessaDLL: commandACK() result=COMMAND_DC_LEADOFF%"}},
        {"ota result", [](auto& e, auto&) { e.OTA_GetResult(std::nullopt); }, {"VessaDLL: OTA_GetResult() result=%"}},
        {"ota progress",
         [](auto& e, auto&) { e.OTA_GetUploadingProgress(42); },
         {"VessaDLL: OTA_GetUploadingProgress() percentage=42%"}},
        {"version",
         [](auto& e, auto&) { e.GetKelvaraVersion("KV2.0.1"); },
         {"KelvaraDLL GetKelvaraVersion version=KV2.0.1"}},
        {"magene", [](auto&, auto& m) { m.MAG_Data("1>2>3>4"); }, {"HBX DLL: Received Magene data: 1>2>3>4"}},
    };
    // The pass without listeners has to come first, because the ones assigned in the second pass
    // stay in their slots.
    for (bool withListeners : {false, true}) {
        if (withListeners) {
            // These listeners do nothing: the pass only has to show that a filled slot leaves the
            // log lines unchanged.
            controller->assignRawDataDelegate([](std::span<const int>) {});
            controller->assignRawDataDelegateFloat([](std::span<const float>) {});
            controller->assignFilteredDataDelegate([](std::span<const float>) {});
            controller->assignChannelStatusDelegate([](const std::vector<bool>&) {});
            controller->assignCalibrationParametersDelegate([](std::span<const float>) {});
            controller->assignSPO2AndHeartRateDelegate([](std::span<const int>) {});
            controller->assignPPGDataDelegate([](std::span<const int>) {});
            controller->assignDirectionDelegate([](const std::string&) {});
            controller->assignCommandACKDelegate([](const std::string&) {});
            controller->assignOTAResultDelegate([](const std::string&) {});
            controller->assignOTAUploadingProgressDelegate([](int) {});
            controller->assignKelvaraVersionCallBack([](const std::string&) {});
            controller->assignMageneDataDelegate([](std::span<const float>) {});
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string{c.name} + (withListeners ? " with listener" : " without listener"));
            // Cleared for each case, so the comparison below also fails if a callback writes an
            // extra line.
            log.sink().Clear();
            c.call(*plugin->eeg, *plugin->magene);
            EXPECT_EQ(log.Lines(), c.lines);
        }
    }
}

TEST_F(EEGControllerTest, ImpedanceSaysWhetherAnyoneListens) {
    std::vector<std::string> order;
    // The same payload is sent before and after the listener is assigned, so the two pairs of
    // lines differ only in the flag.
    eeg->EEG_GetImpedance(Floats({1, 2, 3, 4}));
    controller->assignEEGImpedanceDelegate([&](std::span<const float>) { order.push_back("listener"); });
    eeg->EEG_GetImpedance(Floats({1, 2, 3, 4}));
    // "null:True" means that no one listens. The second line of each pair is written in both
    // cases.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"btEEGImpedanceDelegate == null:True", "VessaDLL: btEEGImpedanceDelegate()",
                                        "btEEGImpedanceDelegate == null:False", "VessaDLL: btEEGImpedanceDelegate()"}));
    // Only the payload sent after the assignment reached the listener; the earlier one was not
    // kept for it.
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(EEGControllerTest, The200msBlockLogsTheTimeSinceThePreviousBlock) {
    // Time moves only when the test advances the clock, so the differences are exact. The first
    // block has no predecessor, yet it logs the whole 1000 ms advanced here and not zero.
    AdvanceClock(std::chrono::milliseconds{1000});
    eeg->EEG_GetRawData200ms(Floats({1}));
    AdvanceClock(std::chrono::milliseconds{200});
    eeg->EEG_GetRawData200ms(Floats({1}));
    // 212500 microseconds are 212.5 ms. The fraction must survive into the line, so the difference
    // cannot be cut to whole milliseconds.
    AdvanceClock(std::chrono::microseconds{212500});
    eeg->EEG_GetRawData200ms(Floats({1}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"VessaDLL: EEG_GetData200ms() diff=1000",
                                                     "VessaDLL: EEG_GetData200ms() diff=200",
                                                     "VessaDLL: EEG_GetData200ms() diff=212.5"}));
}

TEST_F(EEGControllerTest, TextsArePassedOnUnchangedAndNullBecomesEmpty) {
    std::vector<std::string> heard;
    auto record = [&](const char* kind) {
        return [&heard, kind](const std::string& t) { heard.push_back(std::string{kind} + "=" + t); };
    };
    controller->assignEnvironmentDataDelegate(record("env"));
    controller->assignDirectionDelegate(record("dir"));
    controller->assignCommandACKDelegate(record("ack"));
    controller->assignFWVERDelegate(record("fw"));
    controller->assignMCUIDCallBack(record("mcuid"));
    controller->assignKelvaraVersionCallBack(record("version"));
    controller->assignBatteryUpdateCallBack(record("battery"));
    controller->assignOTAResultDelegate(record("ota"));

    // The text is not parsed on the way, so "nan" reaches the listener as written and reading it
    // is the listener's job.
    eeg->EEG_GetEnvironmentData("0,1,2,nan,4");
    eeg->EEG_GetDirection(" up ");
    // The spaces around the word are kept, so a listener that compares directions has to trim them
    // itself.
    eeg->commandACK("COMMAND_AC_LEADOFF");
    eeg->EEG_GetFirmWareVersion("1.0.7");
    // A null text still calls the listener, with an empty string, so "no value" and "empty value"
    // look the same to it.
    eeg->EEG_GetMCUID(std::nullopt);
    eeg->GetKelvaraVersion("KV1");
    eeg->EEG_GetBattery("87");
    eeg->OTA_GetResult("OK");
    EXPECT_EQ(heard, (std::vector<std::string>{"env=0,1,2,nan,4", "dir= up ", "ack=COMMAND_AC_LEADOFF", "fw=1.0.7",
                                               "mcuid=", "version=KV1", "battery=87", "ota=OK"}));
}

TEST_F(EEGControllerTest, FlagsAndProgressReachTheirListeners) {
    std::vector<std::string> heard;
    controller->assignGoodConnectionCheckDelegate([&](bool b) { heard.push_back(runtime::Format("good {0}", b)); });
    controller->assignSignalReadyStatusDelegate([&](bool b) { heard.push_back(runtime::Format("ready {0}", b)); });
    controller->assignOTAUploadingProgressDelegate([&](int p) { heard.push_back(runtime::Format("progress {0}", p)); });
    eeg->EEG_GetConnectionStatus(true);
    eeg->EEG_GetSignalReadyStatus(false);
    eeg->OTA_GetUploadingProgress(100);
    // Both flag values are delivered, so a listener hears about false as well and is not called
    // only when the state is good.
    EXPECT_EQ(heard, (std::vector<std::string>{"good True", "ready False", "progress 100"}));
}

TEST_F(EEGControllerTest, MageneTextBecomesFourNumbers) {
    std::vector<std::vector<float>> heard;
    // Copies the numbers out of the span, so they can be compared after the callback has returned.
    controller->assignMageneDataDelegate([&](std::span<const float> v) { heard.emplace_back(v.begin(), v.end()); });
    // The fields are split at ">" and may have spaces around them, a sign or an exponent. The
    // fifth field of "1>2>3>4>5" is left out, so extra fields do not make a text invalid.
    const struct {
        const char* text;
        std::vector<float> values;
    } good[] = {
        {"12.5>3>140>80", {12.5f, 3, 140, 80}},
        {" 12.5 > 3>140 >  80 ", {12.5f, 3, 140, 80}},
        {"-1>+2>0.25>1e2", {-1, 2, 0.25f, 100}},
        {"1>2>3>4>5", {1, 2, 3, 4}},
        // The invariant number rules: "," separates thousands, and the words of infinity are numbers.
        {"12,5>3>140>80", {125, 3, 140, 80}},
        {"Infinity>0>.5>-0", {std::numeric_limits<float>::infinity(), 0, 0.5f, -0.0f}},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        heard.clear();
        plugin->magene->MAG_Data(c.text);
        // Stops the test here if nothing was delivered, since heard[0] below would then read past
        // the end of an empty vector.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], c.values);
    }
}

TEST_F(EEGControllerTest, MageneTextWithoutFourNumbersIsLoggedAndIgnored) {
    int calls{0};
    controller->assignMageneDataDelegate([&](std::span<const float>) { ++calls; });
    // Too few fields or a single bad one rejects the whole text. Spaces are allowed around a
    // number but not inside it, as "1 2" shows, and an empty field does not count as zero.
    for (const platform::JavaString& text : std::vector<platform::JavaString>{
             "1>2>3", "a>b>c>d", "1>2>x>4", "1>2>>4", "", "12.5.1>3>140>80", "1 2>3>4>5", "0x1>2>3>4", std::nullopt}) {
        // The text can be null, so Show turns it into something printable for the trace.
        SCOPED_TRACE(Show(text));
        log.sink().Clear();
        plugin->magene->MAG_Data(text);
        // The received text is logged even when it is rejected, so the log holds it twice: once as
        // received and once as ignored.
        EXPECT_TRUE(log.Has("HBX DLL: Received Magene data: " + text.value_or("")));
        EXPECT_TRUE(log.Has("HBX DLL: Magene data does not hold four numbers, ignored: " + text.value_or("")));
    }
    // Checked after the loop, so it covers all the texts: no rejected one reached the listener,
    // not even with partial numbers.
    EXPECT_EQ(calls, 0);
}

TEST_F(EEGControllerTest, CommandsGoToThePlugin) {
    controller->EEG_StartReceiving();
    controller->EEG_StopReceiving();
    // The plugin's record shows only the number of values, hence "SetEEGData(1000)" below.
    controller->SetEEGData(std::vector<int>(1000, 3));
    // The three lists differ in length, so passing them on in the wrong order would change the
    // recorded "(3,2,1)".
    controller->ChangeAttentionModel({1, 2, 3}, {4, 5}, {6});
    controller->OTAUpload("https://example.org/fw.bin");
    controller->OTACheckCRC();
    controller->FirmwareAutoUpdate("https://example.org/auto.bin");
    // The upload, CRC and auto-update calls are made without a second argument here, yet the
    // plugin receives a trailing 0 with each of them.
    EXPECT_EQ(plugin->Calls(),
              (std::vector<std::string>{"startStopEEG(True)", "startStopEEG(False)", "SetEEGData(1000)",
                                        "ChangeAttentionModel(3,2,1)", "OTAUpload(https://example.org/fw.bin,0)",
                                        "OTACheckCRC(0)", "FirmwareAutoUpdate(https://example.org/auto.bin,0)"}));
    // Only start and stop write a log line; the other five commands leave the log alone.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"EEG_Start Android", "EEG_Stop Android"}));

    // The environment calls go to pluginClass and not to the plugin object, so they are checked
    // through its own records and do not show up in plugin->Calls().
    EXPECT_EQ(controller->GetEnvironmentData(0), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    EXPECT_EQ(pluginClass->EnvironmentRequests(), (std::vector<int>{0}));
    pluginClass->SetEnvironment(std::nullopt);
    // A missing answer becomes an empty string, so callers cannot tell it from an empty one.
    EXPECT_EQ(controller->GetEnvironmentData(0), "");
    controller->SetEnvironmentThreshold("0.1,0.05");
    EXPECT_EQ(pluginClass->Thresholds(), (std::vector<std::string>{"0.1,0.05"}));
}

TEST_F(EEGControllerTest, AssigningReplacesAndAssigningNothingClears) {
    std::vector<std::string> heard;
    controller->assignFWVERDelegate([&](const std::string& t) { heard.push_back("first " + t); });
    controller->assignFWVERDelegate([&](const std::string& t) { heard.push_back("second " + t); });
    eeg->EEG_GetFirmWareVersion("1");
    // Assigning nullptr empties the slot. Version "2" then arrives without a listener and is
    // dropped, which leaves "second 1" as the only entry.
    controller->assignFWVERDelegate(nullptr);
    eeg->EEG_GetFirmWareVersion("2");
    EXPECT_EQ(heard, (std::vector<std::string>{"second 1"}));
}

}  // namespace
}  // namespace linktest
