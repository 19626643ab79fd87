/*
 * Drives small UI components and checks what a player would see: a test hangs objects under the
 * fixture's canvas, sets fields or calls a method, moves the virtual clock where time matters, and
 * reads the widgets back. Components that need their fields set before they wake are built in a
 * BuildScope or on a hidden object that is shown later. A frame lasts 1/45 s, so the tolerances on
 * timed values are about a frame or two wide.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gui/Button.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Text.h"
#include "tests/support/EventSpy.h"
#include "tests/ui/UITest.h"
#include "ui/ButtonCooldown.h"
#include "ui/ButtonCooldownsPopulator.h"
#include "ui/FadeOutOnEnable.h"
#include "ui/FillingObject.h"
#include "ui/GenericTextSwap.h"
#include "ui/Rebuilder.h"
#include "ui/RotatingObject.h"
#include "ui/SliderText.h"
#include "ui/TabView.h"
#include "ui/TabViewButtonNavigator.h"
#include "ui/UIReference.h"

namespace {

using engine::GuiFactory;

class WidgetsTest : public uitest::UITest {};

// The two cooldowns are bracketed by time: a press counts 0.25 s after showing, is ignored 0.45 s
// after a counted press and counts again at 0.55 s. An ignored press must not start a cooldown of
// its own, or the press that follows 0.25 s or 0.1 s later would be lost too.
TEST_F(WidgetsTest, ACooledDownButtonIgnoresPressesRightAfterShowingAndAfterAPress) {
    engine::Button* button{nullptr};
    {
        const engine::BuildScope build;
        engine::GameObject& holder{GuiFactory::CreateObject("Row", canvas()).gameObject()};
        button = &GuiFactory::CreateButton(holder, "Ok", "OK");
        holder.AddComponent<ButtonCooldownsPopulator>();
        // The row is hidden before the build scope ends, so its first showing is the SetActive
        // below, after the listener is in place.
        holder.SetActive(false);
    }
    int clicks{0};
    button->onClick.AddListener([&clicks] { ++clicks; });
    button->gameObject().parent()->SetActive(true);
    RunFrame();
    ASSERT_NE(button->GetComponent<ButtonCooldown>(), nullptr) << "the populator gave it one";
    EXPECT_FLOAT_EQ(button->GetComponent<ButtonCooldown>()->onEnabledDuration, 0.25F);
    button->Press();
    EXPECT_EQ(clicks, 0) << "not yet: just shown";
    AdvanceSeconds(0.25);
    button->Press();
    EXPECT_EQ(clicks, 1);
    AdvanceSeconds(0.45);
    button->Press();
    EXPECT_EQ(clicks, 1) << "cooling down after the press";
    AdvanceSeconds(0.1);
    button->Press();
    EXPECT_EQ(clicks, 2);
}

// The handler is called by hand, so no frame has to run. 4.999 tells the two outputs apart: the
// label rounds it to "5.00", while the event must still carry 4.999.
TEST_F(WidgetsTest, SliderTextShowsTwoDecimalsAndPassesTheValueOn) {
    engine::Slider& slider{GuiFactory::CreateSlider(canvas(), "Zoom")};
    slider.maxValue = 5.0F;
    engine::Text& label{GuiFactory::CreateText(canvas(), "Value", "")};
    SliderText* text{canvas().AddComponent<SliderText>()};
    text->text = &label;
    testsupport::EventSpy<float> values{text->onValueUpdate};
    static const struct {
        float value;
        const char* shown;
    } cases[]{{0.5F, "0.50"}, {2.0F, "2.00"}, {0.0F, "0.00"}, {4.999F, "5.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        slider.SetValueWithoutNotify(c.value);
        text->onSliderUpdate(slider);
        EXPECT_EQ(label.text(), c.shown);
        EXPECT_FLOAT_EQ(values.last(), c.value);
    }
}

TEST_F(WidgetsTest, FadeOutOnEnableFadesThenHidesItsObject) {
    engine::GameObject& notice{GuiFactory::CreateObject("Notice", canvas()).gameObject()};
    notice.SetActive(false);
    notice.AddComponent<FadeOutOnEnable>();
    notice.SetActive(true);
    engine::CanvasGroup& group{*notice.GetComponent<engine::CanvasGroup>()};
    EXPECT_FLOAT_EQ(group.alpha, 1.0F);
    AdvanceSeconds(0.25);
    // A 0.5 s fade is half done after 0.25 s. One frame changes alpha by (1/45) / 0.5, about
    // 0.044, which the tolerance just covers.
    EXPECT_NEAR(group.alpha, 0.5F, 0.05F);
    // This is a reading of the clock, not a duration. It can be compared with 0.5 because the
    // notice was shown before the test ran its first frame.
    const double hiddenAt{TimeWhen([&] { return !notice.activeSelf(); })};
    EXPECT_NEAR(hiddenAt, 0.5, 2 * kFrame);
}

// The cycle under test: from 0.25 to 0.8 in 0.4 s, a rest with the start still at 0, then by 1.1 s
// a new start and the other direction, and back at 0.25 by 1.55 s. The midpoint is (0.25 + 0.8) /
// 2 = 0.525.
TEST_F(WidgetsTest, FillingObjectGrowsShrinksAndTurnsItsStart) {
    engine::Image& ring{GuiFactory::CreateImage(canvas(), "Busy")};
    ring.gameObject().SetActive(false);
    ring.gameObject().AddComponent<FillingObject>();
    ring.gameObject().SetActive(true);
    EXPECT_EQ(ring.type, engine::Image::Type::Filled);
    EXPECT_EQ(ring.fillMethod, engine::Image::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(ring.fillAmount, 0.25F);
    AdvanceSeconds(0.2);
    EXPECT_NEAR(ring.fillAmount, 0.525F, 0.05F) << "eased: half way at half time";
    EXPECT_TRUE(ring.fillClockwise);
    AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(ring.fillAmount, 0.8F);
    EXPECT_EQ(ring.fillOrigin, 0);
    AdvanceSeconds(0.6);
    EXPECT_EQ(ring.fillOrigin, 1) << "the start moves on after the rest";
    EXPECT_FALSE(ring.fillClockwise);
    AdvanceSeconds(0.45);
    EXPECT_FLOAT_EQ(ring.fillAmount, 0.25F) << "back to the minimum, counter-clockwise";
}

TEST_F(WidgetsTest, RotatingObjectTurnsByItsRatePerSecond) {
    engine::RectTransform& rect{GuiFactory::CreateObject("Spinner", canvas())};
    rect.gameObject().AddComponent<RotatingObject>()->rotationEuler = engine::Vector3{0.0F, 0.0F, -90.0F};
    AdvanceSeconds(1.0);
    // Adding 360 before the fmod gives 270 whether the angle is kept as -90 or as 270. At 90
    // degrees a second a frame turns 2 degrees, so 3 allows for one frame.
    EXPECT_NEAR(std::fmod(rect.localEulerAngles.z + 360.0F, 360.0F), 270.0F, 3.0F);
}

TEST_F(WidgetsTest, RebuilderFlipsItsGroupsForOneFrame) {
    engine::GameObject& column{GuiFactory::CreateObject("Column", canvas()).gameObject()};
    auto* group{column.AddComponent<engine::VerticalLayoutGroup>()};
    Rebuilder* rebuilder{column.AddComponent<Rebuilder>()};
    rebuilder->layout = {group};
    rebuilder->Rebuild();
    EXPECT_TRUE(group->childControlWidth);
    // Two plain flips would give false again. The flag is true here only if the first flip is
    // undone before the second is made.
    rebuilder->Rebuild();
    EXPECT_TRUE(group->childControlWidth) << "a pending rebuild is put back before starting over";
    RunFrame();
    EXPECT_FALSE(group->childControlWidth);
}

TEST_F(WidgetsTest, GenericTextSwapAlternatesAndResets) {
    engine::Text& text{GuiFactory::CreateText(canvas(), "Text", "")};
    engine::Text& sub{GuiFactory::CreateText(canvas(), "Sub", "")};
    GenericTextSwap* swap{canvas().AddComponent<GenericTextSwap>()};
    swap->textBox = &text;
    swap->subTextBox = &sub;
    swap->text1 = "More";
    swap->text2 = "Less";
    swap->subText1 = "+";
    swap->subText2 = "-";
    swap->swapText();
    EXPECT_EQ(text.text() + sub.text(), "Less-");
    swap->swapText();
    EXPECT_EQ(text.text() + sub.text(), "More+");
    // An odd number of swaps leaves the second texts showing, so the reset has something to undo.
    swap->swapText();
    swap->resetText();
    EXPECT_EQ(text.text() + sub.text(), "More+");
    EXPECT_FALSE(swap->swapped());
}

// Pages count from 0, so with three pages the last one is 2. The button hides through its
// CanvasGroup, which the test reads after a frame; currentPage can be read right after the call.
TEST_F(WidgetsTest, TabNavigatorPagesAndHidesOnTheLastPage) {
    TabView* view{nullptr};
    TabViewButtonNavigator* navigator{nullptr};
    engine::CanvasGroup* button{nullptr};
    {
        const engine::BuildScope build;
        engine::GameObject& tabs{GuiFactory::CreateObject("Tabs", canvas()).gameObject()};
        view = tabs.AddComponent<TabView>();
        for (int i{0}; i < 3; ++i) {
            view->pages.emplace_back(&GuiFactory::CreateObject("Page", tabs).gameObject());
        }
        engine::GameObject& next{GuiFactory::CreateObject("Next", canvas()).gameObject()};
        button = next.AddComponent<engine::CanvasGroup>();
        navigator = next.AddComponent<TabViewButtonNavigator>();
        navigator->tabView = view;
        navigator->enableHideButton = true;
        navigator->setCompareToLastPage = true;
        navigator->targetObject = button;
    }
    RunFrame();
    EXPECT_EQ(navigator->compareTo, 2);
    EXPECT_FALSE(view->pages[1]->activeSelf()) << "one page shows at a time";
    navigator->NavigatePage(1);
    navigator->NavigatePage(1);
    RunFrame();
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_TRUE(view->pages[2]->activeSelf());
    EXPECT_FLOAT_EQ(button->alpha, 0.0F);
    EXPECT_FALSE(button->interactable);
    // This press must neither wrap to page 0 nor be counted, because the single step back below
    // has to reach page 1, where the button shows again.
    navigator->NavigatePage(1);
    EXPECT_EQ(view->currentPage(), 2) << "no page beyond the last";
    navigator->NavigatePage(-1);
    RunFrame();
    EXPECT_FLOAT_EQ(button->alpha, 1.0F);
    EXPECT_TRUE(button->interactable);
}

// Relative luminance of an sRGB colour.
double Luminance(const engine::Color& c) {
    // Undoes the sRGB curve for a channel from 0 to 1, with a straight part near black: 0.5
    // becomes about 0.214. The three weights below add up to 1, so white has luminance 1.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

TEST_F(WidgetsTest, PaletteIsOnePersistentSystemWhoseColoursReadOnTheBackground) {
    UIReference* palette{UIReference::instance()};
    EXPECT_EQ(palette, nullptr);
    engine::GameObject* first{engine::GameObject::Create("UIReference")};
    palette = first->AddComponent<UIReference>();
    EXPECT_EQ(UIReference::instance(), palette);
    EXPECT_EQ(first->scene().name(), "DontDestroyOnLoad");
    // The weak reference turns false once the object is gone. No frame runs before the check, so
    // the removal has to happen while the component is being added.
    engine::WeakRef<engine::GameObject> second{engine::GameObject::Create("UIReference")};
    second->AddComponent<UIReference>();
    EXPECT_FALSE(second) << "a second palette removes its object";

    const engine::Color background{engine::Color::FromRgba8(18, 22, 30)};
    ASSERT_EQ(palette->colors.size(), static_cast<std::size_t>(UIReference::kColorCount));
    for (int i{0}; i < UIReference::kColorCount; ++i) {
        SCOPED_TRACE(i);
        const engine::Color c{palette->GetColor(static_cast<UIReference::Colors>(i))};
        // The WCAG contrast ratio with the palette colour on top, so a colour darker than the
        // background gives less than 1 and fails too.
        const double contrast{(Luminance(c) + 0.05) / (Luminance(background) + 0.05)};
        EXPECT_GE(contrast, 3.0) << "stands out from the dark background";
    }
    // Good and bad stay apart for a reader without green-sensitive cones: with the green and red signals
    // merged, the two differ in blue and in lightness.
    auto deuteranope = [](const engine::Color& c) {
        return engine::Color{0.29275F * c.r + 0.70725F * c.g, 0.29275F * c.r + 0.70725F * c.g, c.b};
    };
    const engine::Color good{deuteranope(palette->GetColor(UIReference::Colors::Green))};
    const engine::Color bad{deuteranope(palette->GetColor(UIReference::Colors::Red))};
    // Blue may differ in either direction, but the next check is one-sided: good must be the
    // lighter of the two.
    EXPECT_GT(std::fabs(good.b - bad.b), 0.25F);
    EXPECT_GT(Luminance(good) / Luminance(bad), 1.3);

    palette->colors.resize(3);
    EXPECT_EQ(palette->GetColor(UIReference::Colors::BrightGreen), UIReference::DefaultPalette()[11])
        << "a short palette answers from the default one";
}

}  // namespace
