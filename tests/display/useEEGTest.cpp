/*
 * Drives the useEEG controller through a fake plugin and checks its texts, shared buffers,
 * handover with the manager, and recordings. Data arrives on the plugin's thread, is queued, and
 * takes effect in the next frame on the main thread, so the tests deliver first, run a frame, and
 * then look. The buffers are static members of useEEG and outlive a controller, which is why the
 * fixture resets them on both sides of a test. While a controller is active it receives the data
 * in place of the manager; hiding or destroying it hands the data back. The recording tests build
 * on the same fixture and compare the files written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/useEEG.h"
#include "engine/core/Application.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/RectTransform.h"
#include "link/Float2DArray.h"
#include "tests/manager/ManagerFixture.h"
#include "tests/support/ReadFile.h"

namespace {

using managertest::Bools;
using managertest::Floats;
using managertest::OnPluginThread;
namespace fs = std::filesystem;

// The controller as the graphs screen builds it, over the headband systems with the fake plugin, on its first
// frame; the link started and the plugin's start answered.
class useEEGTest : public managertest::ManagerFixture {
protected:
    // Clears the static buffers and flags before anything can deliver into them; values from an
    // earlier test would otherwise pass for new ones.
    useEEGTest() {
        useEEG::ResetClassState();
        StartConnected();
    }
    ~useEEGTest() override { useEEG::ResetClassState(); }

    // Builds a canvas with a controller and points `screen` and `connectedOnly` at the new
    // objects, replacing earlier ones. The controller has not run yet on return, so callers run a
    // frame before delivering data.
    useEEG& Open() {
        const engine::BuildScope build;
        engine::GameObject& root{engine::GuiFactory::CreateCanvas("Canvas").gameObject()};
        screen = &root;
        auto* controller = root.AddComponent<useEEG>();
        const auto label = [&root](const char* name) { return &engine::GuiFactory::CreateText(root, name, ""); };
        controller->attentionText = label("Attention");
        controller->relaxationText = label("Relaxation");
        controller->mentalWLText = label("MentalWorkload");
        controller->accelerometerX = label("AccX");
        controller->accelerometerY = label("AccY");
        controller->accelerometerZ = label("AccZ");
        controller->channel1 = label("Channel1");
        controller->channel2 = label("Channel2");
        controller->channel3 = label("Channel3");
        controller->channel4 = label("Channel4");
        connectedOnly = &engine::GuiFactory::CreateObject("Connected", root).gameObject();
        // Starts hidden, so that finding it active later proves that the controller switched it
        // on.
        connectedOnly->SetActive(false);
        controller->activateUponConnection.emplace_back(connectedOnly);
        return *controller;
    }

    // One plugin delivery, on the plugin's thread, then the frame that drains it.
    template <class F>
    void Deliver(F&& fn) {
        OnPluginThread([this, &fn] { fn(*plugin->eeg); });
        RunFrame();
    }

    // Starts the connection from the manager, then answers it from the plugin's thread with the
    // address without its suffix. The frames after the answer let the main thread process it.
    void ConnectHeadband() {
        ASSERT_TRUE(manager->ConnectKV("AA:BB:CC:DD_TALVIK"));
        RunFrame();
        OnPluginThread([this] { plugin->connection->connectionSucceed(std::string{"AA:BB:CC:DD"}, 0); });
        RunFrame();
        RunFrame();
    }

    static std::string Text(const engine::WeakRef<engine::Text>& text) { return text.get()->text(); }
    // Twenty values for four channels of five bands, all different, so that a swapped row or
    // column shows up. With base 100, row 3 and band 4 give 100 + 15 + 4 = 119.
    static std::vector<float> Bands(float base) {
        std::vector<float> values(20);
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = base + static_cast<float>(i);  // row r, band b: base + 5r + b
        }
        return values;
    }
    // Four channels of 250 samples, one after another: sample i of channel c is base + 250c + i.
    // Whole numbers this small are exact in a float, so the tests can compare them with ==.
    static std::vector<float> RawBlock(float base) {
        std::vector<float> block(1000);
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = base + static_cast<float>(i);
        }
        return block;
    }
    std::string Read(const fs::path& file) { return testsupport::ReadFile(file); }

    engine::GameObject* screen{nullptr};
    engine::GameObject* connectedOnly{nullptr};
};

TEST_F(useEEGTest, HandlersReachTheMainThreadBeforeTheyTouchTextsAndBuffers) {
    useEEG& controller{Open()};
    RunFrame();
    EXPECT_EQ(useEEG::rawData[999], 0.0F) << "zeros before the first block";
    // Delivers one payload of each kind in a single batch, so one frame has to drain the whole
    // queue.
    OnPluginThread([this] {
        plugin->eeg->EEG_GetAttention(0.425F);
        plugin->eeg->EEG_GetRelaxation(0.125F);
        plugin->eeg->EEG_GetMentalWorkload(0.75F);
        // Six values arrive, and the first three are the ones shown as X, Y and Z. The trailing
        // fours would reveal a wrong offset.
        plugin->eeg->EEG_GetAccXYZ(Floats({0.5F, -1.0F, 9.75F, 4, 4, 4}));
        plugin->eeg->EEG_ChannelStatus(Bools({true, false, true, true}));
        plugin->eeg->EEG_GetABDT(Floats(Bands(100.0F)));
        plugin->eeg->EEG_GetRawDataFloat(Floats(RawBlock(3.0F)));
        plugin->eeg->EEG_GetConnectionStatus(true);
    });
    // Nothing is touched on the plugin's thread.
    EXPECT_EQ(Text(controller.attentionText), "");
    EXPECT_EQ(useEEG::rawData[0], 0.0F);
    EXPECT_EQ(useEEG::ABDTDataGraph[0], 0.0F);
    RunFrame();
    EXPECT_EQ(Text(controller.attentionText), "Attention: 0.425");
    EXPECT_EQ(Text(controller.relaxationText), "Relaxation: 0.125");
    EXPECT_EQ(Text(controller.mentalWLText), "Mental Workload: 0.75");
    // Numbers are printed in their shortest form: -1.0 appears as -1, without a decimal part.
    EXPECT_EQ(Text(controller.accelerometerX), "Accelerometer X: 0.5");
    EXPECT_EQ(Text(controller.accelerometerY), "Accelerometer Y: -1");
    EXPECT_EQ(Text(controller.accelerometerZ), "Accelerometer Z: 9.75");
    EXPECT_EQ(Text(controller.channel1), "Channel 1: True");
    EXPECT_EQ(Text(controller.channel2), "Channel 2: False");
    EXPECT_EQ(Text(controller.channel4), "Channel 4: True");
    EXPECT_TRUE(log().Has("Good connection is True"));
    // Relaxation, attention, workload in that index order.
    EXPECT_EQ(useEEG::mentalStateData, (std::array<float, 3>{0.125F, 0.425F, 0.75F}));
    EXPECT_EQ(useEEG::ABDTData[3][4], 119.0F);
    // The band graphs read row 2, the third channel.
    EXPECT_EQ(useEEG::ABDTDataGraph, (std::array<float, 5>{110.0F, 111.0F, 112.0F, 113.0F, 114.0F}));
    EXPECT_EQ(useEEG::rawData[0], 3.0F);
    // The last of the 1000 samples is 3 + 999 = 1002, which shows that the whole block was copied.
    EXPECT_EQ(useEEG::rawData[999], 1002.0F);
    // The manager heard none of it: the controller holds the kinds.
    EXPECT_EQ(manager->GetAttention(), 0.0F);
}

// Good values go in first, then each kind of bad payload twice. The buffers and the text must keep
// the good values, and the log must name each kind once.
TEST_F(useEEGTest, BadPayloadsKeepTheLastGoodValuesAndAreLoggedOncePerKind) {
    useEEG& controller{Open()};
    RunFrame();
    Deliver([](platform::EEGDelegateInterface& proxy) {
        proxy.EEG_GetRawDataFloat(Floats(RawBlock(1.0F)));
        proxy.EEG_GetABDT(Floats(Bands(0.0F)));
        proxy.EEG_GetAttention(0.3F);
    });
    std::vector<float> withNaN(RawBlock(50.0F));
    // A single bad sample inside a block of the right length; the whole block has to be refused,
    // not just that sample.
    withNaN[400] = std::numeric_limits<float>::quiet_NaN();
    // The second round repeats the same faults, and this is what makes a count of 1 in the log
    // meaningful.
    for (int round = 0; round < 2; ++round) {
        Deliver([&withNaN](platform::EEGDelegateInterface& proxy) {
            proxy.EEG_GetRawDataFloat(Floats(std::vector<float>(999, 9.0F)));
            proxy.EEG_GetRawDataFloat(Floats(withNaN));
            proxy.EEG_GetAttention(std::numeric_limits<float>::quiet_NaN());
        });
        // Too few rows, with the right number of columns. grabABDT is called directly here, so the
        // matrix does not pass through the queue.
        HBX_SDK_ANDROID::Float2DArray small{3, 5};
        controller.grabABDT(small);
        HBX_SDK_ANDROID::Float2DArray notANumber{4, 5};
        notANumber(1, 1) = std::numeric_limits<float>::quiet_NaN();
        controller.grabABDT(notANumber);
    }
    // From the good block with base 1: 1 + 999 = 1000. Had the block of nines or the one with base
    // 50 been accepted, this would differ.
    EXPECT_EQ(useEEG::rawData[999], 1000.0F);
    // Row 2, band 4 of the good matrix: 5 * 2 + 4 = 14.
    EXPECT_EQ(useEEG::ABDTDataGraph[4], 14.0F);
    EXPECT_EQ(useEEG::mentalStateData[1], 0.3F);
    EXPECT_EQ(Text(controller.attentionText), "Attention: 0.3");
    static const char* const lines[]{
        "useEEG: a raw EEG block of the wrong length was left out",
        "useEEG: a raw EEG block with a value that is not a number was left out",
        "useEEG: a mental-state value that is not a number was left out",
        "useEEG: a band matrix smaller than 4 x 5 was left out",
        "useEEG: a band matrix with a value that is not a number was left out",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(log().Count(line), 1);
    }
}

TEST_F(useEEGTest, AWiderBandMatrixGivesOnlyItsFirstFiveColumns) {
    useEEG& controller{Open()};
    RunFrame();
    HBX_SDK_ANDROID::Float2DArray wide{5, 7};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) {
            // The tens digit is the row and the units digit the column, so a misplaced value names
            // its source. Stepping through the seven-wide rows by five would put 5 at the start of
            // row 1.
            wide(r, c) = static_cast<float>(10 * r + c);
        }
    }
    controller.grabABDT(wide);
    EXPECT_EQ(useEEG::ABDTData[0], (std::array<float, 5>{0, 1, 2, 3, 4}));
    EXPECT_EQ(useEEG::ABDTData[3], (std::array<float, 5>{30, 31, 32, 33, 34}));
    // The graph row is still row 2, cut after column 4; 25 and 26 are left out.
    EXPECT_EQ(useEEG::ABDTDataGraph, (std::array<float, 5>{20, 21, 22, 23, 24}));
}

TEST_F(useEEGTest, ClosingGivesTheKindsBackToTheManagerAndOpeningTakesThemAgain) {
    Open();
    RunFrame();
    Deliver([](platform::EEGDelegateInterface& proxy) { proxy.EEG_GetAttention(0.1F); });
    EXPECT_EQ(useEEG::mentalStateData[1], 0.1F);
    EXPECT_EQ(manager->GetAttention(), 0.0F);

    // Hiding the screen is enough to release the data kinds; the controller itself still exists.
    screen->SetActive(false);
    Deliver([](platform::EEGDelegateInterface& proxy) {
        proxy.EEG_GetAttention(0.2F);
        proxy.EEG_GetABDT(Floats(Bands(5.0F)));
        proxy.EEG_GetRawDataFloat(Floats(RawBlock(2.0F)));
    });
    EXPECT_EQ(manager->GetAttention(), 0.2F);
    // Row 3, band 4 with base 5: 5 + 15 + 4 = 24.
    EXPECT_EQ(manager->GetFrequencyBand(3, 4), 24.0F);
    EXPECT_EQ(manager->GetRawEEG()[0], 2.0F);
    // The controller's static buffer keeps the value from before it was hidden, so the delivery
    // went to one receiver and not both.
    EXPECT_EQ(useEEG::mentalStateData[1], 0.1F);

    screen->SetActive(true);
    RunFrame();
    Deliver([](platform::EEGDelegateInterface& proxy) { proxy.EEG_GetAttention(0.3F); });
    EXPECT_EQ(useEEG::mentalStateData[1], 0.3F);
    // The manager likewise keeps its last value once the controller has taken the kinds back.
    EXPECT_EQ(manager->GetAttention(), 0.2F);

    // Destroying must release the kinds as hiding did. The frame lets the destruction finish
    // before the next delivery.
    engine::Object::Destroy(screen);
    RunFrame();
    Deliver([](platform::EEGDelegateInterface& proxy) { proxy.EEG_GetAttention(0.4F); });
    EXPECT_EQ(manager->GetAttention(), 0.4F);
}

TEST_F(useEEGTest, AConnectionStartsReceptionAndShowsTheConnectedObjects) {
    useEEG& controller{Open()};
    RunFrame();
    EXPECT_FALSE(connectedOnly->activeSelf());
    ConnectHeadband();
    EXPECT_TRUE(controller.currentlyReceivingEEG);
    EXPECT_TRUE(connectedOnly->activeSelf());
    EXPECT_EQ(plugin->CountOf("startStopEEG(True)"), 1);

    // A second controller, created while connected, starts reception on its first frame.
    engine::Object::Destroy(screen);
    RunFrame();
    // This flag is static and stays set after the first controller is gone; the connection is
    // still up when the second one opens.
    ASSERT_TRUE(useEEG::eegInitialized);
    useEEG& second{Open()};
    RunFrame();
    EXPECT_TRUE(second.currentlyReceivingEEG);
    // Open has replaced the pointer, so this is the second screen's object, which began hidden.
    EXPECT_TRUE(connectedOnly->activeSelf());
    EXPECT_EQ(plugin->CountOf("startStopEEG(True)"), 2);

    OnPluginThread([this] { plugin->connection->connectionBroken(std::string{"AA:BB:CC:DD"}, 0); });
    RunFrame();
    RunFrame();
    EXPECT_FALSE(second.currentlyReceivingEEG);
    EXPECT_FALSE(connectedOnly->activeSelf());
    EXPECT_EQ(plugin->CountOf("startStopEEG(False)"), 0) << "a disconnection does not stop reception";

    // The swap goes by currentlyReceivingEEG. The disconnection cleared it, so this call starts
    // reception for the third time, and the next one sends the first stop.
    second.swapEEG_StartStopReceiving();
    EXPECT_TRUE(second.currentlyReceivingEEG);
    EXPECT_EQ(plugin->CountOf("startStopEEG(True)"), 3);
    second.swapEEG_StartStopReceiving();
    EXPECT_EQ(plugin->CountOf("startStopEEG(False)"), 1);
}

// Opens the controller and runs its first frame in the constructor, so each recording test begins
// with a controller that is ready to receive.
class useEEGRecordingTest : public useEEGTest {
protected:
    useEEGRecordingTest() {
        controller = &Open();
        RunFrame();
    }

    // Sends one value of each recorded kind and runs the frame that handles them. Relaxation is
    // half the attention and workload twice it, capped at 1: 0.4 gives 0.2 and 0.8, while 0.99
    // gives a workload of 1.
    void DeliverAll(float attention, float bandBase, float rawBase) {
        Deliver([=](platform::EEGDelegateInterface& proxy) {
            proxy.EEG_GetRelaxation(attention / 2.0F);
            proxy.EEG_GetAttention(attention);
            proxy.EEG_GetMentalWorkload(std::min(attention * 2.0F, 1.0F));
            proxy.EEG_GetABDT(Floats(Bands(bandBase)));
            proxy.EEG_GetRawDataFloat(Floats(RawBlock(rawBase)));
        });
    }

    useEEG* controller{nullptr};
};

TEST_F(useEEGRecordingTest, OverwriteModeWritesEveryGraphIntoDefaultAndASecondRecordingReplacesTheFirst) {
    EXPECT_EQ(controller->writePath, engine::Application::persistentDataPath() + "/");
    // Stopping without a recording must be harmless and leave the state unchanged.
    controller->stopRecording();  // nothing to stop
    EXPECT_FALSE(controller->isRecording());
    controller->initRecording();
    ASSERT_TRUE(controller->isRecording());
    DeliverAll(0.4F, 0.0F, 0.0F);
    DeliverAll(0.41F, 0.0F, 0.0F);
    controller->stopRecording();
    DeliverAll(0.99F, 0.0F, 0.0F);  // not recorded

    const fs::path folder{dataDir() / "Default"};
    for (const char* name : {"Graph_Relaxation", "Graph_Attention", "Graph_MentalWorkload", "Graph_Delta",
                             "Graph_Theta", "Graph_Alpha", "Graph_Beta", "Graph_Gamma", "Graph_EEGBuffer"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(folder / name));
    }
    // One line per delivery, in order of arrival. The 0.99 sent after the stop must be absent.
    EXPECT_EQ(Read(folder / "Graph_Attention"), "0.4\n0.41\n");
    EXPECT_EQ(Read(folder / "Graph_Relaxation"), "0.2\n0.205\n");
    EXPECT_EQ(Read(folder / "Graph_MentalWorkload"), "0.8\n0.82\n");
    // Band b: the value of each of the four channels, each followed by a comma.
    EXPECT_EQ(Read(folder / "Graph_Alpha"), "2,7,12,17,\n2,7,12,17,\n");
    EXPECT_EQ(Read(folder / "Graph_Gamma"), "4,9,14,19,\n4,9,14,19,\n");
    // 250 lines per block: sample i of each channel.
    const std::string raw{Read(folder / "Graph_EEGBuffer")};
    // Twenty characters cover the first line of 15, newline included, and the start of the second:
    // sample 1 of channels 0 and 1.
    EXPECT_EQ(raw.substr(0, 20), "0,250,500,750,\n1,251");
    // Two deliveries were recorded at 250 lines each.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 500);

    controller->initRecording();
    DeliverAll(0.07F, 0.0F, 0.0F);
    controller->stopRecording();
    // The earlier 0.4 and 0.41 are gone, so starting again empties the file instead of appending
    // to it.
    EXPECT_EQ(Read(folder / "Graph_Attention"), "0.07\n");
}

TEST_F(useEEGRecordingTest, TimeStampedModeNamesFolderAndFilesAfterTheStartAndASecondStartClosesTheFirst) {
    // Overwriting is the default, so one toggle switches to folders named after the start time.
    controller->toggleOverwriteRecording();
    ASSERT_FALSE(controller->overwriteRecording);
    controller->initRecording();
    DeliverAll(0.1F, 0.0F, 0.0F);
    const std::string first{"2025-03-14T09-26-53"};
    // writePath already ends in a slash, so the expected folder holds a double one. File systems
    // treat it as a single separator, and the paths built from dataDir() below reach the same
    // files.
    EXPECT_EQ(controller->recordingFolder(), controller->writePath + "/" + first + "/");
    // Read while the recording is still running, so a line has to be in the file by the end of the
    // frame that delivered it, not just after a stop.
    EXPECT_EQ(Read(dataDir() / first / ("Graph_Attention " + first)), "0.1\n");

    // Names resolve to whole seconds. Without the clock moving, the second recording would get the
    // same folder and file names as the first.
    AdvanceSeconds(2.0);
    // Starts again with no stop in between, so the controller itself has to close the first set of
    // files.
    controller->initRecording();
    DeliverAll(0.11F, 0.0F, 0.0F);
    controller->stopRecording();
    const std::string second{"2025-03-14T09-26-55"};
    // The first recording's files are complete and no longer written to.
    EXPECT_EQ(Read(dataDir() / first / ("Graph_Attention " + first)), "0.1\n");
    EXPECT_EQ(Read(dataDir() / second / ("Graph_Attention " + second)), "0.11\n");
    EXPECT_TRUE(fs::is_regular_file(dataDir() / second / ("Graph_EEGBuffer " + second)));
}

TEST_F(useEEGRecordingTest, AFolderThatCannotBeCreatedIsLoggedAndNothingIsRecorded) {
    // A regular file takes the name the folder needs, so creating the folder fails. The temporary
    // stream is closed at the end of this statement, before the recording is tried.
    std::ofstream{dataDir() / "Default"} << "a file where the folder goes";
    controller->initRecording();
    EXPECT_FALSE(controller->isRecording());
    EXPECT_TRUE(log().HasFragment("Exception in creating recording file "));
    // Delivering after the failed start checks that the handlers cope without open files and still
    // update the buffers.
    DeliverAll(0.1F, 0.0F, 0.0F);
    EXPECT_EQ(useEEG::mentalStateData[1], 0.1F) << "the screen goes on";
}

}  // namespace
