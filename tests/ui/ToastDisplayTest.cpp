/*
 * Drives a toast built by UIBuild through frame-stepped time and checks its fade-in, hold and
 * fade-out, including a restart and a show made while a page is closing. The fixture builds one
 * toast per test, a show makes it active, and Cycle then follows the opacity until the object
 * deactivates itself. Cycle must come directly after a show or a reopened page, because it takes
 * its starting time on entry and expects zero opacity there.
 */
#include <gtest/gtest.h>

#include "engine/gui/CanvasGroup.h"
#include "tests/ui/UITest.h"
#include "ui/ToastDisplay.h"
#include "ui/UIBuild.h"

namespace {

// Shows a toast from its own deactivation, as a screen that closes and reports it does.
class ShowsToastWhenDisabled final : public engine::Behaviour {
public:
    ToastDisplay* toast{nullptr};

protected:
    void OnDisable() override {
        if (toast != nullptr) {
            toast->Show();
        }
    }
};

class ToastDisplayTest : public uitest::UITest {
protected:
    ToastDisplayTest() {
        const engine::BuildScope build;
        toast_ = &UIBuild::BuildToast(canvas(), "Toast", "Saved");
    }
    ToastDisplay& toast() { return *toast_; }
    float Alpha() { return toast_->GetComponent<engine::CanvasGroup>()->alpha; }
    bool Active() { return toast_->gameObject().activeSelf(); }

    // The time from now until the toast hides itself, checking the fade-in, the hold and the fade-out on the way.
    double Cycle() {
        // The samples fall 0.2, 0.8 and 1.6 seconds in: halfway through the 0.4 second fade-in,
        // inside the hold that lasts until 1.4, and halfway through the fade-out.
        const double start{engine::Time::timeAsDouble()};
        EXPECT_FLOAT_EQ(Alpha(), 0.0F) << "every show starts transparent";
        AdvanceSeconds(0.2);
        EXPECT_NEAR(Alpha(), 0.5F, 0.06F);
        AdvanceSeconds(0.6);
        EXPECT_FLOAT_EQ(Alpha(), 1.0F);
        AdvanceSeconds(0.8);
        EXPECT_NEAR(Alpha(), 0.5F, 0.06F) << "fading out";
        const double end{TimeWhen([&] { return !Active(); })};
        EXPECT_FLOAT_EQ(Alpha(), 0.0F);
        return end - start;
    }

private:
    ToastDisplay* toast_{nullptr};
};

TEST_F(ToastDisplayTest, ShowFadesInHoldsAndFadesOutThenHides) {
    EXPECT_FALSE(Active());
    toast().Show();
    EXPECT_TRUE(Active());
    EXPECT_NEAR(Cycle(), 0.4 + 1.0 + 0.4, 3 * kFrame);
}

TEST_F(ToastDisplayTest, ShowingAgainWhileFadingOutRestartsAWholeCycle) {
    toast().Show();
    AdvanceSeconds(1.6);
    ASSERT_TRUE(Active());
    ASSERT_LT(Alpha(), 1.0F);
    toast().Show();
    EXPECT_NEAR(Cycle(), 0.4 + 1.0 + 0.4, 3 * kFrame);
}

TEST_F(ToastDisplayTest, AShowFromAClosingPageRunsItsCycleWhenThePageOpensAgain) {
    engine::GameObject* page{nullptr};
    {
        const engine::BuildScope build;
        page = engine::GameObject::Create("Page", &canvas());
        engine::GameObject* closing{engine::GameObject::Create("Closing", page)};
        closing->AddComponent<ShowsToastWhenDisabled>()->toast = &toast();
        toast().gameObject().SetParent(page);
    }
    RunFrame();
    page->SetActive(false);
    EXPECT_TRUE(Active()) << "shown while its page closes";
    // Longer than a whole 1.8 second cycle, so a toast that kept counting under its closed page
    // would fail the Cycle check that follows.
    AdvanceSeconds(3.0);
    page->SetActive(true);
    EXPECT_NEAR(Cycle(), 0.4 + 1.0 + 0.4, 3 * kFrame);
}

}  // namespace
