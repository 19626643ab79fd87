/*
 * Checks how the SDK testing screen turns comma-separated model text into numbers and passes a
 * chosen attention model on. Screen() builds the component with its models, a dropdown call picks
 * one by index, and Called() looks for the resulting plugin call, whose three arguments here are
 * the counts of numbers read from the model's three lists. The last test calls the static
 * ReadNumbers() directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MobileSDKTesting.h"
#include "engine/core/BuildScope.h"
#include "tests/manager/ManagerFixture.h"

namespace managertest {
namespace {

class MobileSDKTestingTest : public ManagerFixture {
protected:
    MobileSDKTesting& Screen(std::vector<MobileSDKTesting::AttentionModel> models) {
        const engine::BuildScope build;
        auto* screen = engine::GameObject::Create("SdkTest")->AddComponent<MobileSDKTesting>();
        screen->hbxm = manager;
        screen->attentionModels = std::move(models);
        return *screen;
    }
    bool Called(const std::string& call) const {
        for (const std::string& c : plugin->Calls()) {
            if (c == call) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(MobileSDKTestingTest, AModelFieldThatIsNotANumberIsDroppedAndTheRestIsSent) {
    StartConnected();
    MobileSDKTesting& screen{Screen({
        {"good", "1,2,3,4,5", "0.5", "0,3.0"},
        {"damaged", "1,two,3\n,4,5,6", "0.5,x", "oops,0"},
    })};
    RunFrame();
    // The first list adds up to 1 + 2 + 3 + 4 + 5 = 15, the logged number; the lists hold 5, 1 and
    // 2 numbers, the call's arguments.
    screen.HandleAttentionDropdown(0);
    EXPECT_TRUE(Called("ChangeAttentionModel(5,1,2)"));
    EXPECT_TRUE(log_.Has("Vessa HandleAttentionDropdown(): 15"));
    plugin->ClearCalls();
    screen.HandleAttentionDropdown(1);
    // "two" and "x" and "oops" are dropped; "3\n" reads as 3 (whitespace around a number is allowed).
    EXPECT_TRUE(Called("ChangeAttentionModel(5,1,1)")) << ::testing::PrintToString(plugin->Calls());
    // 1 + 3 + 4 + 5 + 6 = 19: the dropped "two" adds nothing and the other five still count.
    EXPECT_TRUE(log_.Has("Vessa HandleAttentionDropdown(): 19"));
    EXPECT_EQ(screen.attentionOption(), 1);
    // A choice outside the list changes nothing.
    plugin->ClearCalls();
    screen.HandleAttentionDropdown(2);
    EXPECT_TRUE(plugin->Calls().empty());
    EXPECT_EQ(screen.attentionOption(), 1);
}

TEST(MobileSDKTestingNumbers, FieldsThatAreNotNumbersAreDropped) {
    static const struct {
        const char* text;
        std::vector<double> numbers;
    } cases[] = {
        {"0.5,abc,1.5\n,2", {0.5, 1.5, 2.0}},
        {" -1e-3 , ,NaN-ish,4", {-1e-3, 4.0}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MobileSDKTesting::ReadNumbers(c.text), c.numbers);
    }
}

}  // namespace
}  // namespace managertest
