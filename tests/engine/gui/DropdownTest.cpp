#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/Button.h"
#include "engine/gui/Dropdown.h"
#include "engine/gui/GuiFactory.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

// A drop-down 400 x 64 at (500, 900) with its list of 400 x 256 below it (four items of 64 seen at a time), drawn
// after it, and taps through the GUI's input.
class DropdownTest : public GuiTest {
protected:
    Dropdown& Make(int count) {
        Button& face{GuiFactory::CreateButton(root(), "Dropdown", "", Vector2{400, 64})};
        // The button's picture and label stay; its own click handling gives way to the drop-down's.
        GameObject& object{face.gameObject()};
        Object::DestroyImmediate(face);
        RectTransform& rect{*object.GetComponent<RectTransform>()};
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition = Vector2{500, 900};
        auto* dropdown = object.AddComponent<Dropdown>();
        dropdown->targetGraphic = object.GetComponent<Image>();
        dropdown->captionText = object.FindChild("Label")->GetComponent<Text>();
        ScrollRect& list{GuiFactory::CreateScrollView(root(), "List", true, Vector2{400, 256})};
        list.rectTransform().anchorMin = Vector2::zero();
        list.rectTransform().anchorMax = Vector2::zero();
        list.rectTransform().anchoredPosition = Vector2{500, 708};
        list.movementType = ScrollRect::MovementType::Clamped;
        dropdown->list = &list;
        dropdown->itemHeight = 64.0F;
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            texts.push_back("Option " + std::to_string(i));
        }
        dropdown->AddOptions(texts);
        dropdown->onValueChanged.AddListener([this](int v) { changes_.push_back(v); });
        RunFrames(2);
        return *dropdown;
    }
    // The items the list holds now.
    std::vector<GameObject*> Items(Dropdown& d) {
        std::vector<GameObject*> items;
        for (GameObject* child : d.list->content->gameObject().children()) {
            if (!child->IsPendingDestroy()) {
                items.push_back(child);
            }
        }
        return items;
    }

    std::vector<int> changes_;
};

TEST_F(DropdownTest, ATapOpensTheListAndAnItemChoosesItsOption) {
    Dropdown& d{Make(3)};
    EXPECT_FALSE(d.IsExpanded());
    EXPECT_EQ(d.captionText->text(), "Option 0");
    Tap(Vector2{500, 900});
    RunFrames(2);
    ASSERT_TRUE(d.IsExpanded());
    const auto items{Items(d)};
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[2]->name(), "Item 2: Option 2");
    // Items stack from the top of the list: the third is 128 .. 192 below its top edge (708 + 128 = 836).
    Tap(Vector2{500, 708 + 128 - 160});
    RunFrames(2);
    EXPECT_FALSE(d.IsExpanded());
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.captionText->text(), "Option 2");
    EXPECT_EQ(changes_, std::vector<int>{2});
    // Choosing the option already chosen raises nothing; a second tap on the drop-down closes its list.
    Tap(Vector2{500, 900});
    RunFrames(2);
    Items(d)[2]->GetComponent<Button>()->Press();
    EXPECT_EQ(changes_, std::vector<int>{2});
    Tap(Vector2{500, 900});
    Tap(Vector2{500, 900});
    RunFrames(2);
    EXPECT_FALSE(d.IsExpanded());
}

TEST_F(DropdownTest, ValuesFromCodeAreClampedAndNotifyOnlyWhenAsked) {
    Dropdown& d{Make(3)};
    d.SetValueWithoutNotify(1);
    EXPECT_EQ(d.value(), 1);
    EXPECT_EQ(d.captionText->text(), "Option 1");
    d.SetValue(7);
    EXPECT_EQ(d.value(), 2);
    d.SetValue(-3);
    EXPECT_EQ(d.value(), 0);
    EXPECT_EQ(changes_, (std::vector<int>{2, 0}));
    d.ClearOptions();
    EXPECT_EQ(d.captionText->text(), "");
    d.Show();
    EXPECT_FALSE(d.IsExpanded()) << "nothing to choose from";
}

TEST_F(DropdownTest, ALongListOpensAtTheChosenItemAndScrolls) {
    Dropdown& d{Make(12)};
    d.SetValueWithoutNotify(11);
    d.Show();
    RunFrames(2);
    EXPECT_NEAR(d.list->verticalNormalizedPosition(), 0.0F, 0.01F);
    d.Hide();
    d.SetValueWithoutNotify(0);
    d.Show();
    RunFrames(2);
    EXPECT_NEAR(d.list->verticalNormalizedPosition(), 1.0F, 0.01F);
    // Dragging the list up brings later items under the finger.
    Drag(Vector2{500, 700}, Vector2{500, 900});
    AdvanceSeconds(1.0);
    EXPECT_LT(d.list->verticalNormalizedPosition(), 0.9F);
    // New options make new items.
    d.ClearOptions();
    d.AddOptions({"a", "b"});
    d.Hide();
    d.Show();
    RunFrames(1);
    EXPECT_EQ(Items(d).size(), 2U);
}

}  // namespace
}  // namespace engine
