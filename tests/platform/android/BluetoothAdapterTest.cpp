// The desktop stand-in of the phone's Bluetooth adapter.

#include <gtest/gtest.h>

#include <vector>

#include "platform/android/BluetoothAdapterStandIn.h"

namespace {

using platform::BluetoothAdapter;
using platform::BluetoothAdapterStandIn;

// The adapter starts on, so the first SetEnabled(true) changes nothing and is not reported. Of the
// two switches to off only the first counts, and enable() then reports on, which leaves {false,
// true}.
TEST(BluetoothAdapterTest, ListenersHearRealChangesOnly) {
    BluetoothAdapterStandIn adapter{true};
    std::vector<bool> heard;
    const auto id = adapter.AddStateListener([&](bool on) { heard.push_back(on); });

    adapter.SetEnabled(true);
    adapter.SetEnabled(false);
    adapter.SetEnabled(false);
    EXPECT_FALSE(adapter.isEnabled());
    EXPECT_TRUE(adapter.enable());
    EXPECT_TRUE(adapter.isEnabled());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    // The adapter does switch off here, but the removed listener no longer hears it and the count
    // stays at 2.
    adapter.RemoveStateListener(id);
    adapter.SetEnabled(false);
    EXPECT_EQ(heard.size(), 2u);
}

// The first listener switches the adapter back on while "off" is still being handed out. The new
// change has to wait until the second listener has heard "off" too; a nested report would give
// that listener "on" before "off".
TEST(BluetoothAdapterTest, AChangeMadeByAListenerIsReportedAfterTheCurrentOne) {
    BluetoothAdapterStandIn adapter{true};
    std::vector<std::string> heard;
    adapter.AddStateListener([&](bool on) {
        heard.push_back(std::string{"first "} + (on ? "on" : "off"));
        if (!on) {
            adapter.enable();  // an app that switches Bluetooth straight back on
        }
    });
    adapter.AddStateListener([&](bool on) { heard.push_back(std::string{"second "} + (on ? "on" : "off")); });

    adapter.SetEnabled(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"first off", "second off", "first on", "second on"}));
    EXPECT_TRUE(adapter.isEnabled());
}

TEST(BluetoothAdapterTest, TheCurrentAdapterDefaultsToAStandInThatIsOn) {
    BluetoothAdapter::SetCurrent(nullptr);
    auto standIn = BluetoothAdapter::Current();
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->isEnabled());
    EXPECT_EQ(BluetoothAdapter::Current(), standIn);

    auto off = std::make_shared<BluetoothAdapterStandIn>(false);
    BluetoothAdapter::SetCurrent(off);
    EXPECT_EQ(BluetoothAdapter::Current(), off);
    BluetoothAdapter::SetCurrent(nullptr);
    EXPECT_EQ(BluetoothAdapter::Current(), standIn);
}

}  // namespace
