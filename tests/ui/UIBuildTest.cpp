/*
 * Measures the built pop-up on the canvas: the dialog must lie within the screen, its title,
 * message and buttons within the dialog, and the box must change height with its content. The
 * dialog is read after half a second of frames, once it has been shown, and rectangles are
 * compared in canvas space with y growing upwards.
 */
#include <gtest/gtest.h>

#include "engine/gui/Button.h"
#include "engine/gui/Text.h"
#include "tests/ui/UITest.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"

namespace {

class UIBuildTest : public uitest::UITest {
protected:
    // The rectangle of a part in canvas space: left, bottom, right, top.
    static engine::Rect Bounds(engine::Component& part) {
        engine::Vector2 corners[4];
        // Corner 0 is the bottom left and corner 2 the top right, so their difference gives width
        // and height.
        part.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        return engine::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    }
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        // Half a unit of slack on each side keeps small rounding differences from failing a part
        // that touches the edge.
        return inner.x >= outer.x - 0.5F && inner.y >= outer.y - 0.5F &&
               inner.x + inner.width <= outer.x + outer.width + 0.5F &&
               inner.y + inner.height <= outer.y + outer.height + 0.5F;
    }
};

TEST_F(UIBuildTest, TheDialogFitsItsContentOnTheScreen) {
    {
        const engine::BuildScope build;
        UIBuild::BuildPopUpPanel(canvas());
    }
    PopUpPanel& popUp{*PopUpPanel::instance()};
    popUp.ShowPopUp_TwoButtons({}, "Title", "A message of a few words", {}, {}, true, false);
    AdvanceSeconds(0.5);
    engine::Component& dialog{*popUp.panel->FindChild("Dialog")->GetComponent<engine::RectTransform>()};
    const engine::Rect box{Bounds(dialog)};
    EXPECT_TRUE(Inside(box, engine::Rect{0.0F, 0.0F, 1920.0F, 1200.0F}));
    for (engine::Component* part : std::initializer_list<engine::Component*>{
             popUp.popUpTitleText.get(), popUp.popUpText.get(), popUp.yesButton.get(), popUp.noButton.get()}) {
        SCOPED_TRACE(part->gameObject().name());
        EXPECT_TRUE(Inside(Bounds(*part), box));
    }
    EXPECT_GT(Bounds(*popUp.popUpTitleText).y, Bounds(*popUp.popUpText).y) << "the title above the message";
    EXPECT_GT(Bounds(*popUp.popUpText).y, Bounds(*popUp.yesButton).y) << "the buttons below it";
    EXPECT_LT(Bounds(*popUp.noButton).x, Bounds(*popUp.yesButton).x) << "cancel on the left";

    const float before{box.height};
    popUp.HidePopUp();
    popUp.ShowPopUp({}, "Message", {}, {}, 120, true, false);
    AdvanceSeconds(0.5);
    // Worked through, -64 - 28 + 120 makes the box 28 units taller than before.
    EXPECT_NEAR(Bounds(dialog).height, before - 64.0F - 28.0F + 120.0F, 1.0F)
        << "without the title and with the taller message the box follows its content";
}

}  // namespace
