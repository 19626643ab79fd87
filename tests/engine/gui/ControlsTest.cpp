/*
 * Drives buttons, toggles, sliders and input fields with simulated taps, drags and keys, and also
 * through their setters. Listeners record what each control reports, so a test can tell a change
 * that notifies from a silent one. Input pushed as an event takes effect in the frame run after
 * it, while setters are checked at once. Visual state, such as tint, check mark, fill and
 * placeholder, is checked next to the logical value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/Button.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/InputField.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"
#include "engine/gui/ToggleGroup.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

class ControlsTest : public GuiTest {
protected:
    // Pins both anchors to the parent's corner, so that anchoredPosition is counted from there and
    // the same numbers can be given to Tap.
    template <class T>
    static T& At(T& control, Vector2 center) {
        RectTransform& rect{control.rectTransform()};
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition = center;
        return control;
    }
};

TEST_F(ControlsTest, ButtonClicksFromATapAndFromCode) {
    Button& button{At(GuiFactory::CreateButton(root(), "OK", "OK"), Vector2{300, 300})};
    int clicks{0};
    button.onClick.AddListener([&clicks] { ++clicks; });
    RunFrame();
    Tap(Vector2{300, 300});
    // Press counts like a tap: one of each makes the 2 clicks.
    button.Press();
    EXPECT_EQ(clicks, 2);
    button.interactable = false;
    button.Press();
    Tap(Vector2{300, 300});
    EXPECT_EQ(clicks, 2) << "a button that is not interactable ignores taps and presses";
    button.onClick.Invoke();
    EXPECT_EQ(clicks, 3) << "invoking the event itself always runs the listeners";
    button.onClick.RemoveAllListeners();
    button.onClick.Invoke();
    EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, DisabledButtonIsTintedAfterItsFade) {
    Button& button{GuiFactory::CreateButton(root(), "OK", "OK")};
    Graphic& background{*button.targetGraphic};
    RunFrame();
    EXPECT_EQ(background.stateTint(), Color::white);
    button.interactable = false;
    // Changing interactable only starts the fade, so the clock has to pass its end before the tint
    // is compared.
    AdvanceSeconds(0.2);
    EXPECT_EQ(background.stateTint(), button.colors.disabledColor);
}

TEST_F(ControlsTest, ToggleNotifiesOnTapsAndSetsWithoutNotify) {
    Toggle& toggle{At(GuiFactory::CreateToggle(root(), "Sound", "Sound"), Vector2{300, 300})};
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener([&changes](bool on) { changes.push_back(on); });
    RunFrame();
    Tap(Vector2{300, 300});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_FLOAT_EQ(toggle.graphic->rendererAlpha(), 1) << "the check mark shows";
    // The check mark follows a silent change too, without a frame in between.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FLOAT_EQ(toggle.graphic->rendererAlpha(), 0);
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);  // no change, no event
    // One entry from the tap and one from the first SetIsOn. The silent switch to off left none,
    // or a false would stand between them.
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    ToggleGroup* group{root().AddComponent<ToggleGroup>()};
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i{0}; i < 3; ++i) {
        // The toggles sit at y = 100, 200 and 300, which is how the taps below choose among them.
        Toggle& toggle{At(GuiFactory::CreateToggle(root(), "Option", "Option"),
                          Vector2{300, 100.0F + 100.0F * static_cast<float>(i)})};
        toggle.SetGroup(group);
        toggle.onValueChanged.AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(&toggle);
    }
    toggles[0]->SetIsOn(true);
    RunFrame();

    Tap(Vector2{300, 300});  // the third
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // The toggle that loses its place reports before the one that takes it.
    EXPECT_EQ(log, (std::vector<std::string>{"0 on", "0 off", "2 on"}));

    Tap(Vector2{300, 300});  // the one that is on: it stays on
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[2]);

    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(toggles[2]->isOn()) << "silently, but still exclusive";
    // Neither the toggle set silently nor the one it switched off has logged anything.
    EXPECT_EQ(log.back(), "2 on");

    group->allowSwitchOff = true;
    // This hits the second toggle, the one now on. With allowSwitchOff a tap may turn it off and
    // leave the group with none.
    Tap(Vector2{300, 200});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, SliderFollowsPressAndDragAndMovesItsFill) {
    Slider& slider{At(GuiFactory::CreateSlider(root(), "Volume", Vector2{440, 40}), Vector2{500, 300})};
    std::vector<float> values;
    slider.onValueChanged.AddListener([&values](float v) { values.push_back(v); });
    slider.minValue = 0;
    slider.maxValue = 10;
    RunFrame();
    // The handle area spans x 300..700 in canvas units (20 px inset on each side).
    Tap(Vector2{400, 300});
    // (400 - 300) / 400 = 0.25 of the way, and 0.25 of the range 0 to 10 is 2.5.
    EXPECT_FLOAT_EQ(slider.value(), 2.5F);
    EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 0.25F);
    EXPECT_FLOAT_EQ(slider.handleRect->anchorMin.x, 0.25F);

    Drag(Vector2{400, 300}, Vector2{900, 300});  // the handle is grabbed where it is, then dragged past the end
    EXPECT_FLOAT_EQ(slider.value(), 10);
    EXPECT_FLOAT_EQ(values.back(), 10);

    slider.wholeNumbers = true;
    slider.SetValueWithoutNotify(3.4F);
    EXPECT_FLOAT_EQ(slider.value(), 3);
    // Counted after the silent set, so exactly one event must come from SetValue, which clamps -5
    // to the minimum 0.
    const std::size_t notified{values.size()};
    slider.SetValue(-5);
    EXPECT_FLOAT_EQ(slider.value(), 0);
    EXPECT_EQ(values.size(), notified + 1);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextWhileFocused) {
    InputField& field{At(GuiFactory::CreateInputField(root(), "Name", "Your name"), Vector2{500, 500})};
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&ended](const std::string& text) { ended.push_back(text); });
    RunFrame();
    Push(InputEvent::Text("ignored"));
    RunFrame();
    EXPECT_EQ(field.text(), "") << "not focused yet";

    Tap(Vector2{500, 500});
    EXPECT_TRUE(field.isFocused());
    Push(InputEvent::Text("Zoë"));
    RunFrame();
    // Backspace removes the whole last character, although ë takes two bytes in UTF-8.
    Push(InputEvent::KeyDown(KeyCode::Backspace));
    RunFrame();
    EXPECT_EQ(field.text(), "Zo");
    EXPECT_EQ(field.textComponent->text(), "Zo");
    EXPECT_FLOAT_EQ(field.placeholder->rendererAlpha(), 0) << "the placeholder hides behind text";
    // Released first, so that Backspace is no longer held when Return ends the edit.
    Push(InputEvent::KeyUp(KeyCode::Backspace));
    Push(InputEvent::KeyDown(KeyCode::Return));
    RunFrame();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));

    // A limit of 0 means no limit. A minus is kept only at the start and a second decimal point is
    // dropped. The limit counts characters, not bytes: the three Thai letters kept take nine
    // bytes. A pin keeps its real text and masks only what is shown.
    static const struct {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* kept;
        const char* shown;
    } cases[] = {
        {InputField::ContentType::IntegerNumber, 0, "-12a3-", "-123", "-123"},
        {InputField::ContentType::DecimalNumber, 0, "1.2.3", "1.23", "1.23"},
        {InputField::ContentType::Pin, 4, "123456", "1234", "****"},
        {InputField::ContentType::Standard, 3, "ภาษาไทย", "ภาษ", "ภาษ"},
    };
    for (const auto& c : cases) {
        field.contentType = c.type;
        field.characterLimit = c.limit;
        field.SetText(c.typed);
        EXPECT_EQ(field.text(), c.kept);
        // SetText filters the value at once; the label is compared after a frame.
        RunFrame();
        EXPECT_EQ(field.textComponent->text(), c.shown);
    }
}

TEST_F(ControlsTest, TapElsewhereEndsTheEdit) {
    InputField& field{At(GuiFactory::CreateInputField(root(), "Name", "Your name"), Vector2{500, 500})};
    RunFrame();
    Tap(Vector2{500, 500});
    EXPECT_TRUE(field.isFocused());
    // Far from the field at (500, 500), on empty canvas.
    Tap(Vector2{1500, 1000});
    EXPECT_FALSE(field.isFocused());
}

}  // namespace
}  // namespace engine
